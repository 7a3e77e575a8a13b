#pragma once
// SQL functions and collations that let SQLite evaluate the legacy dialects unchanged in
// meaning: iif, isnull, now, getdate, len, left, right, mid, instr (ignoring case), ucase,
// lcase, the "+" of the legacy engines (qplus: texts concatenate, numbers add), date parts...
struct sqlite3;

namespace quorin {
void registerLegacyFunctions(sqlite3* db);
}  // namespace quorin
