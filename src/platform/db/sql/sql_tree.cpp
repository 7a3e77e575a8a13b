/*
 * Folds a token range into a tree of leaves, parenthesised groups and CASE … END blocks, then
 * offers ways to walk it back to text. buildLevel recurses once per group or CASE, advancing one
 * token pointer shared by every level, so each level resumes where the inner one stopped. rawText
 * and appendRaw rejoin tokens with one blank wherever a blank stood before; splitAtCommas sees
 * only commas at its own level.
 */
#include "platform/db/sql/sql_tree.h"

#include "platform/db/db_error.h"

namespace quorin::sql {

namespace {

// Deeper nesting than this is no statement a person or the program writes; refuse it before
// the recursion below could exhaust the stack.
constexpr int kMaxDepth = 200;

enum class Until { Eof, CloseParen, End };

// Returns with p still on the closing ")" or END, so the caller checks for the end of input and
// steps past it.
Nodes buildLevel(const Token*& p, const Token* end, Until until, int depth) {
  if (depth > kMaxDepth) throw DbError(QStringLiteral("语句的括号嵌套太深"));
  Nodes out;
  while (p < end) {
    const Token& t = *p;
    if (t.isSymbol(")")) {
      if (until == Until::CloseParen) return out;
      throw DbError(QStringLiteral("括号不匹配: 多了一个 \")\""));
    }
    // Only inside a CASE does END close a level; elsewhere it stays a leaf.
    if (until == Until::End && t.is("end")) return out;
    Node n;
    n.tok = p++;
    if (t.isSymbol("(")) {
      n.kind = Node::Group;
      n.kids = buildLevel(p, end, Until::CloseParen, depth + 1);
      if (p == end) throw DbError(QStringLiteral("括号不匹配: 缺少 \")\""));
      ++p;  // ")"
    } else if (t.is("case")) {
      n.kind = Node::Case;
      n.kids = buildLevel(p, end, Until::End, depth + 1);
      if (p == end) throw DbError(QStringLiteral("CASE 缺少 END"));
      ++p;  // END
    }
    out.push_back(std::move(n));
  }
  return out;
}

// Writes "case " and " end" in lower case, whatever case the source used.
void appendRaw(const Node& n, std::string& out) {
  if (n.kind == Node::Leaf) {
    out += n.tok->raw;
    return;
  }
  out += n.kind == Node::Group ? "(" : "case ";
  for (size_t i = 0; i < n.kids.size(); ++i) {
    if (i && n.kids[i].spaceBefore()) out += ' ';
    appendRaw(n.kids[i], out);
  }
  out += n.kind == Node::Group ? ")" : " end";
}

}  // namespace

Nodes buildTree(const Token* begin, const Token* end) {
  const Token* p = begin;
  return buildLevel(p, end, Until::Eof, 0);
}

// "a, (b, c)" gives two parts, since the inner comma is a kid of the group; "a," gives a second,
// empty part.
std::vector<NodeRange> splitAtCommas(NodeRange r) {
  std::vector<NodeRange> parts;
  if (r.empty()) return parts;
  const Node* start = r.begin;
  for (const Node* n = r.begin; n < r.end; ++n) {
    if (n->isSymbol(",")) {
      parts.push_back({start, n});
      start = n + 1;
    }
  }
  parts.push_back({start, r.end});
  return parts;
}

std::string rawText(NodeRange r) {
  std::string out;
  for (const Node* n = r.begin; n < r.end; ++n) {
    if (n != r.begin && n->spaceBefore()) out += ' ';
    appendRaw(*n, out);
  }
  return out;
}

// Doubles embedded quotes: a"b becomes "a""b".
std::string quoteName(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

}  // namespace quorin::sql
