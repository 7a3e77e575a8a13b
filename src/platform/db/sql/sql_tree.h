#pragma once
// The token stream of one statement folded into a shallow tree: parenthesised groups and
// CASE … END blocks become nodes holding their content. The translator walks this tree
// instead of flat text, so it always knows where an operand or an argument ends.
#include "platform/db/sql/sql_tokenizer.h"

#include <string>
#include <utility>
#include <vector>

namespace quorin::sql {

struct Node {
  enum Kind : uint8_t { Leaf, Group, Case };
  Kind kind = Leaf;
  const Token* tok = nullptr;  // Leaf: the token; Group: "("; Case: CASE
  std::vector<Node> kids;      // Group: what the parentheses hold; Case: what lies between CASE and END

  bool isWord(std::string_view lowerKeyword) const { return kind == Leaf && tok->is(lowerKeyword); }
  bool isSymbol(std::string_view s) const { return kind == Leaf && tok->isSymbol(s); }
  bool isKind(TokenKind k) const { return kind == Leaf && tok->kind == k; }
  bool spaceBefore() const { return tok->spaceBefore; }
};
using Nodes = std::vector<Node>;

// A run of sibling nodes [begin, end).
struct NodeRange {
  const Node* begin = nullptr;
  const Node* end = nullptr;
  bool empty() const { return begin == end; }
  size_t size() const { return size_t(end - begin); }
  const Node& operator[](size_t i) const { return begin[i]; }
};

inline NodeRange rangeOf(const Nodes& nodes) { return {nodes.data(), nodes.data() + nodes.size()}; }

// DbError when parentheses do not pair up or a CASE has no END.
Nodes buildTree(const Token* begin, const Token* end);

// The parts of a range between top-level commas; an empty range gives no parts.
std::vector<NodeRange> splitAtCommas(NodeRange r);

// The source text of a range, tokens joined as written (blanks collapsed).
std::string rawText(NodeRange r);

// A name written as a "double-quoted" SQLite identifier, so keywords and blanks are safe in it.
std::string quoteName(std::string_view name);

}  // namespace quorin::sql
