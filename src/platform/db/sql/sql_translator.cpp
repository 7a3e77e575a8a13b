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
  if (semicolon < 2 || semicolon + 1 >= tokens.size()) return false;
  if (!(tokens[0].is("exec") || tokens[0].is("execute"))) return false;
  const Token& next = tokens[semicolon + 1];
  return !tokens[semicolon].spaceBefore && !next.spaceBefore && next.kind == TokenKind::Number &&
         isNamePart(tokens[semicolon - 1]);
}

// The number of tokens of the one statement; DbError when a second statement follows.
size_t statementLength(const std::vector<Token>& tokens) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!tokens[i].isSymbol(";")) continue;
    if (isProcedureNumber(tokens, i)) {
      ++i;
      continue;
    }
    for (size_t j = i + 1; j < tokens.size(); ++j)
      if (!tokens[j].isSymbol(";")) throw DbError(QStringLiteral("一次只能执行一条语句"));
    return i;
  }
  return tokens.size();
}

QString utf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// exec [@ret =] name[;1] [arg | @param = arg] [, ...]
TranslatedStatement translateExec(const std::vector<Token>& tokens, size_t length, const ProcedureLookup* procs) {
  TranslatedStatement out;
  out.kind = TranslatedStatement::Kind::Exec;
  size_t i = 1;
  if (i + 1 < length && tokens[i].kind == TokenKind::Parameter && tokens[i + 1].isSymbol("=")) i += 2;
  if (i >= length || !isNamePart(tokens[i])) throw DbError(QStringLiteral("exec 后面缺少过程名"));
  std::string name;
  for (;;) {
    const Token& part = tokens[i];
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
  if (i + 1 < length && tokens[i].isSymbol(";") && !tokens[i].spaceBefore) {
    name += ';';
    name += tokens[i + 1].raw;
    i += 2;
  }
  out.procedure = utf8(name);
  if (i < length && tokens[i].isSymbol("(")) throw DbError(QStringLiteral("exec 的参数不用括号: %1").arg(out.procedure));

  const Nodes args = buildTree(tokens.data() + i, tokens.data() + length);
  Writer writer(procs);
  for (NodeRange r : splitAtCommas(rangeOf(args))) {
    // "@p = 'x' output": the direction word says nothing about the value passed in.
    if (!r.empty() && (r[r.size() - 1].isWord("output") || r[r.size() - 1].isWord("out"))) --r.end;
    if (r.empty()) throw DbError(QStringLiteral("exec %1 的参数缺少值").arg(out.procedure));
    if (r.size() >= 2 && r[0].isKind(TokenKind::Parameter) && r[1].isSymbol("=")) {
      NodeRange value{r.begin + 2, r.end};
      if (value.empty()) throw DbError(QStringLiteral("exec %1 的参数缺少值").arg(out.procedure));
      out.namedArgs.emplace_back(utf8(r[0].tok->raw), writer.write(value));
    } else {
      if (!out.namedArgs.empty())
        throw DbError(QStringLiteral("exec %1: 按位置的参数要写在有名字的参数前面").arg(out.procedure));
      out.args.push_back(writer.write(r));
    }
  }
  return out;
}

// select … into T from …: the target and the select without "into T".
bool splitSelectInto(Nodes& root, std::string& target) {
  size_t into = 0;
  for (size_t i = 1; i < root.size(); ++i) {
    if (root[i].isWord("from")) return false;
    if (root[i].isWord("into")) {
      into = i;
      break;
    }
  }
  if (into == 0) return false;
  size_t i = into + 1;
  if (i >= root.size() || root[i].kind != Node::Leaf || !isNamePart(*root[i].tok))
    throw DbError(QStringLiteral("select … into 后面缺少表名"));
  std::vector<std::string> parts;
  for (;;) {
    const Token& t = *root[i].tok;
    parts.push_back(t.kind == TokenKind::Name ? t.text : std::string(t.raw));
    ++i;
    if (i + 1 < root.size() && root[i].isSymbol(".") && root[i + 1].kind == Node::Leaf && isNamePart(*root[i + 1].tok)) {
      ++i;
      continue;
    }
    break;
  }
  if (parts.size() > 1 && equalsLower(parts[0], "dbo")) parts.erase(parts.begin());
  target.clear();
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k) target += '.';
    target += parts[k];
  }
  root.erase(root.begin() + long(into), root.begin() + long(i));
  return true;
}

// create [temp] table [if not exists] name (columns …): the group of column definitions.
const Node* createTableColumns(const Nodes& root) {
  size_t i = 1;
  if (i < root.size() && (root[i].isWord("temp") || root[i].isWord("temporary"))) ++i;
  if (i >= root.size() || !root[i].isWord("table")) return nullptr;
  ++i;
  if (i + 2 < root.size() && root[i].isWord("if") && root[i + 1].isWord("not") && root[i + 2].isWord("exists")) i += 3;
  while (i < root.size() && root[i].kind == Node::Leaf) ++i;  // the (possibly qualified) name
  return i < root.size() && root[i].kind == Node::Group ? &root[i] : nullptr;
}

// alter table name add [column] definition: where the definition starts.
const Node* alterTableAddColumn(const Nodes& root) {
  if (root.size() < 4 || !root[1].isWord("table")) return nullptr;
  for (size_t i = 2; i + 1 < root.size(); ++i) {
    if (!root[i].isWord("add")) continue;
    size_t d = root[i + 1].isWord("column") ? i + 2 : i + 1;
    return d < root.size() ? &root[d] : nullptr;
  }
  return nullptr;
}

}  // namespace

TranslatedStatement translateSql(std::string_view legacy, const ProcedureLookup* procedures) {
  const std::vector<Token> tokens = tokenizeSql(legacy);
  const size_t length = statementLength(tokens);
  TranslatedStatement out;
  if (length == 0) return out;
  if (tokens[0].is("exec") || tokens[0].is("execute")) return translateExec(tokens, length, procedures);

  Nodes root = buildTree(tokens.data(), tokens.data() + length);
  Writer writer(procedures);
  if (root[0].isWord("select") && splitSelectInto(root, out.target)) {
    out.kind = TranslatedStatement::Kind::SelectInto;
  } else if (root[0].isWord("create") && createTableColumns(root)) {
    writer.setCreating(true);  // a column may be called "now"
    writer.markColumnDefinitions(createTableColumns(root));
  } else if (root[0].isWord("alter") && alterTableAddColumn(root)) {
    writer.setCreating(true);
    writer.markColumnDefinitions(alterTableAddColumn(root));
  }
  out.sql = writer.write(rangeOf(root));
  return out;
}

}  // namespace quorin
