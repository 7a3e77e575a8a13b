// The pieces of the writer that differ for PostgreSQL: legacy function calls (most become calls
// of the functions db/postgres/support.sql installs), column definitions (types, citext,
// identity columns, NOT NULL ON CONFLICT REPLACE), numbered parameters and the bodies of
// table-valued functions, which are SQLite text and are written through a writer of their own.
#include "platform/db/db_error.h"
#include "platform/db/sql/sql_keywords.h"
#include "platform/db/sql/sql_writer.h"

#include <algorithm>

namespace quorin::sql {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return out;
}

std::string textLiteral(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

bool oneOf(std::string_view word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// The PostgreSQL type of a declared column type, or empty when it is no type word.
std::string postgresType(std::string_view typeWord) {
  const std::string t = lower(typeWord);
  if (wordClass(t) & kTextType) return "citext";
  if (oneOf(t, {"int", "integer", "tinyint", "smallint", "mediumint", "bigint", "bit", "boolean", "bool", "long",
                "counter", "int2", "int4", "int8", "byte", "yesno", "unsigned"}))
    return "bigint";
  if (oneOf(t, {"real", "float", "double", "money", "smallmoney", "numeric", "decimal", "currency", "single",
                "number", "float4", "float8"}))
    return "double precision";
  // Dates stay ISO texts, as on the embedded database; the domain keeps the declared kind
  // visible in the server's catalogue.
  if (oneOf(t, {"datetime", "date", "time", "smalldatetime", "datetime2", "timestamp"})) return "datetime";
  if (oneOf(t, {"blob", "image", "binary", "varbinary", "longbinary", "bytea"})) return "bytea";
  return std::string();
}

// The type a convert()/cast() asks for, as the support function that converts to it.
std::string conversionFunction(std::string_view type) {
  const std::string t = postgresType(type);
  if (t == "citext") return "qcstr";
  if (t == "bigint") return lower(type) == "bit" ? "qcbit" : "qcint";
  if (t == "double precision") return "qcdbl";
  if (t == "datetime") return "qcdate";
  return std::string();
}

// decimal(p, s) and numeric(p, s) round to s places (none without a scale), money to 4.
std::string roundedDecimal(const std::string& value, std::string_view type, const Node* sizes) {
  const std::string t = lower(type);
  if (t == "money" || t == "smallmoney") return "round(" + value + ", 4)";
  if (t != "decimal" && t != "numeric") return value;
  std::string scale = "0";
  if (sizes && sizes->kind == Node::Group) {
    const std::vector<NodeRange> p = splitAtCommas(rangeOf(sizes->kids));
    if (p.size() == 2) scale = rawText(p[1]);
  }
  return "round(" + value + ", " + scale + ")";
}

}  // namespace

std::string Writer::parameter(const Token& t) {
  if (!postgres()) {
    if (equalsLower(t.raw, "@@identity")) return "last_insert_rowid()";
    if (equalsLower(t.raw, "@@rowcount")) return "changes()";
    return std::string(t.raw);
  }
  if (equalsLower(t.raw, "@@identity")) return "lastval()";
  if (equalsLower(t.raw, "@@rowcount")) throw DbError(QStringLiteral("PostgreSQL 不支持 @@rowcount"));
  auto body = bodyParams_.find(lower(t.raw));
  if (body != bodyParams_.end()) return body->second;
  std::vector<std::string>& names = sharedParams_ ? *sharedParams_ : paramNames_;
  // Every occurrence gets its own number, bound by name to the same value: the server deduces
  // one type per number, and the legacy statements use one name where a date column and a
  // text function both want it.
  const std::string name = t.raw == "?" ? std::string() : std::string(t.raw.substr(1));
  names.push_back(name);
  auto type = paramTypes_.find(lower(t.raw));
  if (type != paramTypes_.end()) return "$" + std::to_string(names.size()) + "::" + type->second;
  return "$" + std::to_string(names.size());
}

// The arguments from `from` on, each passed as text.
std::string Writer::textArgs(const std::vector<NodeRange>& args, size_t from) {
  std::string out;
  for (size_t i = from; i < args.size(); ++i) {
    if (i > from) out += ", ";
    out += "(" + write(args[i]) + ")::text";
  }
  return out;
}

void Writer::setParamTypes(const std::vector<ProcedureParam>& params) {
  for (const ProcedureParam& p : params) {
    const std::string name = lower(p.name.toStdString());
    const qsizetype paren = p.dataType.indexOf(u'(');
    const std::string type = postgresType(p.dataType.left(paren < 0 ? p.dataType.size() : paren).trimmed().toStdString());
    if (!type.empty()) paramTypes_[name] = type == "double precision" ? "float8" : type;
  }
}

// Calls of the legacy functions. textual: the result is a text the caller makes citext (the
// support functions give citext themselves and clear it).
std::string Writer::writeCallPostgres(std::string_view name, const Node& args, bool& numeric, bool& textual) {
  const std::string fn = lower(name);
  const std::vector<NodeRange> parts = splitAtCommas(rangeOf(args.kids));
  numeric = (wordClass(fn) & kNumericFunction) != 0;
  const auto call = [&](std::string_view to, size_t from = 0) {
    return std::string(to) + "(" + writeArgs(parts, from) + ")";
  };

  if (fn == "isnull") {
    if (parts.size() == 1) {
      numeric = true;
      return "(" + write(parts[0]) + " IS NULL)";
    }
    if (parts.size() == 2) {
      textual = false;  // the type of its first argument
      return call("coalesce");
    }
  }
  if ((fn == "ifnull" || fn == "nz") && parts.size() == 2) {
    textual = false;
    return call("coalesce");
  }
  if (fn == "coalesce") {
    textual = false;
    return call("coalesce");
  }
  if (fn == "iif" && parts.size() == 3) {
    textual = false;
    return "CASE WHEN " + write(parts[0]) + " THEN " + write(parts[1]) + " ELSE " + write(parts[2]) + " END";
  }
  if (parts.empty()) {
    if (fn == "getdate" || fn == "now" || fn == "current_timestamp") return "qnow()";
    if (fn == "date") return "qdate()";
    if (fn == "time") return "qtime()";
    if (fn == "scope_identity" || fn == "last_insert_rowid") return "lastval()";
  }
  // SQLite's own date functions as the schema scripts use them.
  if ((fn == "datetime" || fn == "date" || fn == "time" || fn == "strftime") && !parts.empty()) {
    const std::string first = lower(rawText(parts[0]));
    if (parts.size() == 2 && first == "'now'" && lower(rawText(parts[1])) == "'localtime'")
      return fn == "datetime" ? "qnow()" : fn == "date" ? "qdate()" : "qtime()";
    textual = false;
    return "qsqlitedate(" + textLiteral(fn) + ", " + textArgs(parts, 0) + ")";
  }
  if (fn == "printf" && !parts.empty()) {
    textual = false;
    return "printf(" + textArgs(parts, 0) + ")";
  }
  if (fn == "char" && !parts.empty()) return call("chr");
  if (fn == "group_concat" && (parts.size() == 1 || parts.size() == 2)) {
    textual = false;
    return "string_agg((" + write(parts[0]) + ")::text, " + (parts.size() == 2 ? write(parts[1]) : std::string("','")) +
           ")::citext";
  }
  if (fn == "int" && parts.size() == 1) return call("qint");
  if ((fn == "max" || fn == "min") && parts.size() >= 2) {  // SQLite's scalar max and min
    textual = false;
    return call(fn == "max" ? "greatest" : "least");
  }
  if (fn == "left" || fn == "right") {
    textual = false;
    return call("q" + fn);
  }
  if (oneOf(fn, {"mid", "ucase", "lcase", "cstr", "space", "replicate", "str", "format", "chr", "qconcat"})) {
    textual = false;  // the support functions give citext
  }
  if (fn == "convert" && parts.size() >= 2) {
    const std::string type = lower(rawText(parts[0]));
    const std::string conv = conversionFunction(parts[0][0].tok->raw);
    if (conv.empty()) throw DbError(QStringLiteral("不认识的类型: %1").arg(QString::fromStdString(type)));
    textual = false;
    numeric = conv == "qcint" || conv == "qcdbl" || conv == "qcbit";
    if (conv == "qcdbl")
      return roundedDecimal(conv + "(" + write(parts[1]) + ")", parts[0][0].tok->raw,
                            parts[0].size() > 1 ? &parts[0][1] : nullptr);
    std::string out = conv + "(" + write(parts[1]);
    if (conv == "qcstr" || conv == "qcdate") out += parts.size() > 2 ? ", " + write(parts[2]) : std::string(", 0");
    if (conv == "qcstr" && parts[0].size() > 1 && parts[0][1].kind == Node::Group)
      return "left(" + out + "), " + rawText(rangeOf(parts[0][1].kids)) + ")::citext";
    return out + ")";
  }
  if (fn == "cast" && parts.size() == 1) {
    const NodeRange r = parts[0];
    const Node* as = std::find_if(r.begin, r.end, [](const Node& x) { return x.isWord("as"); });
    if (as != r.end && as + 1 < r.end) {
      const std::string_view base = as[1].tok->raw;
      const std::string value = write({r.begin, as});
      if (equalsLower(base, "blob")) return "convert_to((" + value + ")::text, 'UTF8')";
      const std::string conv = conversionFunction(base);
      if (!conv.empty()) {
        textual = false;
        numeric = conv == "qcint" || conv == "qcdbl" || conv == "qcbit";
        std::string out = conv + "(" + value + (conv == "qcstr" || conv == "qcdate" ? ", 0)" : ")");
        if (conv == "qcstr" && as + 2 < r.end && as[2].kind == Node::Group)
          return "left(" + out + ", " + rawText(rangeOf(as[2].kids)) + ")::citext";
        if (conv == "qcdbl") return roundedDecimal(out, base, as + 2 < r.end ? &as[2] : nullptr);
        return out;
      }
    }
  }
  if ((fn == "datediff" || fn == "dateadd" || fn == "datepart") && !parts.empty()) {
    const NodeRange first = parts[0];
    std::string interval;
    if (first.size() == 1 && (first[0].isKind(TokenKind::Word) || first[0].isKind(TokenKind::Name)))
      interval = textLiteral(first[0].tok->kind == TokenKind::Name ? first[0].tok->text : std::string(first[0].tok->raw));
    else
      interval = write(first);
    return fn + "(" + interval + (parts.size() > 1 ? ", " + writeArgs(parts, 1) : std::string()) + ")";
  }
  if (fn == "format" && parts.size() == 2 && parts[1].size() == 1 && parts[1][0].isKind(TokenKind::Name))
    return "qformat(" + write(parts[0]) + ", " + textLiteral(parts[1][0].tok->text) + ")";
  if (fn == "format") return call("qformat");  // PostgreSQL's own format() is printf-like
  if (fn == "substring" || fn == "substr") return call("substr");
  if (fn == "len") return call("len");
  bool ignored = false;
  return std::string(name) + writeGroup(args, ignored);
}

// A column definition of a create table: the declared type becomes the PostgreSQL type, text
// columns citext, AUTOINCREMENT an identity column, COLLATE NOCASE goes (citext compares so),
// and NOT NULL ON CONFLICT REPLACE becomes NOT NULL with the default, plus a trigger (made by
// the translator from nullDefaults()) writing the default where a NULL arrives.
std::string Writer::writeColumnDefinitionPostgres(NodeRange r) {
  if (wordClass(*r[0].tok) & kConstraintStart) return write(r);
  std::string out = nameOf(*r[0].tok);
  const std::string column = out.front() == '"' ? out : quoteName(lower(out));
  const Node* n = r.begin + 1;
  std::string type;
  if (n < r.end && n->kind == Node::Leaf && n->tok->kind == TokenKind::Word) {
    type = postgresType(n->tok->raw);
    if (!type.empty()) {
      const std::string typeWord = lower(n->tok->raw);
      const bool isDouble = n->isWord("double");
      ++n;
      if (isDouble && n < r.end && n->isWord("precision")) ++n;
      if (n < r.end && n->isWord("varying")) ++n;
      if (n < r.end && n->kind == Node::Group) {  // sizes: citext and double take none
        if (type == "citext" && n->kids.size() == 1 && n->kids[0].isKind(TokenKind::Number))
          declaredTexts_.emplace_back(column, typeWord + "(" + std::string(n->kids[0].tok->raw) + ")");
        ++n;
      }
    }
  }
  if (type.empty()) type = "citext";  // SQLite takes a column without a type
  std::string rest;
  std::string defaultText;
  bool replaceNull = false;
  bool identity = false;
  std::vector<const Node*> kept;
  while (n < r.end) {
    if (n->isWord("collate") && n + 1 < r.end) {
      n += 2;
      continue;
    }
    if (n->isWord("autoincrement")) {
      identity = true;
      ++n;
      continue;
    }
    if (n->isWord("on") && n + 2 < r.end && n[1].isWord("conflict")) {
      replaceNull = replaceNull || n[2].isWord("replace");
      n += 3;
      continue;
    }
    if (n->isWord("default") && n + 1 < r.end) {
      const Node* d = n + 1;
      if ((d->isSymbol("-") || d->isSymbol("+")) && d + 1 < r.end) ++d;
      if ((d->isKind(TokenKind::Word) || d->isKind(TokenKind::Name)) && d + 1 < r.end && d[1].kind == Node::Group) ++d;
      defaultText = write({n + 1, d + 1});
    }
    kept.push_back(n);
    ++n;
  }
  // The constraints written as one range without the dropped words.
  Nodes def;
  for (const Node* k : kept) def.push_back(*k);
  rest = write(rangeOf(def));
  if (identity) {
    type = "bigint GENERATED BY DEFAULT AS IDENTITY";
  }
  if (replaceNull && !defaultText.empty()) nullDefaults_.emplace_back(column, defaultText);
  out += " " + type;
  if (!rest.empty()) out += " " + rest;
  return out;
}

// The body (SQLite text) written for PostgreSQL as a parenthesised subquery; each "@param"
// reads its column of the one row of arguments, so an argument is written once.
std::string Writer::writeTableFunctionPostgres(const ProcedureDef& def, const Node& args) {
  const std::vector<NodeRange> parts = splitAtCommas(rangeOf(args.kids));
  std::vector<std::string> names;
  for (const ProcedureParam& p : def.params)
    if (p.name.compare(QLatin1String("@RETURN_VALUE"), Qt::CaseInsensitive) != 0)
      names.push_back(lower(p.name.toStdString()));
  if (parts.size() != names.size())
    throw DbError(QStringLiteral("函数 %1 需要 %2 个参数, 给了 %3 个").arg(def.name).arg(names.size()).arg(parts.size()));
  const std::string argTable = freshAlias();
  std::map<std::string, std::string> bodyParams;
  std::string out = "(";
  if (!names.empty()) {
    out += "WITH " + argTable + "(";
    for (size_t k = 0; k < names.size(); ++k) out += (k ? ", p" : "p") + std::to_string(k + 1);
    out += ") AS (SELECT ";
    std::vector<std::string> types;
    for (const ProcedureParam& p : def.params)
      if (p.name.compare(QLatin1String("@RETURN_VALUE"), Qt::CaseInsensitive) != 0)
        types.push_back(postgresType(p.dataType.section(u'(', 0, 0).trimmed().toStdString()));
    for (size_t k = 0; k < names.size(); ++k) {
      // The server cannot tell the type of a bare parameter here: the declared one is meant.
      const std::string value = write(parts[k]);
      out += (k ? ", " : "") + (types[k].empty() ? value : "CAST(" + value + " AS " + types[k] + ")");
      bodyParams[names[k]] = "(SELECT p" + std::to_string(k + 1) + " FROM " + argTable + ")";
    }
    out += ") ";
  }
  const QByteArray body = def.body.toUtf8();
  const std::vector<Token> tokens = tokenizeSql(std::string_view(body.constData(), size_t(body.size())));
  size_t count = tokens.size();
  while (count > 0 && tokens[count - 1].isSymbol(";")) --count;
  for (size_t i = 0; i < count; ++i)
    if (tokens[i].isSymbol(";")) throw DbError(QStringLiteral("函数 %1 的内容不是一条语句").arg(def.name));
  const Nodes tree = buildTree(tokens.data(), tokens.data() + count);
  Writer inner(procs_, dialect_, SqlSource::Native);
  inner.setBodyParams(std::move(bodyParams));
  inner.shareParams(sharedParams_ ? sharedParams_ : &paramNames_);
  inner.aliases_ = aliases_ + 100;
  std::string text = inner.write(rangeOf(tree));
  // A body of its own WITH keeps it: the arguments become its first table.
  if (!names.empty() && text.size() > 5 && equalsLower(text.substr(0, 5), "with ")) {
    const bool recursive = text.size() > 15 && equalsLower(text.substr(5, 10), "recursive ");
    out.replace(1, 5, recursive ? "WITH RECURSIVE " : "WITH ");
    out.pop_back();
    out += ", " + text.substr(recursive ? 15 : 5);
  } else {
    out += text;
  }
  return out + ")";
}

}  // namespace quorin::sql
