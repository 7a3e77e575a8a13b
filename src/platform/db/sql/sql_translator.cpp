/*
 * Translates one SQL statement, legacy or native SQLite, into a TranslatedStatement for a dialect.
 * translateSql tokenizes the text and sends PostgreSQL CREATE and DROP TRIGGER to their own
 * translators, because their bodies hold ";". It refuses a second statement and handles EXEC
 * separately. Otherwise it builds a node tree, tells the Writer which parts are column definitions
 * or index columns, and writes it. Follow-up statements are gathered in after: null-default
 * triggers, column comments, and the citext step after SELECT … INTO. translateProcedureStatement
 * rewrites a procedure's statement only for PostgreSQL, using its parameter types. createTableAs
 * turns a SELECT … INTO result into CREATE TABLE … AS.
 */
#include "platform/db/sql/sql_translator.h"

#include "platform/db/db_error.h"
#include "platform/db/sql/sql_tokenizer.h"
#include "platform/db/sql/sql_tree.h"
#include "platform/db/sql/sql_writer.h"

namespace quorin {

using namespace sql;

namespace {

bool isNamePart(const Token& t) { return t.kind == TokenKind::Word || t.kind == TokenKind::Name; }

// "exec GetXXXX;1": ADO names a procedure with its group number; that ";" is no separator.
bool isProcedureNumber(const std::vector<Token>& tokens, size_t semicolon) {
  // Needs at least EXEC and a name before the ";", and a token after it.
  if (semicolon < 2 || semicolon + 1 >= tokens.size()) return false;
  if (!(tokens[0].is("exec") || tokens[0].is("execute"))) return false;
  const Token& next = tokens[semicolon + 1];
  // The ";" counts only with no blank on either side, a number after it and a name before it:
  // "exec GetX;1" qualifies, "exec GetX ;1" does not.
  return !tokens[semicolon].spaceBefore && !next.spaceBefore && next.kind == TokenKind::Number &&
         isNamePart(tokens[semicolon - 1]);
}

// The number of tokens of the one statement; DbError when a second statement follows.
size_t statementLength(const std::vector<Token>& tokens) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!tokens[i].isSymbol(";")) continue;
    // A group number is stepped over, number included, and the search for the real end goes on.
    if (isProcedureNumber(tokens, i)) {
      ++i;
      continue;
    }
    // Only more ";" may follow the first separator: "select 1;;" passes, "select 1; select 2"
    // throws.
    for (size_t j = i + 1; j < tokens.size(); ++j)
      if (!tokens[j].isSymbol(";")) throw DbError(QStringLiteral("一次只能执行一条语句"));
    return i;
  }
  // No separator means the whole token list is the statement.
  return tokens.size();
}

QString utf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// exec [@ret =] name[;1] [arg | @param = arg] [, ...]
TranslatedStatement translateExec(const std::vector<Token>& tokens, size_t length, const ProcedureLookup* procs,
                                  SqlDialect dialect, SqlSource source) {
  TranslatedStatement out;
  out.kind = TranslatedStatement::Kind::Exec;
  size_t i = 1;
  // An "@ret =" that takes the return value is skipped; the name follows it.
  if (i + 1 < length && tokens[i].kind == TokenKind::Parameter && tokens[i + 1].isSymbol("=")) i += 2;
  if (i >= length || !isNamePart(tokens[i])) throw DbError(QStringLiteral("exec 后面缺少过程名"));
  std::string name;
  for (;;) {
    const Token& part = tokens[i];
    // A "dbo." owner prefix is dropped. For "exec dbo.GetX" the owner part and its "." add
    // nothing, and the name is "GetX".
    const bool owner = part.is("dbo") && i + 1 < length && tokens[i + 1].isSymbol(".");
    if (!owner) name += part.kind == TokenKind::Name ? part.text : std::string(part.raw);
    ++i;
    if (i + 1 < length && tokens[i].isSymbol(".") && isNamePart(tokens[i + 1])) {
      if (!owner) name += '.';
      ++i;
      continue;
    }
    break;
  }
  // The group number stays part of the name, so "GetX;1" is looked up as written.
  if (i + 1 < length && tokens[i].isSymbol(";") && !tokens[i].spaceBefore) {
    name += ';';
    name += tokens[i + 1].raw;
    i += 2;
  }
  out.procedure = utf8(name);
  if (i < length && tokens[i].isSymbol("(")) throw DbError(QStringLiteral("exec 的参数不用括号: %1").arg(out.procedure));

  const Nodes args = buildTree(tokens.data() + i, tokens.data() + length);
  Writer writer(procs, dialect, source);
  // Each comma-separated range is one argument, written by the same Writer so that parameter names
  // accumulate across all of them.
  for (NodeRange r : splitAtCommas(rangeOf(args))) {
    // "@p = 'x' output": the direction word says nothing about the value passed in.
    if (!r.empty() && (r[r.size() - 1].isWord("output") || r[r.size() - 1].isWord("out"))) --r.end;
    if (r.empty()) throw DbError(QStringLiteral("exec %1 的参数缺少值").arg(out.procedure));
    // "@p = value" passes a named argument; the parameter's raw text, "@" included, is kept as its
    // name.
    if (r.size() >= 2 && r[0].isKind(TokenKind::Parameter) && r[1].isSymbol("=")) {
      NodeRange value{r.begin + 2, r.end};
      if (value.empty()) throw DbError(QStringLiteral("exec %1 的参数缺少值").arg(out.procedure));
      out.namedArgs.emplace_back(utf8(r[0].tok->raw), writer.write(value));
    } else {
      // Once a named argument has appeared, a positional one after it throws DbError.
      if (!out.namedArgs.empty())
        throw DbError(QStringLiteral("exec %1: 按位置的参数要写在有名字的参数前面").arg(out.procedure));
      out.args.push_back(writer.write(r));
    }
  }
  out.paramNames = writer.paramNames();
  return out;
}

// select … into T from …: the target and the select without "into T".
bool splitSelectInto(Nodes& root, std::string& target) {
  size_t into = 0;
  // The scan starts after SELECT. An INTO after FROM is not a target, so FROM ends the search.
  for (size_t i = 1; i < root.size(); ++i) {
    if (root[i].isWord("from")) return false;
    if (root[i].isWord("into")) {
      into = i;
      break;
    }
  }
  if (into == 0) return false;
  size_t i = into + 1;
  // INTO must be followed by a plain name leaf, not a group or a symbol.
  if (i >= root.size() || root[i].kind != Node::Leaf || !isNamePart(*root[i].tok))
    throw DbError(QStringLiteral("select … into 后面缺少表名"));
  std::vector<std::string> parts;
  for (;;) {
    const Token& t = *root[i].tok;
    parts.push_back(t.kind == TokenKind::Name ? t.text : std::string(t.raw));
    ++i;
    // Qualified names collect each part: "dbo.T" gives the parts dbo and T.
    if (i + 1 < root.size() && root[i].isSymbol(".") && root[i + 1].kind == Node::Leaf && isNamePart(*root[i + 1].tok)) {
      ++i;
      continue;
    }
    break;
  }
  // A leading dbo owner is dropped when more parts follow, so "dbo.T" targets "T".
  if (parts.size() > 1 && equalsLower(parts[0], "dbo")) parts.erase(parts.begin());
  target.clear();
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k) target += '.';
    target += parts[k];
  }
  // i is one past the last name part, so INTO and the whole name leave the tree, and the written
  // select has no INTO.
  root.erase(root.begin() + long(into), root.begin() + long(i));
  return true;
}

// create [temp] table [if not exists] name (columns …): the group of column definitions.
const Node* createTableColumns(const Nodes& root) {
  size_t i = 1;
  if (i < root.size() && (root[i].isWord("temp") || root[i].isWord("temporary"))) ++i;
  if (i >= root.size() || !root[i].isWord("table")) return nullptr;
  ++i;
  // After the optional TEMP, TABLE and IF NOT EXISTS, the leaves that follow are the name; the
  // first group after them is taken as the column list.
  if (i + 2 < root.size() && root[i].isWord("if") && root[i + 1].isWord("not") && root[i + 2].isWord("exists")) i += 3;
  while (i < root.size() && root[i].kind == Node::Leaf) ++i;  // the (possibly qualified) name
  return i < root.size() && root[i].kind == Node::Group ? &root[i] : nullptr;
}

// create [unique] index … on name (columns …): the group of indexed columns.
const Node* createIndexColumns(const Nodes& root) {
  size_t i = 1;
  if (i < root.size() && root[i].isWord("unique")) ++i;
  if (i >= root.size() || !root[i].isWord("index")) return nullptr;
  // Skip to ON, then past the table name's leaves; the group that follows holds the indexed
  // columns.
  for (++i; i < root.size() && !root[i].isWord("on"); ++i) {}
  for (++i; i < root.size() && root[i].kind == Node::Leaf; ++i) {}  // the (possibly qualified) name
  return i < root.size() && root[i].kind == Node::Group ? &root[i] : nullptr;
}

// alter table name add [column] definition: where the definition starts.
const Node* alterTableAddColumn(const Nodes& root) {
  if (root.size() < 4 || !root[1].isWord("table")) return nullptr;
  for (size_t i = 2; i + 1 < root.size(); ++i) {
    if (!root[i].isWord("add")) continue;
    // COLUMN is optional: "add column c int" and "add c int" both give the node of c.
    size_t d = root[i + 1].isWord("column") ? i + 2 : i + 1;
    return d < root.size() ? &root[d] : nullptr;
  }
  return nullptr;
}

std::string lowerName(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return s;
}

// The quoted, lower-case name of a name token (PostgreSQL folds unquoted names so).
std::string postgresName(const Token& t) {
  // [StCode], "StCode" and StCode all give the same quoted name, quoteName applied to "stcode".
  return quoteName(lowerName(t.kind == TokenKind::Name ? t.text : std::string(t.raw)));
}

// The name token of the table a create table or alter table … add column makes or changes.
const Token* definedTableName(const Nodes& root) {
  if (root[0].isWord("alter")) {
    size_t i = 2;
    if (i + 1 < root.size() && root[i].isWord("if") && root[i + 1].isWord("exists")) i += 2;
    const Token* name = nullptr;
    // The last name part before ADD wins. In "alter table dbo.T add …" that is T, because the "."
    // is a symbol.
    for (; i < root.size() && root[i].kind == Node::Leaf && !root[i].isWord("add"); ++i)
      if (isNamePart(*root[i].tok)) name = root[i].tok;
    return name;
  }
  const Node* columns = createTableColumns(root);
  const Token* name = nullptr;
  // The last name leaf before the column group is the table, after skipping the keywords that may
  // come before it.
  for (const Node* n = root.data(); n < columns; ++n)
    if (n->kind == Node::Leaf && isNamePart(*n->tok) && !n->isWord("create") && !n->isWord("table") &&
        !n->isWord("temp") && !n->isWord("temporary") && !n->isWord("if") && !n->isWord("not") && !n->isWord("exists"))
      name = n->tok;
  return name;
}

// PostgreSQL: the trigger giving the columns declared NOT NULL ON CONFLICT REPLACE their
// default where a NULL is written, as SQLite does.
void nullDefaultTrigger(const Nodes& root, const Writer& writer, std::vector<std::string>& after) {
  const Token* name = definedTableName(root);
  if (!name) return;
  const std::string table = postgresName(*name);
  std::string plainTable = lowerName(name->kind == TokenKind::Name ? name->text : std::string(name->raw));
  // The function's name is the lower-cased table name plus "_null_defaults": table Goods gives
  // goods_null_defaults.
  const std::string function = quoteName(plainTable + "_null_defaults");
  std::string body;
  for (const auto& [column, value] : writer.nullDefaults())
    body += "IF NEW." + column + " IS NULL THEN NEW." + column + " := " + value + "; END IF; ";
  after.push_back("CREATE OR REPLACE FUNCTION " + function + "() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN " +
                  body + "RETURN NEW; END $body$");
  // BEFORE INSERT OR UPDATE lets the function change NEW before the row is stored. The function
  // comes first in after because the trigger names it.
  after.push_back("CREATE OR REPLACE TRIGGER " + function + " BEFORE INSERT OR UPDATE ON " + table +
                  " FOR EACH ROW EXECUTE FUNCTION " + function + "()");
}

// PostgreSQL: text columns are citext, which has no size; the declared type ("varchar(20)")
// stays the column's comment, where readers of a result look for it.
void declaredTextComments(const Nodes& root, const Writer& writer, std::vector<std::string>& after) {
  const Token* name = definedTableName(root);
  if (!name) return;
  for (const auto& [column, declared] : writer.declaredTexts())
    after.push_back("COMMENT ON COLUMN " + postgresName(*name) + "." + column + " IS '" + declared + "'");
}

// create [temp] trigger …
bool isCreateTrigger(const std::vector<Token>& tokens) {
  if (tokens.size() < 3 || !tokens[0].is("create")) return false;
  // TEMP or TEMPORARY moves TRIGGER one place later.
  const size_t i = tokens[1].is("temp") || tokens[1].is("temporary") ? 2 : 1;
  return i < tokens.size() && tokens[i].is("trigger");
}

// One statement of a trigger's body as PL/pgSQL. SQLite's "select raise(abort, 'text') where
// c" becomes a RAISE EXCEPTION when c holds; another select is run for its effects (PERFORM).
std::string triggerStatement(const Token* begin, const Token* end, const ProcedureLookup* procs) {
  Nodes tree = buildTree(begin, end);
  if (tree.empty()) return std::string();
  if (tree[0].isWord("select") && tree.size() >= 3 && tree[1].isWord("raise") && tree[2].kind == Node::Group) {
    const std::vector<NodeRange> args = splitAtCommas(rangeOf(tree[2].kids));
    // raise(ignore) has a single argument, the word ignore; any other first argument is treated as
    // raising an error.
    const bool ignore = !args.empty() && args[0].size() == 1 && args[0][0].isWord("ignore");
    Writer writer(procs, SqlDialect::PostgreSQL, SqlSource::Native);
    const std::string action =
        ignore ? std::string("RETURN NULL;")
               : "RAISE EXCEPTION '%', " + (args.size() > 1 ? writer.write(args[1]) : std::string("'trigger'")) + ";";
    // "select raise(...)" with nothing after it raises every time.
    if (tree.size() == 3) return action;
    Nodes rest(tree.begin() + 3, tree.end());
    // The rest of the select becomes the condition: "select raise(abort,'x') where new.q<0" gives
    // "IF EXISTS (SELECT 1 WHERE …) THEN RAISE EXCEPTION '%', 'x'; END IF;".
    return "IF EXISTS (SELECT 1 " + writer.write(rangeOf(rest)) + ") THEN " + action + " END IF;";
  }
  Writer writer(procs, SqlDialect::PostgreSQL, SqlSource::Native);
  std::string text = writer.write(rangeOf(tree));
  // The first six characters, the word select, are replaced, so the select runs in PL/pgSQL for
  // its effects only.
  if (tree[0].isWord("select")) text = "PERFORM " + text.substr(6);
  return text + ";";
}

// drop trigger [if exists] name
bool isDropTrigger(const std::vector<Token>& tokens) {
  return tokens.size() >= 3 && tokens[0].is("drop") && tokens[1].is("trigger");
}

// PostgreSQL: a trigger belongs to its table there, and SQLite's DROP TRIGGER does not name
// the table: a block finds it, then drops the trigger and the function translateTriggerPostgres
// made for it.
TranslatedStatement translateDropTriggerPostgres(const std::vector<Token>& tokens) {
  size_t i = 2;
  const bool ifExists = i + 1 < tokens.size() && tokens[i].is("if") && tokens[i + 1].is("exists");
  if (ifExists) i += 2;
  // The trigger's name comes after DROP TRIGGER and an optional IF EXISTS.
  if (i >= tokens.size() || !isNamePart(tokens[i])) throw DbError(QStringLiteral("触发器缺少名字"));
  const std::string plain = lowerName(tokens[i].kind == TokenKind::Name ? tokens[i].text : std::string(tokens[i].raw));
  std::string literal;  // the name as a text literal inside the block
  // Quotes are doubled so the name can sit inside the block's text literals.
  for (char c : plain) literal += c == '\'' ? std::string("''") : std::string(1, c);
  TranslatedStatement out;
  // The block looks the name up in pg_trigger to find its table. With IF EXISTS a missing trigger
  // just returns; without it the block raises an error. The function dropped is name_fn, as
  // translateTriggerPostgres names it.
  out.sql = "DO $drop$ DECLARE t regclass; BEGIN SELECT tgrelid::regclass INTO t FROM pg_trigger WHERE tgname = '" +
            literal + "' AND NOT tgisinternal LIMIT 1; IF t IS NULL THEN " +
            (ifExists ? std::string("RETURN;") : "RAISE EXCEPTION 'no such trigger: %', '" + literal + "';") +
            " END IF; EXECUTE format('DROP TRIGGER %I ON %s', '" + literal +
            "', t); EXECUTE format('DROP FUNCTION IF EXISTS %I()', '" + literal + "_fn'); END $drop$";
  return out;
}

// PostgreSQL: a SQLite trigger (its statements between BEGIN and END) becomes a PL/pgSQL
// function and a trigger calling it for each row; a WHEN condition guards the statements.
TranslatedStatement translateTriggerPostgres(const std::vector<Token>& tokens, const ProcedureLookup* procs) {
  size_t end = tokens.size();
  while (end > 0 && tokens[end - 1].isSymbol(";")) --end;
  if (end == 0 || !tokens[end - 1].is("end")) throw DbError(QStringLiteral("触发器缺少 END"));
  --end;
  // With TEMP or TEMPORARY at index 1, the name comes one place later.
  size_t i = tokens[1].is("trigger") ? 2 : 3;
  if (i + 2 < end && tokens[i].is("if") && tokens[i + 1].is("not") && tokens[i + 2].is("exists")) i += 3;
  if (i >= end || !isNamePart(tokens[i])) throw DbError(QStringLiteral("触发器缺少名字"));
  const std::string name = postgresName(tokens[i]);
  const std::string plain = lowerName(tokens[i].kind == TokenKind::Name ? tokens[i].text : std::string(tokens[i].raw));
  ++i;
  size_t begin = i;
  while (begin < end && !tokens[begin].is("begin")) ++begin;
  if (begin == end) throw DbError(QStringLiteral("触发器缺少 BEGIN"));
  // The head: timing, events, ON table; FOR EACH ROW and WHEN are taken apart.
  size_t headEnd = begin, when = begin;
  // WHEN is found first, and FOR EACH ROW is searched only before it, so the head ends at
  // whichever comes earlier.
  for (size_t k = i; k < begin; ++k) {
    if (tokens[k].is("when")) {
      when = k;
      break;
    }
  }
  headEnd = when;
  for (size_t k = i; k + 2 < headEnd; ++k)
    if (tokens[k].is("for") && tokens[k + 1].is("each") && tokens[k + 2].is("row")) {
      headEnd = k;
      break;
    }
  std::string head;
  for (size_t k = i; k < headEnd; ++k) {
    if (k > i) head += ' ';
    // The token after ON is the table, lower-cased and quoted like every bracketed or quoted name;
    // BEFORE, INSERT and the other words stay as written.
    const bool nameAfterOn = k > i && tokens[k - 1].is("on");
    head += nameAfterOn || tokens[k].kind == TokenKind::Name ? postgresName(tokens[k]) : std::string(tokens[k].raw);
  }
  std::string body;
  size_t from = begin + 1;
  // The body is cut at each ";". k == end flushes a last statement written without ";" before END.
  for (size_t k = begin + 1; k <= end; ++k) {
    if (k == end || tokens[k].isSymbol(";")) {
      if (k > from) body += triggerStatement(tokens.data() + from, tokens.data() + k, procs) + " ";
      from = k + 1;
    }
  }
  if (when < begin) {
    Nodes cond = buildTree(tokens.data() + when + 1, tokens.data() + begin);
    Writer writer(procs, SqlDialect::PostgreSQL, SqlSource::Native);
    // The WHEN condition guards the whole body, so the checks inside run only for rows that meet
    // it.
    body = "IF " + writer.write(rangeOf(cond)) + " THEN " + body + "END IF; ";
  }
  const std::string function = quoteName(plain + "_fn");
  TranslatedStatement out;
  out.sql = "CREATE OR REPLACE FUNCTION " + function + "() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN " + body +
            "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $body$";
  // The trigger goes to after because it needs the function, which out.sql creates first.
  out.after.push_back("CREATE OR REPLACE TRIGGER " + name + " " + head + " FOR EACH ROW EXECUTE FUNCTION " + function +
                      "()");
  return out;
}

}  // namespace

TranslatedStatement translateSql(std::string_view legacy, const ProcedureLookup* procedures, SqlDialect dialect,
                                 SqlSource source) {
  const std::vector<Token> tokens = tokenizeSql(legacy);
  // Trigger statements are routed before statementLength, which would reject the ";" inside their
  // body.
  if (dialect == SqlDialect::PostgreSQL && isCreateTrigger(tokens)) return translateTriggerPostgres(tokens, procedures);
  if (dialect == SqlDialect::PostgreSQL && isDropTrigger(tokens)) return translateDropTriggerPostgres(tokens);
  const size_t length = statementLength(tokens);
  TranslatedStatement out;
  // An empty statement gives an empty sql and no follow-ups.
  if (length == 0) return out;
  if (tokens[0].is("exec") || tokens[0].is("execute"))
    return translateExec(tokens, length, procedures, dialect, source);

  Nodes root = buildTree(tokens.data(), tokens.data() + length);
  Writer writer(procedures, dialect, source);
  if (root[0].isWord("select") && splitSelectInto(root, out.target)) {
    out.kind = TranslatedStatement::Kind::SelectInto;
  } else if (root[0].isWord("create") && createTableColumns(root)) {
    // Column definitions are marked before write, so that the Writer treats them as definitions
    // while writing.
    writer.setCreating(true);  // a column may be called "now"
    writer.markColumnDefinitions(createTableColumns(root));
  } else if (root[0].isWord("create") && createIndexColumns(root)) {
    writer.markIndexColumns(createIndexColumns(root));
  } else if (root[0].isWord("alter") && alterTableAddColumn(root)) {
    writer.setCreating(true);
    writer.markColumnDefinitions(alterTableAddColumn(root));
  }
  out.sql = writer.write(rangeOf(root));
  out.paramNames = writer.paramNames();
  // The Writer records null defaults and declared text types only while writing, so these checks
  // must come after write.
  if (!writer.nullDefaults().empty()) nullDefaultTrigger(root, writer, out.after);
  if (!writer.declaredTexts().empty()) declaredTextComments(root, writer, out.after);
  if (out.kind == TranslatedStatement::Kind::SelectInto && dialect == SqlDialect::PostgreSQL) {
    // The target is tokenized again so that each part is lowered and quoted on its own: "Tmp.T"
    // gives two quoted parts joined by ".".
    const std::vector<Token> name = tokenizeSql(out.target);
    std::string target;
    for (const Token& t : name) {
      if (t.isSymbol(".")) {
        target += '.';
        continue;
      }
      target += quoteName(lowerName(t.kind == TokenKind::Name ? t.text : std::string(t.raw)));
    }
    out.target = target;
    // Its text columns become citext once the table is made.
    std::string quoted;
    // Quotes are doubled because the name goes inside a text literal.
    for (char c : target)
      if (c == '\'') quoted += "''";
      else quoted += c;
    out.after.push_back("SELECT qcitext_columns('" + quoted + "')");
  }
  return out;
}

TranslatedStatement translateProcedureStatement(std::string_view text, const ProcedureLookup* procedures,
                                                const ProcedureDef& procedure, SqlDialect dialect) {
  TranslatedStatement out;
  out.sql = std::string(text);
  // Other dialects run the procedure's text unchanged, with no parameter names collected.
  if (dialect != SqlDialect::PostgreSQL) return out;
  const std::vector<Token> tokens = tokenizeSql(text);
  const size_t length = statementLength(tokens);
  if (length == 0) return out;
  Nodes root = buildTree(tokens.data(), tokens.data() + length);
  Writer writer(procedures, dialect, SqlSource::Native);
  // The procedure's declared parameter types reach the Writer before the body is written.
  writer.setParamTypes(procedure.params);
  out.sql = writer.write(rangeOf(root));
  out.paramNames = writer.paramNames();
  return out;
}

std::string createTableAs(const TranslatedStatement& selectInto) {
  // This uses target and sql as translateSql left them, the select with its INTO removed.
  return "CREATE TABLE " + selectInto.target + " AS " + selectInto.sql;
}

}  // namespace quorin
