// Filters of in-memory datasets. The text is parsed once into a small tree, constant parts
// are folded, and the tree is laid out as a flat program of comparisons and jumps that runs
// over the cells of a row with one accumulator: "a or b" is "a; jump to the end if true; b".
// Nothing in the per-row path builds a QString or a QVariant; constant texts are folded to
// lower case once, so a text comparison folds only the row's side.
//
// A comparison with a null cell is false (only "is null" sees nulls); "not" simply inverts.
#include "platform/db/datasets/filter_expression.h"

#include "platform/db/cell_text.h"
#include "platform/db/db_error.h"
#include "platform/db/datasets/filter_lexer.h"

#include <string>
#include <vector>

namespace quorin {

namespace {

using celltext::foldAscii;
using filter::Tok;
using filter::Token;
using filter::tokenizeFilter;

// Which outcomes of a three-way comparison satisfy an operator: bit 0 "less", bit 1
// "equal", bit 2 "greater".
enum : uint8_t { kLess = 1, kEqual = 2, kGreater = 4 };
constexpr uint8_t kNotEqual = kLess | kGreater;

inline bool holds(uint8_t mask, int order) { return (mask >> (order + 1)) & 1; }
inline int sign(int r) { return (r > 0) - (r < 0); }
// The same operator with its two sides swapped ("2 < x" is "x > 2").
uint8_t mirrored(uint8_t mask) {
  return uint8_t((mask & kEqual) | ((mask & kLess) ? kGreater : 0) | ((mask & kGreater) ? kLess : 0));
}

// ----- the tree -----

struct Operand {
  bool isField = false;
  int field = -1;
  Cell value;  // constants: texts point into the expression's own arena
};

struct Node {
  enum Kind { True, False, Compare, Like, IsNull, And, Or, Not } kind = True;
  Operand left, right;
  uint8_t mask = kEqual;  // Compare
  bool negate = false;    // Like, IsNull
  std::vector<int> children;
};

// ----- the program -----

enum class Code : uint8_t {
  SetTrue,
  SetFalse,
  CompareConst,   // row[field] against value (and its numeric reading, number)
  CompareFields,  // row[field] against row[arg]
  Prefix,         // row[field] begins with the folded text value
  Like,           // row[field] matches pattern arg
  IsNull,
  Not,
  JumpIfTrue,     // to arg
  JumpIfFalse,
};

struct Instr {
  Instr() = default;
  explicit Instr(Code c) : code(c) {}
  Code code = Code::SetFalse;
  uint8_t mask = 0;
  bool negate = false;
  uint32_t field = 0;
  uint32_t arg = 0;
  Cell value;   // constant; a text is folded to lower case
  Cell number;  // the constant read as a number, null when it is none
};

// "like" with % (any run of characters) and _ (one character, UTF-8 aware); the pattern is
// already folded. The classic single-backtrack match: linear for patterns without %.
bool likeMatches(std::string_view text, std::string_view pat) {
  auto nextChar = [&text](size_t t) {
    ++t;
    while (t < text.size() && (static_cast<unsigned char>(text[t]) & 0xC0) == 0x80) ++t;
    return t;
  };
  size_t t = 0, p = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pat.size() && pat[p] == '%') {
      starP = ++p;
      starT = t;
    } else if (p < pat.size() && pat[p] == '_') {
      t = nextChar(t);
      ++p;
    } else if (p < pat.size() && foldAscii(static_cast<unsigned char>(text[t])) == static_cast<unsigned char>(pat[p])) {
      ++t;
      ++p;
    } else if (starP != std::string_view::npos) {
      p = starP;
      starT = nextChar(starT);
      t = starT;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '%') ++p;
  return p == pat.size();
}

// The order of a row's cell against a constant; the cell is not null.
inline int orderAgainstConst(const Cell& c, const Instr& in) {
  switch (c.kind) {
    case Cell::Int:
      if (in.number.kind == Cell::Int) return (c.i > in.number.i) - (c.i < in.number.i);
      [[fallthrough]];
    case Cell::Real:
      if (in.number.kind != Cell::Null) return celltext::compareNumbers(c, in.number);
      return sign(compareCells(c, in.value));
    case Cell::Text:
      if (in.value.kind == Cell::Text) return celltext::compareNoCaseFolded(c.textView(), in.value.textView());
      return sign(compareCells(c, in.value));
    case Cell::Null: break;
  }
  return 0;
}

class CompiledFilter final : public FilterExpression {
 public:
  bool matches(const Cell* row) const override {
    const Instr* code = code_.data();
    const size_t n = code_.size();
    bool acc = true;  // an empty program lets every row through
    size_t pc = 0;
    while (pc < n) {
      const Instr& in = code[pc];
      switch (in.code) {
        case Code::SetTrue: acc = true; break;
        case Code::SetFalse: acc = false; break;
        case Code::CompareConst: {
          const Cell& c = row[in.field];
          acc = c.kind != Cell::Null && holds(in.mask, orderAgainstConst(c, in));
          break;
        }
        case Code::CompareFields: {
          const Cell& a = row[in.field];
          const Cell& b = row[in.arg];
          acc = a.kind != Cell::Null && b.kind != Cell::Null && holds(in.mask, sign(compareCells(a, b)));
          break;
        }
        case Code::Prefix: {
          const Cell& c = row[in.field];
          if (c.kind == Cell::Null) {
            acc = false;
          } else if (c.kind == Cell::Text) {
            acc = celltext::startsWithNoCaseFolded(c.textView(), in.value.textView()) != in.negate;
          } else {
            acc = celltext::startsWithNoCaseFolded(celltext::cellUtf8(c), in.value.textView()) != in.negate;
          }
          break;
        }
        case Code::Like: {
          const Cell& c = row[in.field];
          if (c.kind == Cell::Null) {
            acc = false;
          } else if (c.kind == Cell::Text) {
            acc = likeMatches(c.textView(), patterns_[in.arg]) != in.negate;
          } else {
            acc = likeMatches(celltext::cellUtf8(c), patterns_[in.arg]) != in.negate;
          }
          break;
        }
        case Code::IsNull: acc = (row[in.field].kind == Cell::Null) != in.negate; break;
        case Code::Not: acc = !acc; break;
        case Code::JumpIfTrue:
          if (acc) {
            pc = in.arg;
            continue;
          }
          break;
        case Code::JumpIfFalse:
          if (!acc) {
            pc = in.arg;
            continue;
          }
          break;
      }
      ++pc;
    }
    return acc;
  }

  std::vector<Instr> code_;
  std::vector<std::string> patterns_;
  TextArena texts_;  // constant texts the program points to
};

// ----- parser and code generator -----

class Compiler {
 public:
  Compiler(const QString& text, const std::vector<FieldDef>& fields, CompiledFilter& out)
      : text_(text), src_(text.toStdString()), fields_(fields), out_(out) {}

  void run() {
    size_t errorPos = 0;
    std::string error;
    tokens_ = tokenizeFilter(src_, errorPos, error);
    if (!error.empty()) syntaxError(errorPos, QString::fromStdString(error));
    if (tokens_.size() == 1) return;  // a blank filter lets every row through
    const int root = parseOr();
    if (peek().kind != Tok::End) syntaxError(peek().pos, QStringLiteral("此处应为 and、or 或条件结尾"));
    generate(root);
  }

 private:
  // ----- parsing -----
  const Token& peek() const { return tokens_[next_]; }
  const Token& take() { return tokens_[next_ < tokens_.size() - 1 ? next_++ : next_]; }

  [[noreturn]] void syntaxError(size_t bytePos, const QString& what) const {
    const qsizetype charPos = QString::fromUtf8(src_.data(), qsizetype(bytePos)).size() + 1;
    throw DbError(QStringLiteral("过滤条件第 %1 个字符处有语法错误（%2）: %3").arg(charPos).arg(what, text_));
  }

  int add(Node n) {
    nodes_.push_back(std::move(n));
    return int(nodes_.size()) - 1;
  }
  int constant(bool v) {
    Node n;
    n.kind = v ? Node::True : Node::False;
    return add(std::move(n));
  }

  // or/and chains become one node with all their terms, folding constant terms away.
  int parseChain(Tok joiner, Node::Kind kind, int (Compiler::*term)()) {
    std::vector<int> terms{(this->*term)()};
    while (peek().kind == joiner) {
      take();
      terms.push_back((this->*term)());
    }
    if (terms.size() == 1) return terms.front();
    // In an "or" a true term decides, in an "and" a false one.
    const Node::Kind decisive = kind == Node::Or ? Node::True : Node::False;
    Node chain;
    chain.kind = kind;
    for (int t : terms) {
      if (nodes_[size_t(t)].kind == decisive) return constant(decisive == Node::True);
      if (nodes_[size_t(t)].kind == Node::True || nodes_[size_t(t)].kind == Node::False) continue;  // neutral
      chain.children.push_back(t);
    }
    if (chain.children.empty()) return constant(decisive != Node::True);
    if (chain.children.size() == 1) return chain.children.front();
    return add(std::move(chain));
  }
  int parseOr() { return parseChain(Tok::Or, Node::Or, &Compiler::parseAnd); }
  int parseAnd() { return parseChain(Tok::And, Node::And, &Compiler::parseNot); }

  // Parentheses and "not" nest by recursion: deeper than any filter a person or the program
  // writes is refused before it could exhaust the stack.
  static constexpr int kMaxDepth = 200;
  struct Nesting {
    Compiler& c;
    explicit Nesting(Compiler& compiler) : c(compiler) {
      if (++c.depth_ > kMaxDepth) c.syntaxError(c.peek().pos, QStringLiteral("括号或 not 嵌套太深"));
    }
    ~Nesting() { --c.depth_; }
  };

  int parseNot() {
    if (peek().kind != Tok::Not) return parsePrimary();
    take();
    Nesting nesting(*this);
    const int inner = parseNot();
    Node& in = nodes_[size_t(inner)];
    if (in.kind == Node::True || in.kind == Node::False) return constant(in.kind == Node::False);
    Node n;
    n.kind = Node::Not;
    n.children.push_back(inner);
    return add(std::move(n));
  }

  int parsePrimary() {
    if (peek().kind == Tok::LParen) {
      take();
      Nesting nesting(*this);
      const int inner = parseOr();
      if (peek().kind != Tok::RParen) syntaxError(peek().pos, QStringLiteral("缺少右括号 ')'"));
      take();
      return inner;
    }
    return parseComparison();
  }

  Operand parseOperand() {
    const Token& t = take();
    Operand o;
    switch (t.kind) {
      case Tok::Name: {
        o.isField = true;
        o.field = fieldIndex(t.text);
        if (o.field < 0)
          throw DbError(QStringLiteral("过滤条件中找不到字段 '%1': %2").arg(QString::fromStdString(t.text), text_));
        return o;
      }
      case Tok::Number: o.value = numberConstant(t); return o;
      case Tok::Minus: {
        const Token& num = take();
        if (num.kind != Tok::Number) syntaxError(num.pos, QStringLiteral("'-' 后面应为数字"));
        o.value = numberConstant(num);
        if (o.value.kind == Cell::Int) o.value.i = -o.value.i;
        else o.value.d = -o.value.d;
        return o;
      }
      case Tok::Text: o.value = Cell::text(out_.texts_.store(t.text), uint32_t(t.text.size())); return o;
      case Tok::Null: return o;  // a null constant
      default: syntaxError(t.pos, QStringLiteral("此处应为字段名、数字或带引号的文字"));
    }
  }

  Cell numberConstant(const Token& t) {
    const Cell c = celltext::numberCell(t.text);
    if (c.isNull()) syntaxError(t.pos, QStringLiteral("数字格式不对"));
    return c;
  }

  int fieldIndex(const std::string& utf8Name) const {
    const QString name = QString::fromUtf8(utf8Name.data(), qsizetype(utf8Name.size()));
    for (size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
  }

  int parseComparison() {
    const Operand left = parseOperand();
    const Token& t = peek();
    Node n;
    n.left = left;
    if (t.kind == Tok::Is) {
      take();
      if (peek().kind == Tok::Not) {
        take();
        n.negate = true;
      }
      if (peek().kind != Tok::Null) syntaxError(peek().pos, QStringLiteral("此处应为 null"));
      take();
      if (!left.isField) return constant(left.value.isNull() != n.negate);
      n.kind = Node::IsNull;
      return add(std::move(n));
    }
    if (t.kind == Tok::Not || t.kind == Tok::Like) {
      if (take().kind == Tok::Not) {
        n.negate = true;
        if (peek().kind != Tok::Like) syntaxError(peek().pos, QStringLiteral("此处应为 like"));
        take();
      }
      const size_t patternPos = peek().pos;
      n.right = parseOperand();
      if (n.right.isField) syntaxError(patternPos, QStringLiteral("like 的模式必须是带引号的文字"));
      n.kind = Node::Like;
      if (!left.isField) {
        if (left.value.isNull() || n.right.value.isNull()) return constant(false);
        const std::string pattern = celltext::foldedCopy(celltext::cellUtf8(n.right.value));
        return constant(likeMatches(celltext::cellUtf8(left.value), pattern) != n.negate);
      }
      return add(std::move(n));
    }
    if (t.kind != Tok::Op) syntaxError(t.pos, QStringLiteral("此处应为比较运算符"));
    n.mask = operatorMask(take());
    n.right = parseOperand();
    n.kind = Node::Compare;
    if (!n.left.isField && n.right.isField) {
      std::swap(n.left, n.right);
      n.mask = mirrored(n.mask);
    }
    if (!n.left.isField) return constant(constantCompare(n));
    if (!n.right.isField && n.right.value.isNull()) return constant(false);
    return add(std::move(n));
  }

  uint8_t operatorMask(const Token& t) const {
    if (t.text == "=") return kEqual;
    if (t.text == "<>") return kNotEqual;
    if (t.text == "<") return kLess;
    if (t.text == "<=") return kLess | kEqual;
    if (t.text == ">") return kGreater;
    if (t.text == ">=") return kGreater | kEqual;
    syntaxError(t.pos, QStringLiteral("未知的运算符 '%1'").arg(QString::fromStdString(t.text)));
  }

  static bool isPrefixPattern(const Cell& v, uint8_t mask) {
    return (mask == kEqual || mask == kNotEqual) && v.kind == Cell::Text && v.len > 0 && v.s[v.len - 1] == '*';
  }

  bool constantCompare(const Node& n) const {
    const Cell& a = n.left.value;
    const Cell& b = n.right.value;
    if (a.isNull() || b.isNull()) return false;
    for (auto [text, pattern] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
      if (isPrefixPattern(*pattern, n.mask)) {
        const std::string prefix = celltext::foldedCopy(pattern->textView().substr(0, pattern->len - 1));
        return celltext::startsWithNoCaseFolded(celltext::cellUtf8(*text), prefix) == (n.mask == kEqual);
      }
    }
    return holds(n.mask, sign(compareCells(a, b)));
  }

  // ----- code generation -----
  size_t emitInstr(Instr in) {
    out_.code_.push_back(in);
    return out_.code_.size() - 1;
  }

  Cell foldedText(std::string_view s) {
    const std::string folded = celltext::foldedCopy(s);
    return Cell::text(out_.texts_.store(folded), uint32_t(folded.size()));
  }

  void emitCompare(const Node& n) {
    Instr in;
    in.field = uint32_t(n.left.field);
    in.mask = n.mask;
    if (n.right.isField) {
      in.code = Code::CompareFields;
      in.arg = uint32_t(n.right.field);
      emitInstr(in);
      return;
    }
    Cell v = n.right.value;
    if (isPrefixPattern(v, n.mask)) {
      in.code = Code::Prefix;
      in.negate = n.mask == kNotEqual;
      in.value = foldedText(v.textView().substr(0, v.len - 1));
      emitInstr(in);
      return;
    }
    in.code = Code::CompareConst;
    if (v.kind == Cell::Text) {
      // A date written loosely ("2024-1-5") compares with the stored ISO text.
      if (fields_[size_t(n.left.field)].type == FieldType::DateTime) {
        const QDateTime dt = parseDateTime(QString::fromUtf8(v.s, qsizetype(v.len)));
        if (dt.isValid()) {
          const QByteArray iso = isoDateTime(dt).toUtf8();
          v = Cell::text(out_.texts_.store(iso.constData(), size_t(iso.size())), uint32_t(iso.size()));
        }
      }
      in.value = foldedText(v.textView());
      in.number = celltext::numberCell(v.textView());
    } else {
      in.value = v;
      in.number = v;
    }
    emitInstr(in);
  }

  void emitLike(const Node& n) {
    Instr in;
    in.field = uint32_t(n.left.field);
    in.negate = n.negate;
    const std::string pattern = celltext::foldedCopy(celltext::cellUtf8(n.right.value));
    // "abc%" is a plain prefix test, the common case of look-ups and tree codes.
    const size_t wild = pattern.find_first_of("%_");
    if (wild != std::string::npos && wild + 1 == pattern.size() && pattern[wild] == '%') {
      in.code = Code::Prefix;
      in.value = foldedText(std::string_view(pattern).substr(0, wild));
    } else {
      in.code = Code::Like;
      in.arg = uint32_t(out_.patterns_.size());
      out_.patterns_.push_back(pattern);
    }
    emitInstr(in);
  }

  void generate(int index) {
    const Node& n = nodes_[size_t(index)];
    switch (n.kind) {
      case Node::True: emitInstr(Instr(Code::SetTrue)); break;
      case Node::False: emitInstr(Instr(Code::SetFalse)); break;
      case Node::Compare: emitCompare(n); break;
      case Node::Like: emitLike(n); break;
      case Node::IsNull: {
        Instr in;
        in.code = Code::IsNull;
        in.field = uint32_t(n.left.field);
        in.negate = n.negate;
        emitInstr(in);
        break;
      }
      case Node::Not:
        generate(n.children.front());
        emitInstr(Instr(Code::Not));
        break;
      case Node::And:
      case Node::Or: {
        // Each term but the last leaves early when it decides the chain.
        const Code leave = n.kind == Node::Or ? Code::JumpIfTrue : Code::JumpIfFalse;
        std::vector<size_t> jumps;
        for (size_t k = 0; k < n.children.size(); ++k) {
          generate(n.children[k]);
          if (k + 1 < n.children.size()) jumps.push_back(emitInstr(Instr(leave)));
        }
        for (size_t j : jumps) out_.code_[j].arg = uint32_t(out_.code_.size());
        break;
      }
    }
  }

  const QString& text_;
  std::string src_;
  const std::vector<FieldDef>& fields_;
  CompiledFilter& out_;
  std::vector<Token> tokens_;
  size_t next_ = 0;
  int depth_ = 0;
  std::vector<Node> nodes_;
};

}  // namespace

std::unique_ptr<FilterExpression> FilterExpression::compile(const QString& text, const std::vector<FieldDef>& fields) {
  auto filter = std::make_unique<CompiledFilter>();
  Compiler(text, fields, *filter).run();
  return filter;
}

}  // namespace quorin
