#include "platform/db/sql/sql_operator_chain.h"

namespace quorin::sql {

namespace {
bool isWordChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x80 || u == '_' || (u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z');
}
// Written pieces can end and start with letters where the source had a quote or a bracket
// between them ("(…)where" after an alias was added): keep such words apart.
bool needsBlank(const std::string& before, std::string_view text) {
  return !before.empty() && !text.empty() && isWordChar(before.back()) && isWordChar(text.front());
}
}  // namespace

void OperatorChain::append(Term& t, std::string_view text, bool space) {
  if (t.text.empty())
    t.space = space;
  else if (space || needsBlank(t.text, text))
    t.text += ' ';
  t.text += text;
}

void OperatorChain::put(std::string_view text, bool space) {
  if ((space && !out_.empty()) || needsBlank(out_, text)) out_ += ' ';
  out_ += text;
}

void OperatorChain::value(std::string_view text, bool space, bool numeric) {
  // Two values side by side: the second is an alias ("select a+b total"), so the expression
  // before it is complete.
  if (term_.afterValue) flush();
  append(term_, text, space);
  ++term_.values;
  if (!numeric) term_.allNumeric = false;
  term_.afterValue = true;
}

void OperatorChain::tight(std::string_view op, bool space, Tight kind) {
  if (kind == Tight::Arithmetic && term_.afterValue) term_.arithmetic = true;
  if (kind == Tight::Other) term_.other = true;
  append(term_, op, space);
  term_.afterValue = false;
}

void OperatorChain::suffix(std::string_view text) {
  term_.text += text;
  term_.other = true;
}

void OperatorChain::additive(char op, bool space) {
  if (native_) {
    tight(op == '-' ? "-" : "+", space, term_.afterValue ? Tight::Arithmetic : Tight::Unary);
    return;
  }
  if (!term_.afterValue) {  // a sign: part of the operand
    tight(op == '-' ? "-" : "+", space, Tight::Unary);
    return;
  }
  pushTerm();
  pendingOp_ = op;
}

void OperatorChain::ampersand(bool space) {
  if (!term_.afterValue || native_) {  // nothing to join on its left: leave it to SQLite to refuse
    tight("&", space, Tight::Other);
    return;
  }
  pushTerm();
  concat_.push_back(foldAdditive());
}

void OperatorChain::boundary(std::string_view text, bool space) {
  flush();
  ++boundaries_;
  put(text, space);
}

void OperatorChain::finish() { flush(); }

void OperatorChain::pushTerm() {
  operands_.push_back({pendingOp_, std::move(term_)});
  term_ = Term();
  pendingOp_ = 0;
}

// Left to right, as SQL associates: a+b-c is (a+b)-c.
OperatorChain::Piece OperatorChain::foldAdditive() {
  Piece acc;
  if (operands_.empty()) return acc;
  acc.text = std::move(operands_[0].term.text);
  acc.space = operands_[0].term.space;
  acc.numeric = operands_[0].term.numeric();
  for (size_t i = 1; i < operands_.size(); ++i) {
    Term& t = operands_[i].term;
    const char op = operands_[i].op;
    if (acc.numeric && t.numeric()) {
      acc.text += op == '+' ? " + " : " - ";
      acc.text += t.text;
    } else {
      acc.text = (op == '+' ? "qplus(" : "qminus(") + acc.text + ", " + t.text + ")";
      acc.numeric = false;
      acc.joined = op == '+';
    }
  }
  operands_.clear();
  return acc;
}

void OperatorChain::flush() {
  if (term_.text.empty() && operands_.empty() && concat_.empty()) return;
  pushTerm();
  Piece p = foldAdditive();
  if (!concat_.empty()) {
    concat_.push_back(std::move(p));
    p = Piece();
    p.space = concat_[0].space;
    p.text = "qconcat(";
    for (size_t i = 0; i < concat_.size(); ++i) {
      if (i) p.text += ", ";
      p.text += postgres_ ? "(" + concat_[i].text + ")::text" : concat_[i].text;
    }
    p.text += ')';
    p.joined = true;
    concat_.clear();
  }
  // A joined text compares without regard to case, like the texts it was made of.
  if (p.joined && !postgres_) p.text += " COLLATE NOCASE";
  put(p.text, p.space);
  ++pieces_;
  lastNumeric_ = p.numeric;
}

}  // namespace quorin::sql
