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
  Symbol,     // ( ) , ; . + - * / % = == < > <= >= <> != || & | ~ << >> -> ->>
};

// ASCII case-insensitive comparison; `lower` must be in lower case.
bool equalsLower(std::string_view text, std::string_view lower);

struct Token {
  TokenKind kind = TokenKind::Symbol;
  bool spaceBefore = false;  // blanks or a comment separate it from the token before
  std::string_view raw;      // the exact source text
  std::string text;          // Name: the name; Date: the normalised date; empty otherwise
  uint32_t hash = 0;         // Word: lowerHash(raw), so keyword tables need one probe

  // A word equal to keyword, ignoring ASCII case (keyword given in lower case).
  bool is(std::string_view keyword) const {
    return kind == TokenKind::Word && raw.size() == keyword.size() && equalsLower(raw, keyword);
  }
  bool isSymbol(std::string_view s) const { return kind == TokenKind::Symbol && raw == s; }
};

// DbError for an unterminated quote, bracket or date literal, an invalid date literal or a
// character that belongs to no token.
std::vector<Token> tokenizeSql(std::string_view sql);

// FNV-1a of the text with ASCII letters in lower case.
constexpr uint32_t lowerHash(std::string_view text) {
  uint32_t h = 2166136261u;
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
    h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return h;
}

}  // namespace quorin::sql
