/*
 * Turns SQL text into tokens in one left-to-right pass of Scanner. run skips blanks and both kinds
 * of comment, noting only that something separated the next token (spaceBefore). scanToken then
 * chooses the token kind from its first one or two bytes. raw is a string_view into the input, so
 * the input text must outlive the tokens. Malformed quotes, brackets and dates throw DbError
 * through fail, quoting the text where the token began.
 */
#include "platform/db/sql/sql_tokenizer.h"

#include "platform/db/db_error.h"
#include "platform/db/sql/legacy_dates.h"

namespace quorin::sql {

namespace {

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Bytes of multi-byte UTF-8 characters count as letters: Chinese names are names.
bool startsName(unsigned char c) { return isLetter(c) || c == '_' || c >= 0x80; }
bool continuesName(unsigned char c) { return startsName(c) || isDigit(c) || c == '$'; }

[[noreturn]] void fail(const char* what, std::string_view sql, size_t at) {
  // Up to 30 bytes from the token's start; at is always inside the text here, so substr does not
  // throw.
  std::string_view near = sql.substr(at, 30);
  throw DbError(QStringLiteral("%1: %2").arg(QString::fromUtf8(what),
                                             QString::fromUtf8(near.data(), qsizetype(near.size()))));
}

class Scanner {
 public:
  explicit Scanner(std::string_view sql) : s_(sql) {}

  std::vector<Token> run() {
    std::vector<Token> out;
    // A rough guess of one token per four bytes, which saves most reallocations.
    out.reserve(s_.size() / 4 + 4);
    bool space = false;
    while (pos_ < s_.size()) {
      unsigned char c = u(pos_);
      if (isBlank(c)) {
        ++pos_;
        space = true;
        continue;
      }
      // The comment runs up to the newline; the newline itself is then taken as a blank on the
      // next pass.
      if (c == '-' && u(pos_ + 1) == '-') {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
        space = true;
        continue;
      }
      if (c == '/' && u(pos_ + 1) == '*') {
        size_t end = s_.find("*/", pos_ + 2);
        // A block comment that is never closed swallows the rest of the text without an error.
        pos_ = end == std::string_view::npos ? s_.size() : end + 2;
        space = true;
        continue;
      }
      Token t;
      t.spaceBefore = space;
      space = false;
      scanToken(t);
      out.push_back(std::move(t));
    }
    return out;
  }

 private:
  // Past the end this gives 0, which is no blank, digit or name byte. Look-ahead such as u(pos_ +
  // 1) therefore never reads out of range, and the scanning loops stop at the end.
  unsigned char u(size_t i) const { return i < s_.size() ? static_cast<unsigned char>(s_[i]) : 0; }

  void scanToken(Token& t) {
    const size_t start = pos_;
    unsigned char c = u(pos_);
    if (c == '\'') {
      scanQuoted('\'', start);
      setRaw(t, TokenKind::String, start);
    } else if ((c == 'N' || c == 'n') && u(pos_ + 1) == '\'') {  // N'text': the N says Unicode
      ++pos_;
      scanQuoted('\'', start);
      // raw starts after the N, so N'abc' has raw 'abc' with its quotes, like a plain text.
      setRaw(t, TokenKind::String, start + 1);
    } else if ((c == 'X' || c == 'x') && u(pos_ + 1) == '\'') {  // X'0A0B': a blob
      ++pos_;
      scanQuoted('\'', start);
      // Unlike N, the X stays in raw, so the blob literal is kept as written.
      setRaw(t, TokenKind::String, start);
    } else if (c == '"' || c == '`') {
      scanQuoted(char(c), start);
      setRaw(t, TokenKind::Name, start);
      // The quotes are removed and doubled quotes collapsed: "a""b" gives the name a"b.
      t.text = unquote(t.raw, char(c), char(c));
    } else if (c == '[') {
      ++pos_;
      for (;;) {
        size_t end = s_.find(']', pos_);
        if (end == std::string_view::npos) fail("方括号没有结束", s_, start);
        pos_ = end + 1;
        // A "]" followed by another "]" is content, so [a]]b] is one token, and unquote gives the
        // name a]b.
        if (u(pos_) != ']') break;
        ++pos_;  // "]]" stands for one "]"
      }
      setRaw(t, TokenKind::Name, start);
      t.text = unquote(t.raw, '[', ']');
    } else if (c == '#') {
      scanHash(t, start);
    } else if (isDigit(c) || (c == '.' && isDigit(u(pos_ + 1)))) {
      scanNumber();
      setRaw(t, TokenKind::Number, start);
    } else if (startsName(c)) {
      while (continuesName(u(pos_))) ++pos_;
      setRaw(t, TokenKind::Word, start);
      // The hash is computed here so keyword lookups need not hash the word again.
      t.hash = lowerHash(t.raw);
    } else if (c == ':' && u(pos_ + 1) == ':') {
      // A server cast (x::float8) in text the dialect layer wrote: two colons, not a parameter.
      pos_ += 2;
      // This is checked before the parameter case below, so in "x::int" the ":int" is not read as
      // a parameter.
      setRaw(t, TokenKind::Symbol, start);
    } else if ((c == '@' || c == ':' || c == '$') && (startsName(u(pos_ + 1)) || (c == '@' && u(pos_ + 1) == '@'))) {
      // "@@identity" takes both "@"; "@p", ":p" and "$p" take one.
      pos_ += c == '@' && u(pos_ + 1) == '@' ? 2 : 1;
      while (continuesName(u(pos_))) ++pos_;
      setRaw(t, TokenKind::Parameter, start);
    } else if (c == '?') {
      ++pos_;
      while (isDigit(u(pos_))) ++pos_;
      setRaw(t, TokenKind::Parameter, start);
    } else {
      // Anything else becomes a Symbol of one byte, or of two or three for the operators
      // scanSymbol knows.
      scanSymbol();
      setRaw(t, TokenKind::Symbol, start);
    }
  }

  void setRaw(Token& t, TokenKind kind, size_t start) {
    t.kind = kind;
    t.raw = s_.substr(start, pos_ - start);
  }

  // From the opening quote at pos_ to just past the closing one; a doubled quote is content.
  void scanQuoted(char q, size_t start) {
    ++pos_;
    for (;;) {
      // The search jumps to the next quote. If another quote follows it, the pair is content and
      // the search goes on: 'it''s' ends after the final quote.
      size_t end = s_.find(q, pos_);
      if (end == std::string_view::npos) fail(q == '\'' ? "引号没有结束" : "名称的引号没有结束", s_, start);
      pos_ = end + 1;
      if (u(pos_) != static_cast<unsigned char>(q)) return;
      ++pos_;
    }
  }

  static std::string unquote(std::string_view raw, char open, char close) {
    std::string out;
    // The first and last byte are the quotes or brackets; only a doubled closing character inside
    // is collapsed to one.
    std::string_view in = raw.substr(1, raw.size() - 2);
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
      out += in[i];
      if (in[i] == close && i + 1 < in.size() && in[i + 1] == close) ++i;
    }
    (void)open;
    return out;
  }

  // "#tmp" is a SQL Server work-table name; anything else between two "#" is a date.
  void scanHash(Token& t, size_t start) {
    unsigned char next = u(pos_ + 1);
    // "#tmp" and "##tmp" are names whose text keeps the "#"; "#1" or "# 2009" starts a date
    // instead.
    if (startsName(next) || (next == '#' && startsName(u(pos_ + 2)))) {
      pos_ += 2;
      while (continuesName(u(pos_))) ++pos_;
      setRaw(t, TokenKind::Name, start);
      t.text = std::string(t.raw);
      return;
    }
    size_t end = s_.find('#', pos_ + 1);
    if (end == std::string_view::npos) fail("日期的 # 没有结束", s_, start);
    pos_ = end + 1;
    setRaw(t, TokenKind::Date, start);
    legacy::DateTimeParts parts;
    // The text between the two "#" must parse as a date; its text is then the normalised form.
    if (!legacy::parseDateLiteral(t.raw.substr(1, t.raw.size() - 2), parts)) fail("无效的日期", s_, start);
    t.text = legacy::formatDateTime(parts);
  }

  void scanNumber() {
    if (u(pos_) == '0' && (u(pos_ + 1) == 'x' || u(pos_ + 1) == 'X')) {
      pos_ += 2;
      while (isDigit(u(pos_)) || (isLetter(u(pos_)) && ((u(pos_) | 0x20) <= 'f'))) ++pos_;
      return;
    }
    while (isDigit(u(pos_))) ++pos_;
    if (u(pos_) == '.') {
      ++pos_;
      while (isDigit(u(pos_))) ++pos_;
    }
    // The exponent is taken only when a digit follows, with an optional sign, so "1e" is the
    // Number 1 followed by the Word e. pos_ += 2 consumes the "e" and either the sign or the first
    // digit.
    if ((u(pos_) == 'e' || u(pos_) == 'E') &&
        (isDigit(u(pos_ + 1)) || ((u(pos_ + 1) == '+' || u(pos_ + 1) == '-') && isDigit(u(pos_ + 2))))) {
      pos_ += 2;
      while (isDigit(u(pos_))) ++pos_;
    }
  }

  void scanSymbol() {
    if (u(pos_) == '-' && u(pos_ + 1) == '>') {  // SQLite's JSON operators -> and ->>
      pos_ += u(pos_ + 2) == '>' ? 3 : 2;
      return;
    }
    // Two-byte operators are tried before falling back to a single byte, so "<=" is one token, not
    // "<" then "=".
    static const char* const kPairs[] = {"<=", ">=", "<>", "!=", "==", "||", "<<", ">>"};
    for (const char* p : kPairs) {
      if (u(pos_) == static_cast<unsigned char>(p[0]) && u(pos_ + 1) == static_cast<unsigned char>(p[1])) {
        pos_ += 2;
        return;
      }
    }
    ++pos_;
  }

  std::string_view s_;
  size_t pos_ = 0;
};

}  // namespace

bool equalsLower(std::string_view text, std::string_view lower) {
  // Texts of different lengths never match. Only the bytes of text are lowered, which is why lower
  // must already be lower case.
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
    if (c != lower[i]) return false;
  }
  return true;
}

std::vector<Token> tokenizeSql(std::string_view sql) { return Scanner(sql).run(); }

}  // namespace quorin::sql
