#pragma once
// One tokenizer for both legacy dialects (Jet and SQL Server) and for SQLite text: names,
// [bracketed] and "quoted" names, 'texts' with doubled quotes (also N'text'), numbers,
// #date# literals, operators, :name / @name parameters; comments are dropped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::sql {

enum class TokenKind : uint8_t {
  Word,       // identifier or keyword as written: select, stcode, 数量
  Name,       // [bracketed] or "quoted" name, or a #temp table name; `text` holds the name
  String,     // 'text'; `raw` keeps the quotes (an N prefix is not part of it)
  Number,     // 12, 2.5, .5, 1e3, 0x1F
  Date,       // #2009-1-5#; `text` holds the normalised "yyyy-mm-dd[ hh:mm:ss]"
  Parameter,  // :name, @name, @@identity, ?, ?1, $name
  Symbol,     // ( ) , ; . + - * / % = == < > <= >= <> != || & | ~ << >>
};

struct Token {
  TokenKind kind = TokenKind::Symbol;
  bool spaceBefore = false;  // blanks or a comment separate it from the token before
  std::string_view raw;      // the exact source text
  std::string text;          // Name: the name; Date: the normalised date; empty otherwise

  // A word equal to keyword, ignoring ASCII case (keyword given in lower case).
  bool is(std::string_view keyword) const;
  bool isSymbol(std::string_view s) const { return kind == TokenKind::Symbol && raw == s; }
};

// DbError for an unterminated quote, bracket or date literal, an invalid date literal or a
// character that belongs to no token.
std::vector<Token> tokenizeSql(std::string_view sql);

// ASCII case-insensitive comparison; `lower` must be in lower case.
bool equalsLower(std::string_view text, std::string_view lower);

}  // namespace quorin::sql
