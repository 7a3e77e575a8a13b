#pragma once
// Writes a statement tree of the legacy dialects as SQLite text: date literals, [names],
// legacy function calls, the "+", "-" and "&" of the legacy engines (sql_operator_chain.h),
// TOP n, table hints, table-valued functions of the procedure catalogue and derived tables
// without an alias. Statement-level forms (exec, select … into) are sorted out by the
// translator before it hands the remaining nodes to this writer.
#include "platform/db/sql/sql_translator.h"
#include "platform/db/sql/sql_tree.h"

#include <string>

namespace quorin::sql {

class OperatorChain;

class Writer {
 public:
  explicit Writer(const ProcedureLookup* procedures) : procs_(procedures) {}

  // One clause or expression list (a statement, a group's content, an argument).
  std::string write(NodeRange r);
  // In create/alter table statements: the column definitions of this group, or the single
  // column definition starting at this node, get text columns COLLATE NOCASE.
  void markColumnDefinitions(const Node* n) { columnDefs_ = n; }
  void setCreating(bool creating) { creating_ = creating; }

 private:
  struct FromState {
    bool inFrom = false;    // inside a FROM clause (until WHERE, GROUP, ...)
    bool atSource = false;  // the next piece is a table source (after FROM, JOIN or ",")
  };

  bool writeLevel(NodeRange r, std::string& out, bool startsAtSource = false);
  // The result columns of a SELECT starting at n; returns the node that ends them.
  const Node* writeSelectList(const Node* n, const Node* end, OperatorChain& chain);
  // Writes the name or call starting at n (advancing n past it); numeric tells whether the
  // result is plainly a number.
  std::string writeNameOrCall(const Node*& n, const Node* end, const FromState& from, bool& numeric);
  std::string writeCall(std::string_view name, const Node& args, bool& numeric);
  // textual: set when the result is a text (it then compares without regard to case).
  std::string writeCallText(std::string_view name, const Node& args, bool& numeric, bool& textual);
  std::string writeTableFunction(const ProcedureDef& def, const Node& args);
  std::string writeGroup(const Node& g, bool& numeric, bool atSource = false);
  std::string writeColumnDefinition(NodeRange r);
  std::string writeArgs(const std::vector<NodeRange>& args, size_t from);
  std::string freshAlias();

  const ProcedureLookup* procs_;
  const Node* columnDefs_ = nullptr;
  bool creating_ = false;
  int aliases_ = 0;
};

// True for words that end an operand (select, from, and, like, ...): never a column.
bool isClauseKeyword(const Token& t);

}  // namespace quorin::sql
