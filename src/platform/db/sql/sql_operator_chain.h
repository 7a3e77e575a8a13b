#pragma once
// Writes one level of an expression list while watching the operators whose meaning differs
// between the legacy engines and SQLite:
//   a + b   texts concatenate, numbers add        -> qplus(a, b)
//   a - b   dates step back by days               -> qminus(a, b)
//   a & b   Jet concatenation, null as empty text -> qconcat(a, b)
// Where both operands are plainly numbers (literals, products, sums of those) the plain
// operator stays, so arithmetic costs nothing extra.
//
// The caller feeds the pieces of the level in order: values (names, literals, calls, groups),
// operators binding tighter than "+" (* / % || unary signs), the additive operators, and
// boundaries (commas, comparisons, keywords) that end an expression. Operands are exactly the
// pieces between additive operators, so precedence follows SQL's: a+b*c adds a and b*c.
#include <string>
#include <string_view>
#include <vector>

namespace quorin::sql {

class OperatorChain {
 public:
  enum class Tight { Arithmetic, Unary, Other };  // * / %  |  unary - + ~  |  || collate

  // postgres: joined texts need no collation (the joining functions give citext), and the
  // operands of "&" are passed as text.
  // native: SQLite text, whose "+" and "-" only add and subtract and whose "&" is a bitwise
  // and: they stay as written.
  explicit OperatorChain(std::string& out, bool postgres = false, bool native = false)
      : out_(out), postgres_(postgres), native_(native) {}

  // True when the next piece starts an operand (so "*" is a star and "-" a sign).
  bool expectsOperand() const { return !term_.afterValue; }

  void value(std::string_view text, bool space, bool numeric);
  void tight(std::string_view op, bool space, Tight kind);
  // Text written right after the value before ("::citext"); the value stays a value.
  void suffix(std::string_view text);
  void additive(char op, bool space);  // '+' or '-'
  void ampersand(bool space);
  void boundary(std::string_view text, bool space);
  void finish();

  // After finish(): the level was one expression and that expression is plainly a number.
  bool numericResult() const { return pieces_ == 1 && boundaries_ == 0 && lastNumeric_; }

 private:
  struct Term {
    std::string text;
    bool space = false;
    bool afterValue = false;
    bool arithmetic = false;   // holds a binary * / %: the result is a number
    bool other = false;        // holds || or collate: not plainly a number
    bool allNumeric = true;    // every value in it is a number
    int values = 0;
    bool numeric() const { return arithmetic || (values > 0 && allNumeric && !other); }
  };
  struct Operand {
    char op = 0;  // 0 for the first operand
    Term term;
  };
  struct Piece {
    std::string text;
    bool space = false;
    bool numeric = false;
    bool joined = false;  // made by qplus or qconcat: possibly a joined text
  };

  static void append(Term& t, std::string_view text, bool space);
  void put(std::string_view text, bool space);
  void pushTerm();
  Piece foldAdditive();
  void flush();

  std::string& out_;
  bool postgres_ = false;
  bool native_ = false;
  Term term_;
  char pendingOp_ = 0;
  std::vector<Operand> operands_;
  std::vector<Piece> concat_;
  int pieces_ = 0;
  int boundaries_ = 0;
  bool lastNumeric_ = false;
};

}  // namespace quorin::sql
