#pragma once
// Tokens of dataset filter texts: names (bare, [bracketed] or "quoted"), numbers, 'texts'
// with doubled quotes, comparison operators, parentheses and the keywords and, or, not,
// like, is, null (without regard to case).
#include <string>
#include <vector>

namespace quorin::filter {

enum class Tok { End, Name, Number, Text, Op, Minus, LParen, RParen, And, Or, Not, Like, Is, Null };

struct Token {
  Tok kind = Tok::End;
  std::string text;  // name, number, text (quotes removed) or operator ("=", "<>", "<", "<=", ">", ">=")
  size_t pos = 0;    // byte offset in the filter text
};

// The tokens of src (UTF-8), ending with an End token. On a malformed token, error says what
// is wrong and errorPos where; the tokens before it are returned.
std::vector<Token> tokenizeFilter(const std::string& src, size_t& errorPos, std::string& error);

}  // namespace quorin::filter
