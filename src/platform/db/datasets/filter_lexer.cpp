/*
 * Splits a filter text into tokens in one left-to-right pass. Lexer::run skips blanks, picks the
 * token kind from the first character, and moves a shared position that the read helpers advance
 * past what they consume. A successful run ends with an End token whose pos is the text length. On
 * a bad character, an unclosed quote or a lone '!', fail records the position and message and
 * returns the tokens read so far, with no End token. src_ is a reference, so the source string
 * must outlive the Lexer, which tokenizeFilter guarantees by using it only inside the call.
 */
#include "platform/db/datasets/filter_lexer.h"

#include "platform/db/cell_text.h"

namespace quorin::filter {

namespace {

using celltext::foldAscii;

class Lexer {
 public:
  explicit Lexer(const std::string& src) : src_(src) {}

  // Returns the position of a malformed token through errorPos (tokens stop there).
  std::vector<Token> run(size_t& errorPos, std::string& error) {
    std::vector<Token> out;
    size_t i = 0;
    const size_t n = src_.size();
    while (true) {
      while (i < n && isBlank(src_[i])) ++i;
      Token t;
      // The position is taken after blanks, so an error or a token points at its first non-blank
      // byte.
      t.pos = i;
      if (i >= n) {
        out.push_back(t);
        return out;
      }
      const char c = src_[i];
      if (c == '(' || c == ')') {
        t.kind = c == '(' ? Tok::LParen : Tok::RParen;
        ++i;
      } else if (c == '\'') {
        if (!readQuoted(i, '\'', t.text)) return fail(out, t.pos, "引号没有结束", errorPos, error);
        t.kind = Tok::Text;
      } else if (c == '[' || c == '"') {
        const char close = c == '[' ? ']' : '"';
        if (!readQuoted(i, close, t.text)) return fail(out, t.pos, "字段名的括号或引号没有结束", errorPos, error);
        t.kind = Tok::Name;
      } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(src_[i + 1]))) {
        t.kind = Tok::Number;
        t.text = readNumber(i);
      } else if (c == '=' || c == '<' || c == '>' || c == '!') {
        t.kind = Tok::Op;
        t.text = c;
        ++i;
        // A second character is taken only for '=' after any of the four, or '>' after '<'. So
        // ">>" gives two '>' tokens, and "==" and "!=" are rewritten below, leaving the parser six
        // operator spellings.
        if (i < n && (src_[i] == '=' || (c == '<' && src_[i] == '>'))) t.text += src_[i++];
        // A '!' not followed by '=' is rejected rather than read as not.
        if (t.text == "!") return fail(out, t.pos, "未知的运算符 '!'", errorPos, error);
        if (t.text == "==") t.text = "=";
        if (t.text == "!=") t.text = "<>";
      } else if (c == '-') {
        t.kind = Tok::Minus;
        ++i;
      } else if (isNameStart(c)) {
        const size_t start = i;
        while (i < n && isNamePart(src_[i])) ++i;
        t.text = src_.substr(start, i - start);
        // Only bare words are checked against keywords, so a bracketed [and] stays a Name.
        t.kind = keyword(t.text);
      } else {
        return fail(out, t.pos, "无法识别的字符", errorPos, error);
      }
      out.push_back(std::move(t));
    }
  }

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static bool isNameStart(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes 0x80 and above count as name characters, so multi-byte UTF-8 names lex as bare names
    // without decoding.
    return (foldAscii(u) >= 'a' && foldAscii(u) <= 'z') || c == '_' || c == '@' || c == '#' || u >= 0x80;
  }
  static bool isNamePart(char c) { return isNameStart(c) || isDigit(c) || c == '$'; }

  static Tok keyword(const std::string& word) {
    const std::string w = celltext::foldedCopy(word);
    if (w == "and") return Tok::And;
    if (w == "or") return Tok::Or;
    if (w == "not") return Tok::Not;
    if (w == "like") return Tok::Like;
    if (w == "is") return Tok::Is;
    if (w == "null") return Tok::Null;
    return Tok::Name;
  }

  // Quoted text or name starting at i; a doubled closing character stands for itself.
  bool readQuoted(size_t& i, char close, std::string& out) {
    ++i;
    while (i < src_.size()) {
      if (src_[i] == close) {
        // Only quote characters double. For ']' the first one closes the name, so a ']' can never
        // appear inside a bracketed name.
        if (close != ']' && i + 1 < src_.size() && src_[i + 1] == close) {
          out += close;
          i += 2;
          continue;
        }
        ++i;
        return true;
      }
      out += src_[i++];
    }
    return false;
  }

  std::string readNumber(size_t& i) {
    const size_t start = i;
    while (i < src_.size() && isDigit(src_[i])) ++i;
    // A dot with no digits after it is kept, so "12." is read as one number.
    if (i < src_.size() && src_[i] == '.') {
      ++i;
      while (i < src_.size() && isDigit(src_[i])) ++i;
    }
    // An exponent is taken only when a digit follows the e and its optional sign. In "2e", the
    // number stops at "2" and the 'e' then starts a Name token.
    if (i < src_.size() && (src_[i] == 'e' || src_[i] == 'E')) {
      size_t j = i + 1;
      if (j < src_.size() && (src_[j] == '+' || src_[j] == '-')) ++j;
      if (j < src_.size() && isDigit(src_[j])) {
        i = j;
        while (i < src_.size() && isDigit(src_[i])) ++i;
      }
    }
    return src_.substr(start, i - start);
  }

  static std::vector<Token> fail(std::vector<Token>& out, size_t pos, const char* what, size_t& errorPos,
                                 std::string& error) {
    errorPos = pos;
    error = what;
    return std::move(out);
  }

  const std::string& src_;
};

}  // namespace

std::vector<Token> tokenizeFilter(const std::string& src, size_t& errorPos, std::string& error) {
  return Lexer(src).run(errorPos, error);
}

}  // namespace quorin::filter
