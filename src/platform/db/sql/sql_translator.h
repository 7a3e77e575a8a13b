#pragma once
// Turns a statement in the legacy dialects (Jet and SQL Server, as the configuration tables and
// the templates write them) into SQLite or PostgreSQL text with the same meaning. One tokenizer
// and one statement tree for both. On SQLite the few syntax forms it cannot parse are
// rewritten and everything else is served by SQL functions registered on the connection
// (legacy_functions.h); on PostgreSQL the legacy functions are SQL functions installed in the
// database by db/postgres/support.sql, and texts are citext so they compare without regard
// to case.
#include <QString>
#include <cstdint>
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

// The database a statement is written for.
enum class SqlDialect : uint8_t { SQLite, PostgreSQL };

// What the text to translate is: a statement of the legacy dialects (as the program and its
// configuration send them: "/" divides as reals), or SQLite text as the schema scripts and
// the catalogue's bodies are written ("/" of two whole numbers is a whole number, as on
// PostgreSQL). For SQLite, native text runs as it stands.
enum class SqlSource : uint8_t { Legacy, Native };

struct TranslatedStatement {
  enum class Kind { Plain, Exec, SelectInto };
  Kind kind = Kind::Plain;
  std::string sql;                 // Plain: the statement; SelectInto: the SELECT without INTO
  std::string target;              // SelectInto: the new table's name
  QString procedure;               // Exec: the procedure's name as written
  std::vector<std::string> args;   // Exec: positional argument expressions (SQLite text)
  std::vector<std::pair<QString, std::string>> namedArgs;  // Exec: "@p = value" forms
  // PostgreSQL: the names (as written, without ":" or "@") of the parameters $1, $2, …, in
  // order; one name may stand for several. A "?" has an empty name and takes the next
  // positional value. Empty for SQLite, which binds the names as written.
  std::vector<std::string> paramNames;
  // PostgreSQL: statements to run right after this one, in order (the trigger that turns a
  // NULL into a column's default after a create table; the trigger of a trigger function).
  std::vector<std::string> after;
};

// Throws DbError for text that is not one statement (a second statement after ";") or that
// cannot be tokenized (an unterminated quote).
TranslatedStatement translateSql(std::string_view legacy, const ProcedureLookup* procedures,
                                 SqlDialect dialect = SqlDialect::SQLite, SqlSource source = SqlSource::Legacy);

// PostgreSQL: "select … into T" as the one statement that makes T ("CREATE TABLE t AS …").
std::string createTableAs(const TranslatedStatement& selectInto);

}  // namespace quorin
