/*
 * Splits a schema script into its statements and, for PostgreSQL, passes each one through
 * translateSql. splitSqlScript tokenizes the whole script once, then walks the tokens. It tracks
 * where the current statement started, whether that statement is a trigger, and how many CASE …
 * END pairs are open, so that a ";" inside a trigger body does not end the statement.
 * statementText rebuilds each statement from the tokens' raw text. schemaStatements either returns
 * the split statements as they are (SQLite) or replaces each with its translation and then that
 * translation's follow-up statements, in order.
 */
#include "platform/db/sql/schema_script.h"

#include "platform/db/assets.h"
#include "platform/db/db_error.h"
#include "platform/db/sql/sql_tokenizer.h"

namespace quorin {

using namespace sql;

namespace {

// The text of tokens [from, to) as written (comments between them dropped).
std::string statementText(std::string_view script, const std::vector<Token>& tokens, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    if (i > from) out += tokens[i].spaceBefore ? " " : "";
    out += tokens[i].raw;
  }
  (void)script;
  return out;
}

bool startsTrigger(const std::vector<Token>& tokens, size_t i) {
  if (!tokens[i].is("create") || i + 1 >= tokens.size()) return false;
  // k skips an optional TEMP or TEMPORARY, so "create temp trigger" looks for TRIGGER at i + 2.
  const size_t k = tokens[i + 1].is("temp") || tokens[i + 1].is("temporary") ? i + 2 : i + 1;
  return k < tokens.size() && tokens[k].is("trigger");
}

}  // namespace

std::vector<std::string> splitSqlScript(std::string_view script) {
  const std::vector<Token> tokens = tokenizeSql(script);
  std::vector<std::string> out;
  size_t start = 0;
  bool trigger = false;  // inside a create trigger: its ";" are the body's
  bool inBody = false;
  int cases = 0;  // open CASE … END inside a trigger body
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    // Decided once per statement, at its first token; the body state and the CASE depth are reset
    // with it.
    if (i == start) {
      trigger = startsTrigger(tokens, i);
      inBody = false;
      cases = 0;
    }
    // Inside a trigger every token, ";" included, is skipped until the trigger's own END. CASE is
    // counted only after BEGIN, so "case … end" in the body leaves the trigger open.
    if (trigger) {
      if (!inBody && t.is("begin")) inBody = true;
      else if (inBody && t.is("case")) ++cases;
      else if (inBody && t.is("end")) {
        if (cases > 0) --cases;
        else trigger = false;  // the trigger's own END: the next ";" ends the statement
      }
      continue;
    }
    if (t.isSymbol(";")) {
      // "exec GetXXXX;1": the procedure's group number, not the end of a statement.
      const bool groupNumber = i > 0 && i + 1 < tokens.size() && !t.spaceBefore && !tokens[i + 1].spaceBefore &&
                               tokens[i + 1].kind == TokenKind::Number && (tokens[start].is("exec") || tokens[start].is("execute"));
      if (groupNumber) continue;
      // The i > start test drops empty statements, so ";;" or a leading ";" adds nothing.
      if (i > start) out.push_back(statementText(script, tokens, start, i));
      start = i + 1;
    }
  }
  // A trigger whose END never came would otherwise run to the end of the script as one statement.
  if (trigger) throw DbError(QStringLiteral("触发器缺少 END"));
  // A last statement without a closing ";" is still kept.
  if (start < tokens.size()) out.push_back(statementText(script, tokens, start, tokens.size()));
  return out;
}

std::vector<std::string> schemaStatements(std::string_view script, SqlDialect dialect) {
  std::vector<std::string> statements = splitSqlScript(script);
  if (dialect == SqlDialect::SQLite) return statements;
  std::vector<std::string> out;
  for (const std::string& s : statements) {
    // No procedure lookup is given: schema scripts are read as native SQLite text.
    TranslatedStatement t = translateSql(s, nullptr, SqlDialect::PostgreSQL, SqlSource::Native);
    if (t.kind == TranslatedStatement::Kind::SelectInto) {
      out.push_back(createTableAs(t));
    } else if (t.kind == TranslatedStatement::Kind::Exec) {
      throw DbError(QStringLiteral("脚本里不能用 exec: %1").arg(QString::fromStdString(s)));
    } else if (!t.sql.empty()) {
      out.push_back(std::move(t.sql));
    }
    // Follow-ups come right after their statement: a trigger after the function it calls, a column
    // comment after its table.
    for (std::string& a : t.after) out.push_back(std::move(a));
  }
  return out;
}

std::vector<std::string> schemaStatements(const QString& script, SqlDialect dialect) {
  // utf8 stays alive for the whole call, because the string_view passed on points into it.
  const QByteArray utf8 = script.toUtf8();
  return schemaStatements(std::string_view(utf8.constData(), size_t(utf8.size())), dialect);
}

QString postgresSupportScript() { return assetText(QStringLiteral("postgres/support.sql")); }

}  // namespace quorin
