#pragma once
// Turns a statement in the legacy dialects (Jet and SQL Server, as the configuration tables and
// the templates write them) into SQLite text with the same meaning. One tokenizer; the few
// syntax forms SQLite cannot parse are rewritten, everything else is served by SQL functions
// registered on the connection (legacy_functions.h).
#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

struct ProcedureParam {
  QString name;          // with its "@", e.g. "@XXXX"
  QString dataType;      // "int", "varchar", "datetime", "money", ...
  int ordinal = 0;       // 1-based position
  int maxLength = 0;     // character_maximum_length, 0 when not a text
  int precision = 0;
  int scale = 0;
  QString mode;          // "IN", "INOUT" or "OUT"
};

struct ProcedureDef {
  QString name;                        // e.g. "GetXXXX;1" or "fn_stock"
  bool isFunction = false;             // a table-valued function (called in FROM)
  std::vector<ProcedureParam> params;  // in ordinal order
  QString body;                        // SQLite SQL using the parameters as @name
};

// What the translator needs to know about the database's procedures and functions.
class ProcedureLookup {
 public:
  virtual ~ProcedureLookup() = default;
  // Case-insensitive; a trailing ";1" is optional. nullptr when unknown.
  virtual const ProcedureDef* findProcedure(const QString& name) const = 0;
};

struct TranslatedStatement {
  enum class Kind { Plain, Exec, SelectInto };
  Kind kind = Kind::Plain;
  std::string sql;                 // Plain: the statement; SelectInto: the SELECT without INTO
  std::string target;              // SelectInto: the new table's name
  QString procedure;               // Exec: the procedure's name as written
  std::vector<std::string> args;   // Exec: positional argument expressions (SQLite text)
  std::vector<std::pair<QString, std::string>> namedArgs;  // Exec: "@p = value" forms
};

// Throws DbError for text that is not one statement (a second statement after ";") or that
// cannot be tokenized (an unterminated quote).
TranslatedStatement translateSql(std::string_view legacy, const ProcedureLookup* procedures);

}  // namespace quorin
