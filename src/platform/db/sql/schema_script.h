#pragma once
// Schema scripts (db/schema.sql, db/demo/*.sql, test fixtures) are written for SQLite: COLLATE
// NOCASE, AUTOINCREMENT, NOT NULL ON CONFLICT REPLACE, INSERT OR IGNORE, views with INSTEAD OF
// triggers. This turns such a script into the statements that build the same database on
// either backend: SQLite takes it as it stands; PostgreSQL gets every statement rewritten by the
// dialect layer (types, citext texts, identity columns, triggers as PL/pgSQL functions), after
// the support script that installs citext and the legacy functions.
#include "platform/db/sql/sql_translator.h"

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

// The statements of a script, split at the ";" between them; a trigger's BEGIN … END stays
// one statement. Comments are dropped. DbError for an unterminated quote or comment-less junk
// the tokenizer refuses.
std::vector<std::string> splitSqlScript(std::string_view script);

// The statements, in order, that apply the script to a database of the dialect.
// SQLite: the script's own statements. PostgreSQL: each rewritten, followed by what it needs
// (the trigger that writes a column's default where a NULL arrives, a trigger's function).
std::vector<std::string> schemaStatements(std::string_view script, SqlDialect dialect);
std::vector<std::string> schemaStatements(const QString& script, SqlDialect dialect);

// db/postgres/support.sql: citext and the legacy functions; runs before any schema script on a
// new server database (it may run again).
QString postgresSupportScript();

}  // namespace quorin
