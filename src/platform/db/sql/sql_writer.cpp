#include "platform/db/sql/sql_writer.h"

#include "platform/db/db_error.h"
#include "platform/db/sql/sql_keywords.h"
#include "platform/db/sql/sql_operator_chain.h"

#include <algorithm>

namespace quorin::sql {

namespace {

using Tight = OperatorChain::Tight;

constexpr const char* kLocalNow = "datetime('now', 'localtime')";

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return out;
}

// "varchar(10)", "nvarchar(max)", "text": a type whose values are texts.
bool isTextType(std::string_view type) {
  const size_t paren = type.find('(');
  std::string_view base = type.substr(0, paren);
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  return (wordClass(base) & kTextType) != 0;
}

bool isHintGroup(const Node& g) {
  return g.kind == Node::Group && !g.kids.empty() && (wordClass(*g.kids[0].tok) & kTableHint);
}

std::string sqlText(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  out += '\'';
  return out;
}

// The name as the catalogue knows it: unquoted.
std::string plainName(const Token& t) {
  return t.kind == TokenKind::Name ? t.text : std::string(t.raw);
}

bool aliasFollows(const Node* next) {
  if (!next) return false;
  if (next->isWord("as") || next->isKind(TokenKind::Name)) return true;
  return next->isKind(TokenKind::Word) && !isClauseKeyword(*next->tok);
}

bool isCall(const Node* n, const Node* end) {
  return n && n < end && (n->isKind(TokenKind::Word) || n->isKind(TokenKind::Name)) && n + 1 < end &&
         n[1].kind == Node::Group;
}

// Words after which a SELECT's result columns are over.
bool endsSelectList(const Node& n) {
  static constexpr std::string_view words[] = {"from", "into", "where", "group", "order", "having",
                                               "union", "except", "intersect", "limit", "window"};
  return std::any_of(std::begin(words), std::end(words), [&](std::string_view w) { return n.isWord(w); });
}

// The last token of a node: a group ends with its ")", a CASE with its END.
const Token* lastToken(const Node& n) {
  if (n.kind == Node::Leaf) return n.tok;
  return (n.kids.empty() ? n.tok : lastToken(n.kids.back())) + 1;
}

// The text of a range exactly as written in the statement (tokens lie in one buffer).
std::string_view sourceText(NodeRange r) {
  const char* from = r[0].tok->raw.data();
  const Token* last = lastToken(r[r.size() - 1]);
  return std::string_view(from, size_t(last->raw.data() + last->raw.size() - from));
}

// A result column that names itself: "expr as x", "expr x", "*", "t.*".
bool namesItself(NodeRange r) {
  const Node& last = r[r.size() - 1];
  if (last.isSymbol("*")) return true;
  if (r.size() < 2) return false;
  const Node& before = r[r.size() - 2];
  if (before.isWord("as")) return true;
  const bool aliasLike = last.isKind(TokenKind::Name) || last.isKind(TokenKind::String) ||
                         (last.isKind(TokenKind::Word) && !isClauseKeyword(*last.tok));
  const bool valueBefore = before.kind != Node::Leaf ||
                           (before.tok->kind != TokenKind::Symbol && !isClauseKeyword(*before.tok));
  return aliasLike && valueBefore;
}

// A column, possibly qualified or in parentheses: SQLite names it by the column itself.
bool isColumnReference(NodeRange r) {
  if (r.size() == 1 && r[0].kind == Node::Group && !r[0].kids.empty()) return isColumnReference(rangeOf(r[0].kids));
  if (r.size() % 2 == 0) return false;
  for (size_t i = 0; i < r.size(); ++i) {
    const Node& n = r[i];
    if (i % 2) {
      if (!n.isSymbol(".")) return false;
    } else if (!n.isKind(TokenKind::Name) &&
               !(n.isKind(TokenKind::Word) && !isClauseKeyword(*n.tok) && !n.isWord("now") &&
                 !n.isWord("current_timestamp"))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool isClauseKeyword(const Token& t) { return (wordClass(t) & kClauseKeyword) != 0; }

std::string Writer::nameOf(const Token& t) const {
  if (t.kind == TokenKind::Name) return quoteName(postgres() ? lowerAscii(t.text) : t.text);
  return std::string(t.raw);
}

// Each result column is written on its own. One the statement does not name keeps the name
// SQLite gives its text as written: where the writing changed that text (a legacy function
// renamed, COLLATE NOCASE after a text function), the text as written becomes its alias.
const Node* Writer::writeSelectList(const Node* n, const Node* end, OperatorChain& chain) {
  const Node* stop = n;
  while (stop < end && !endsSelectList(*stop)) ++stop;
  const std::vector<NodeRange> columns = splitAtCommas({n, stop});
  for (size_t i = 0; i < columns.size(); ++i) {
    const NodeRange c = columns[i];
    if (i) chain.boundary(",", c.begin[-1].spaceBefore());
    if (c.empty()) continue;
    std::string text;
    const bool numeric = writeLevel(c, text);
    if (!namesItself(c) && !isColumnReference(c)) {
      // PostgreSQL names an expression after its function or "?column?": the text as written
      // names it there too.
      const std::string_view source = sourceText(c);
      // (PostgreSQL keeps 63 bytes of a name: a longer text is left to name itself.)
      if (postgres() ? source_ == SqlSource::Legacy && source.size() <= 63 : text != source)
        text += " AS " + quoteName(source);
    }
    chain.value(text, c[0].spaceBefore(), numeric);
  }
  return stop;
}

std::string Writer::write(NodeRange r) {
  std::string out;
  writeLevel(r, out);
  return out;
}

std::string Writer::freshAlias() { return "_dt" + std::to_string(++aliases_); }

std::string Writer::writeArgs(const std::vector<NodeRange>& args, size_t from) {
  std::string out;
  for (size_t i = from; i < args.size(); ++i) {
    if (i > from) out += ", ";
    out += write(args[i]);
  }
  return out;
}

std::string Writer::writeGroup(const Node& g, bool& numeric, bool atSource) {
  std::string inner;
  numeric = writeLevel(rangeOf(g.kids), inner, atSource);
  return "(" + inner + ")";
}

bool Writer::writeLevel(NodeRange r, std::string& out, bool startsAtSource) {
  OperatorChain chain(out, postgres(), source_ == SqlSource::Native);
  FromState from;
  std::string tail;             // PostgreSQL: " ON CONFLICT DO NOTHING" of an insert or ignore
  std::string upsertTable;      // PostgreSQL: the table of an insert, for its "do update set"
  bool upsertSet = false;       // inside "on conflict … do update set …"
  bool assignTarget = false;    // the next name is the column assigned there
  from.inFrom = from.atSource = startsAtSource;
  std::string limit;  // from SELECT TOP n, written after the level's last clause
  // PostgreSQL sorts NULLs after every value in an ascending order; SQLite and the legacy
  // engines sort them first. Each ordering term without its own NULLS gets the legacy place.
  struct OrderTerms {
    bool active = false, descending = false, ownNulls = false;
  } order;
  order.active = nextLevelOrders_;
  nextLevelOrders_ = false;
  auto endOrderTerm = [&] {
    if (order.active && !order.ownNulls) chain.boundary(order.descending ? "NULLS LAST" : "NULLS FIRST", true);
    order.descending = order.ownNulls = false;
  };
  for (const Node* n = r.begin; n < r.end;) {
    const bool space = n->spaceBefore();
    const Node* next = n + 1 < r.end ? n + 1 : nullptr;
    const Node* here = n;

    if (n == columnDefs_) {
      if (n->kind == Node::Group) {
        std::string defs = "(";
        auto parts = splitAtCommas(rangeOf(n->kids));
        for (size_t i = 0; i < parts.size(); ++i) {
          if (i) defs += !parts[i].empty() && parts[i][0].spaceBefore() ? ", " : ",";
          defs += writeColumnDefinition(parts[i]);
        }
        chain.value(defs + ")", space, false);
        ++n;
        continue;
      }
      chain.value(writeColumnDefinition({n, r.end}), space, false);
      break;
    }

    if (n->kind == Node::Group) {
      if (from.inFrom && !from.atSource && isHintGroup(*n)) {  // "from t (nolock)"
        ++n;
        continue;
      }
      if (n == indexColumns_ && postgres()) nextLevelOrders_ = true;
      const bool subquery =
          !n->kids.empty() && (n->kids[0].isWord("select") || (postgres() && n->kids[0].isWord("values")));
      bool numeric = false;
      std::string g = writeGroup(*n, numeric, from.atSource && !subquery);
      // SQL Server wants an alias on every derived table; give the ones written without it one.
      if (from.atSource && subquery && !aliasFollows(next)) g += " AS " + freshAlias();
      from.atSource = false;
      chain.value(g, space, numeric);
      ++n;
      continue;
    }
    if (n->kind == Node::Case) {
      std::string inner;
      writeLevel(rangeOf(n->kids), inner);
      chain.value("CASE" + (inner.empty() ? std::string() : " " + inner) + " END", space, false);
      ++n;
      continue;
    }

    const Token& t = *n->tok;
    switch (t.kind) {
      case TokenKind::Number:
        // 2.5 is a real on SQLite and in the legacy engines, an exact numeric on PostgreSQL
        // (20*2.5 would print as 50.0 there).
        if (postgres() && t.raw.find_first_of(".eE") != std::string_view::npos && t.raw.find_first_of("xX") == std::string_view::npos)
          chain.value(std::string(t.raw) + "::float8", space, true);
        else
          chain.value(t.raw, space, true);
        ++n;
        continue;
      case TokenKind::String:
        chain.value(t.raw, space, false);
        ++n;
        continue;
      case TokenKind::Date:
        chain.value("'" + t.text + "'", space, false);
        ++n;
        continue;
      case TokenKind::Parameter:
        chain.value(parameter(t), space, equalsLower(t.raw, "@@identity") || equalsLower(t.raw, "@@rowcount"));
        ++n;
        continue;
      case TokenKind::Symbol: {
        std::string_view s = t.raw;
        if (s == "+" || s == "-")
          chain.additive(s[0], space);
        else if (s == "&")
          chain.ampersand(space);
        else if (s == "*" && chain.expectsOperand())
          chain.value("*", space, false);
        else if (s == "/" && source_ == SqlSource::Native)
          chain.tight(s, space, Tight::Arithmetic);
        else if (s == "/")
          // The legacy "/" always divides as reals (10/4 is 2.5); SQLite's and PostgreSQL's
          // divide whole numbers as whole numbers. Multiplying the left side by 1.0 keeps the
          // order of evaluation of a*b/c and a/b/c.
          chain.tight(postgres() ? "* 1.0::float8 /" : "* 1.0 /", space, Tight::Arithmetic);
        else if (s == "==" && postgres())
          chain.boundary("=", space);
        else if (s == "*" || s == "%")
          chain.tight(s, space, Tight::Arithmetic);
        else if (s == "~")
          chain.tight(s, space, Tight::Unary);
        else if (s == "||" || s == "." || s == "->" || s == "->>")
          chain.tight(s, space, Tight::Other);
        else {
          if (s == ",") endOrderTerm();
          chain.boundary(s, space);
          if (s == "," && from.inFrom) from.atSource = true;
          if (s == "," && upsertSet) assignTarget = true;
        }
        ++n;
        continue;
      }
      case TokenKind::Word:
      case TokenKind::Name:
        break;
    }

    if (t.kind == TokenKind::Word) {
      if (postgres()) {
        if (t.is("order") && next && next->isWord("by")) {
          endOrderTerm();
          chain.boundary(t.raw, space);
          chain.boundary(next->tok->raw, next->spaceBefore());
          from = FromState();
          order = OrderTerms{true, false, false};
          n += 2;
          continue;
        }
        if (order.active) {
          if (t.is("desc") || t.is("asc")) order.descending = t.is("desc");
          if (t.is("nulls")) order.ownNulls = true;
          if (t.is("limit") || t.is("offset") || t.is("union") || t.is("except") || t.is("intersect") ||
              t.is("for")) {
            endOrderTerm();
            order.active = false;
          }
        }
      }
      if (t.is("with") && next && isHintGroup(*next)) {
        n += 2;
        continue;
      }
      if (t.is("select")) {
        from = FromState();
        chain.boundary(t.raw, space);
        ++n;
        if (n < r.end && (n->isWord("distinct") || n->isWord("all") || n->isWord("distinctrow"))) {
          chain.boundary(n->isWord("distinctrow") ? std::string_view("DISTINCT") : n->tok->raw, n->spaceBefore());
          ++n;
        }
        if (n < r.end && n->isWord("top")) {
          ++n;
          bool numeric = false;
          if (n < r.end && n->isKind(TokenKind::Number))
            limit = std::string(n->tok->raw);
          else if (n < r.end && n->kind == Node::Group)
            limit = writeGroup(*n, numeric);
          else
            throw DbError(QStringLiteral("TOP 后面需要行数"));
          ++n;
          if (n < r.end && n->isWord("percent")) {
            if (limit != "100") throw DbError(QStringLiteral("不支持 TOP … PERCENT"));
            limit.clear();  // all rows
            ++n;
          } else if (n + 1 < r.end && n->isWord("with") && n[1].isWord("ties")) {
            throw DbError(QStringLiteral("不支持 TOP … WITH TIES"));
          }
        }
        n = writeSelectList(n, r.end, chain);
        continue;
      }
      if (postgres()) {
        // insert or ignore: the row is left out when it would break a key or a unique index.
        if (t.is("insert") && next && next->isWord("or") && n + 2 < r.end) {
          if (n[2].isWord("ignore")) {
            chain.boundary(t.raw, space);
            tail = " ON CONFLICT DO NOTHING";
            n += 3;
            continue;
          }
          throw DbError(QStringLiteral("PostgreSQL 不支持 insert or %1").arg(QString::fromUtf8(rawText({n + 2, n + 3}))));
        }
        if (t.is("into") && here != r.begin && next && next->kind == Node::Leaf && next->tok->kind != TokenKind::Symbol) {
          upsertTable = nameOf(*next->tok);
          if (upsertTable.front() != '"') upsertTable = quoteName(lowerAscii(upsertTable));
        }
        if (t.is("set") && here - r.begin >= 2 && here[-1].isWord("update") && here[-2].isWord("do")) {
          // In "on conflict do update set c = c + 1" PostgreSQL cannot tell the row's c from
          // the proposed one: the row's is meant, as on SQLite.
          upsertSet = assignTarget = true;
          chain.boundary(t.raw, space);
          ++n;
          continue;
        }
        if (upsertSet && (t.is("where") || t.is("returning"))) upsertSet = false;
        if (t.is("view") && here - r.begin == 1 && next && next->isWord("if") && n + 3 < r.end &&
            n[2].isWord("not") && n[3].isWord("exists")) {
          chain.boundary("OR REPLACE VIEW", space);
          n += 4;
          continue;
        }
        if (t.is("collate") && next && next->kind == Node::Leaf) {
          // The legacy engines compared texts without regard to case; citext does.
          chain.suffix(next->isWord("nocase") ? "::citext" : "::text");
          n += 2;
          continue;
        }
      }
      if (t.is("from") || t.is("join")) {
        chain.boundary(t.raw, space);
        from.inFrom = from.atSource = true;
        ++n;
        continue;
      }
      if (t.is("distinctrow")) {
        chain.boundary("DISTINCT", space);
        ++n;
        continue;
      }
      if (t.is("default") && next && (next->isWord("current_timestamp") || next->isWord("now"))) {
        chain.boundary(t.raw, space);
        chain.value(postgres() ? "(qnow())" : std::string("(") + kLocalNow + ")", next->spaceBefore(), false);
        n += 2;
        continue;
      }
      if (t.is("default") && isCall(next, r.end)) {  // SQLite wants a default expression in parentheses
        chain.boundary(t.raw, space);
        const Node* c = next;
        bool numeric = false;
        std::string call = writeNameOrCall(c, r.end, from, numeric);
        chain.value("(" + call + ")", next->spaceBefore(), numeric);
        n = c;
        continue;
      }
      if (t.is("mod") && !chain.expectsOperand()) {  // Jet's remainder operator
        chain.tight("%", space, Tight::Arithmetic);
        ++n;
        continue;
      }
      if (t.is("collate")) {
        chain.tight(t.raw, space, Tight::Other);
        ++n;
        continue;
      }
      const uint16_t cls = wordClass(t);
      if ((cls & kClauseKeyword) && !((cls & kCallableKeyword) && next && next->kind == Node::Group)) {
        chain.boundary(t.raw, space);
        if (cls & kEndsFrom) from = FromState();
        ++n;
        continue;
      }
      // A bare "now" is Jet's current date and time, not a column; SQL Server's
      // CURRENT_TIMESTAMP is the local time too (SQLite's is UTC).
      if ((t.is("now") || t.is("current_timestamp")) && !creating_ &&
          !(next && (next->kind == Node::Group || next->isSymbol("."))) &&
          !(here != r.begin && here[-1].isWord("as"))) {
        chain.value(postgres() ? "qnow()" : kLocalNow, space, false);
        ++n;
        continue;
      }
    }

    bool numeric = false;
    const bool atSource = from.atSource;
    const bool qualify = upsertSet && !assignTarget && t.kind == TokenKind::Word && !t.is("excluded") &&
                         !(next && (next->kind == Node::Group || next->isSymbol("."))) &&
                         !(here != r.begin && here[-1].isSymbol("."));
    assignTarget = false;
    std::string text = writeNameOrCall(n, r.end, from, numeric);
    if (qualify) text = upsertTable + "." + text;
    if (atSource) {
      from.atSource = false;
      if (n < r.end && isHintGroup(*n)) ++n;  // "from t (nolock)"
    }
    chain.value(text, space, numeric);
  }
  endOrderTerm();
  chain.finish();
  if (!limit.empty()) out += " LIMIT " + limit;
  out += tail;
  return chain.numericResult();
}

std::string Writer::writeNameOrCall(const Node*& n, const Node* end, const FromState& from, bool& numeric) {
  numeric = false;
  std::vector<const Token*> parts{n->tok};
  const Node* p = n + 1;
  while (p + 1 < end && p->isSymbol(".") &&
         (p[1].isKind(TokenKind::Word) || p[1].isKind(TokenKind::Name) || p[1].isSymbol("*"))) {
    parts.push_back(p[1].tok);
    p += 2;
  }
  // "dbo." names the SQL Server owner of an object; SQLite has one.
  if (parts.size() > 1 && parts[0]->is("dbo")) parts.erase(parts.begin());

  std::string name;
  if (parts.size() == 2 && equalsLower(plainName(*parts[0]), "information_schema") && parts[1]->raw != "*") {
    // The catalogue's views stand in for the server's INFORMATION_SCHEMA.
    name = postgres() ? quoteName("information_schema_" + lowerAscii(plainName(*parts[1])))
                      : quoteName("INFORMATION_SCHEMA_" + plainName(*parts[1]));
  } else {
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i) name += '.';
      name += nameOf(*parts[i]);
    }
  }

  if (p >= end || p->kind != Node::Group || p == columnDefs_ || p == indexColumns_) {
    n = p;
    return name;
  }
  const Node& args = *p;
  n = p + 1;

  if (from.atSource && parts.size() == 1) {
    if (procs_) {
      const ProcedureDef* def = procs_->findProcedure(QString::fromStdString(plainName(*parts[0])));
      if (def && def->isFunction) {
        std::string text = postgres() ? writeTableFunctionPostgres(*def, args) : writeTableFunction(*def, args);
        if (!aliasFollows(n < end ? n : nullptr)) text += " AS " + quoteName(plainName(*parts[0]));
        return text;
      }
    }
    if (isHintGroup(args)) return name;  // "from t (nolock)"
  }
  if (parts.size() == 1 && parts[0]->kind == TokenKind::Word) return writeCall(parts[0]->raw, args, numeric);
  bool ignored = false;
  return name + writeGroup(args, ignored);
}

std::string Writer::writeCall(std::string_view name, const Node& args, bool& numeric) {
  bool textual = (wordClass(name) & kTextFunction) != 0;
  if (postgres()) {
    std::string text = writeCallPostgres(name, args, numeric, textual);
    if (textual && source_ == SqlSource::Legacy) text += "::citext";
    return text;
  }
  std::string text = writeCallText(name, args, numeric, textual);
  if (textual) text += " COLLATE NOCASE";
  return text;
}

std::string Writer::writeCallText(std::string_view name, const Node& args, bool& numeric, bool& textual) {
  const std::string fn = lowerAscii(name);
  const std::vector<NodeRange> parts = splitAtCommas(rangeOf(args.kids));
  numeric = (wordClass(fn) & kNumericFunction) != 0;

  if (fn == "isnull") {
    // One argument: Jet's test for null. Two: SQL Server's replacement of a null.
    if (parts.size() == 1) {
      numeric = true;
      return "(" + write(parts[0]) + " IS NULL)";
    }
    if (parts.size() == 2) {
      textual = true;
      return "ifnull(" + writeArgs(parts, 0) + ")";
    }
  }
  if (fn == "left" || fn == "right") return "q" + fn + "(" + writeArgs(parts, 0) + ")";
  if (parts.empty()) {
    // SQLite's clock is UTC; the legacy engines gave local time. SQLite reads the clock once
    // per statement step, as the legacy engines read it once per statement.
    if (fn == "getdate" || fn == "now") return kLocalNow;
    if (fn == "date") return "date('now', 'localtime')";
    if (fn == "time") return "time('now', 'localtime')";
    if (fn == "scope_identity") return "last_insert_rowid()";
  }
  if (fn == "convert" && parts.size() >= 2) {
    const std::string type = lowerAscii(rawText(parts[0]));
    textual = isTextType(type);
    return "qconvert(" + sqlText(type) + ", " + writeArgs(parts, 1) + ")";
  }
  if (fn == "cast" && parts.size() == 1) {
    // Only the types SQLite casts differently from the legacy engines: dates (SQLite would
    // make '2009-01-05' the number 2009), sized texts (cut to size), decimals (rounded).
    const NodeRange r = parts[0];
    const Node* as = std::find_if(r.begin, r.end, [](const Node& x) { return x.isWord("as"); });
    if (as != r.end && as + 1 < r.end) {
      const std::string type = lowerAscii(rawText({as + 1, r.end}));
      const std::string_view base = as[1].tok->raw;
      const bool sizedText = (wordClass(base) & kTextType) && as + 2 < r.end && as[2].kind == Node::Group;
      const bool legacyOnly = (wordClass(base) & kLegacyCastType) != 0;
      textual = isTextType(type);
      if (sizedText || legacyOnly) return "qconvert(" + sqlText(type) + ", " + write({r.begin, as}) + ")";
    }
  }
  if ((fn == "datediff" || fn == "dateadd" || fn == "datepart") && !parts.empty()) {
    // The interval is a bare word in SQL Server (day) and a text in Jet ("d").
    const NodeRange first = parts[0];
    std::string interval;
    if (first.size() == 1 && (first[0].isKind(TokenKind::Word) || first[0].isKind(TokenKind::Name)))
      interval = sqlText(plainName(*first[0].tok));
    else
      interval = write(first);
    return fn + "(" + interval + (parts.size() > 1 ? ", " + writeArgs(parts, 1) : std::string()) + ")";
  }
  if (fn == "format" && parts.size() == 2 && parts[1].size() == 1 && parts[1][0].isKind(TokenKind::Name))
    return "format(" + write(parts[0]) + ", " + sqlText(parts[1][0].tok->text) + ")";

  bool ignored = false;
  return std::string(name) + writeGroup(args, ignored);
}

// The function's body as a parenthesised subquery. The arguments are written once, as the
// one row of a common table expression, and each "@param" of the body reads its column: a
// body naming a parameter twice does not copy the argument twice (nor, for a call nested in
// its own argument, twice per level).
std::string Writer::writeTableFunction(const ProcedureDef& def, const Node& args) {
  const std::vector<NodeRange> parts = splitAtCommas(rangeOf(args.kids));
  std::vector<std::string> names;  // "@name", lower case
  for (const ProcedureParam& p : def.params)
    if (p.name.compare(QLatin1String("@RETURN_VALUE"), Qt::CaseInsensitive) != 0)
      names.push_back(lowerAscii(p.name.toStdString()));
  if (parts.size() != names.size())
    throw DbError(QStringLiteral("函数 %1 需要 %2 个参数, 给了 %3 个").arg(def.name).arg(names.size()).arg(parts.size()));
  std::vector<std::string> values;
  for (const NodeRange& r : parts) values.push_back(write(r));

  const QByteArray body = def.body.toUtf8();
  const std::vector<Token> tokens = tokenizeSql(std::string_view(body.constData(), size_t(body.size())));
  size_t count = tokens.size();
  while (count > 0 && tokens[count - 1].isSymbol(";")) --count;
  std::string out = "(";
  size_t i = 0;
  std::string argTable;  // the one row of arguments
  if (!values.empty()) {
    argTable = freshAlias();
    // A body of its own WITH keeps it: the arguments become its first table.
    const bool bodyWith = count > 0 && tokens[0].is("with");
    const bool recursive = bodyWith && count > 1 && tokens[1].is("recursive");
    out += recursive ? "WITH RECURSIVE " : "WITH ";
    out += argTable + "(";
    for (size_t k = 0; k < values.size(); ++k) out += (k ? ", p" : "p") + std::to_string(k + 1);
    out += ") AS (SELECT ";
    for (size_t k = 0; k < values.size(); ++k) out += (k ? ", " : "") + values[k];
    out += bodyWith ? ")," : ")";
    i = bodyWith ? (recursive ? 2 : 1) : 0;
  }
  for (const size_t first = i; i < count; ++i) {
    const Token& t = tokens[i];
    if (t.isSymbol(";")) throw DbError(QStringLiteral("函数 %1 的内容不是一条语句").arg(def.name));
    if (i > first ? t.spaceBefore : !argTable.empty()) out += ' ';
    if (t.kind == TokenKind::Parameter) {
      auto it = std::find_if(names.begin(), names.end(), [&](const std::string& nm) { return equalsLower(t.raw, nm); });
      if (it != names.end()) {
        out += "(SELECT p" + std::to_string(size_t(it - names.begin()) + 1) + " FROM " + argTable + ")";
        continue;
      }
    }
    if (t.kind == TokenKind::Date)
      out += "'" + t.text + "'";
    else
      out += t.raw;
  }
  return out + ")";
}

std::string Writer::writeColumnDefinition(NodeRange r) {
  if (r.empty()) return std::string();
  if (postgres()) return writeColumnDefinitionPostgres(r);
  if (wordClass(*r[0].tok) & kConstraintStart) return write(r);
  const bool textType = r.size() > 1 && (wordClass(*r[1].tok) & kTextType);
  const bool collated = std::any_of(r.begin, r.end, [](const Node& x) { return x.isWord("collate"); });
  Nodes def(r.begin, r.end);
  // nvarchar(max): SQLite takes only numbers between a type's parentheses.
  if (def.size() > 2 && def[2].kind == Node::Group && def[2].kids.size() == 1 && def[2].kids[0].isWord("max"))
    def.erase(def.begin() + 2);
  std::string out = write(rangeOf(def));
  if (textType && !collated) out += " COLLATE NOCASE";
  return out;
}

}  // namespace quorin::sql
