#pragma once
// Writes a statement tree of the legacy dialects as SQLite or PostgreSQL text: date literals, [names],
// legacy function calls, the "+", "-" and "&" of the legacy engines (sql_operator_chain.h),
// TOP n, table hints, table-valued functions of the procedure catalogue and derived tables
// without an alias. Statement-level forms (exec, select … into) are sorted out by the
// translator before it hands the remaining nodes to this writer.
#include "platform/db/sql/sql_translator.h"
#include "platform/db/sql/sql_tree.h"

#include <map>
#include <string>
#include <vector>

namespace quorin::sql {

class OperatorChain;

class Writer {
 public:
  explicit Writer(const ProcedureLookup* procedures, SqlDialect dialect = SqlDialect::SQLite,
                  SqlSource source = SqlSource::Legacy)
      : procs_(procedures), dialect_(dialect), source_(source) {}

  // One clause or expression list (a statement, a group's content, an argument).
  std::string write(NodeRange r);
  // In create/alter table statements: the column definitions of this group, or the single
  // column definition starting at this node, get text columns COLLATE NOCASE.
  void markColumnDefinitions(const Node* n) { columnDefs_ = n; }
  void setCreating(bool creating) { creating_ = creating; }
  // In create index statements: the group of indexed columns, ordered as ORDER BY orders.
  void markIndexColumns(const Node* n) { indexColumns_ = n; }

  bool postgres() const { return dialect_ == SqlDialect::PostgreSQL; }
  // PostgreSQL: the columns declared NOT NULL ON CONFLICT REPLACE with their defaults (a NULL
  // written there becomes the default), found while writing a create table.
  const std::vector<std::pair<std::string, std::string>>& nullDefaults() const { return nullDefaults_; }
  // PostgreSQL: the text columns of a create/alter table with the declared type they lose to
  // citext ("varchar(20)"), so readers can still learn the declared size.
  const std::vector<std::pair<std::string, std::string>>& declaredTexts() const { return declaredTexts_; }
  // PostgreSQL, inside a table-valued function's body: "@name" reads this text instead.
  void setBodyParams(std::map<std::string, std::string> params) { bodyParams_ = std::move(params); }
  // PostgreSQL: the parameter names of $1, $2, … written so far.
  const std::vector<std::string>& paramNames() const { return paramNames_; }
  // PostgreSQL: shares the numbering of parameters with another writer of the same statement.
  void shareParams(std::vector<std::string>* names) { sharedParams_ = names; }
  // PostgreSQL: parameters of these names (lower case, with "@") are written with the type the
  // catalogue declares for them ($1::bigint): the server cannot tell a bare one's type.
  void setParamTypes(const std::vector<ProcedureParam>& params);
  // A name as the database knows it: PostgreSQL keeps unquoted names in lower case, so a
  // [bracketed] or "quoted" name is written in lower case too.
  std::string nameOf(const Token& t) const;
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
  std::string writeColumnDefinitionPostgres(NodeRange r);
  std::string writeCallPostgres(std::string_view name, const Node& args, bool& numeric, bool& textual);
  std::string writeTableFunctionPostgres(const ProcedureDef& def, const Node& args);
  std::string parameter(const Token& t);
  std::string writeArgs(const std::vector<NodeRange>& args, size_t from);
  std::string textArgs(const std::vector<NodeRange>& args, size_t from);
  std::string freshAlias();

  const ProcedureLookup* procs_;
  SqlDialect dialect_ = SqlDialect::SQLite;
  SqlSource source_ = SqlSource::Legacy;
  std::vector<std::pair<std::string, std::string>> nullDefaults_;
  std::vector<std::pair<std::string, std::string>> declaredTexts_;
  std::map<std::string, std::string> bodyParams_;  // lower-case "@name" -> text
  std::vector<std::string> paramNames_;
  std::vector<std::string>* sharedParams_ = nullptr;
  std::map<std::string, std::string> paramTypes_;  // lower-case "@name" -> server type
  const Node* columnDefs_ = nullptr;
  const Node* indexColumns_ = nullptr;
  bool nextLevelOrders_ = false;  // the level writeLevel writes next is a list of ordering terms
  bool creating_ = false;
  int aliases_ = 0;
};

// True for words that end an operand (select, from, and, like, ...): never a column.
bool isClauseKeyword(const Token& t);

}  // namespace quorin::sql
