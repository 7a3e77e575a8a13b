#include "platform/db/procedure_catalog.h"

#include <sqlite3.h>

namespace quorin {

namespace {
QString columnText(sqlite3_stmt* st, int i) {
  const unsigned char* t = sqlite3_column_text(st, i);
  return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
}

bool tableExists(sqlite3* db, const char* name) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "select 1 from sqlite_master where type='table' and name=?1 collate nocase", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
  bool found = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  return found;
}
}  // namespace

QString ProcedureCatalog::keyOf(const QString& name) {
  QString n = name.trimmed();
  if (n.startsWith(u'[') && n.endsWith(u']')) n = n.mid(1, n.size() - 2);
  int semi = n.lastIndexOf(u';');
  if (semi > 0) {
    bool digits = semi + 1 < n.size();
    for (int i = semi + 1; i < n.size(); ++i) digits = digits && n[i].isDigit();
    if (digits) n.truncate(semi);
  }
  // "dbo.name" and "name" are one procedure: the database has a single owner.
  if (n.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive)) n = n.mid(4);
  return n.toLower();
}

void ProcedureCatalog::load(sqlite3* db) {
  byName_.clear();
  if (!tableExists(db, "_sysprocedure")) return;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "select procname, prockind, body from _sysprocedure", -1, &st, nullptr) != SQLITE_OK) return;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ProcedureDef def;
    def.name = columnText(st, 0);
    def.isFunction = columnText(st, 1).trimmed().compare(QLatin1String("F"), Qt::CaseInsensitive) == 0;
    def.body = columnText(st, 2);
    byName_.insert(keyOf(def.name), def);
  }
  sqlite3_finalize(st);
  if (!tableExists(db, "_sysprocparam")) return;
  const char* sql =
      "select procname, parameter_name, data_type, ordinal_position, character_maximum_length, "
      "numeric_precision, numeric_scale, parameter_mode from _sysprocparam order by procname, ordinal_position";
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return;
  while (sqlite3_step(st) == SQLITE_ROW) {
    auto it = byName_.find(keyOf(columnText(st, 0)));
    if (it == byName_.end()) continue;
    ProcedureParam p;
    p.name = columnText(st, 1);
    p.dataType = columnText(st, 2);
    p.ordinal = sqlite3_column_int(st, 3);
    p.maxLength = sqlite3_column_int(st, 4);
    p.precision = sqlite3_column_int(st, 5);
    p.scale = sqlite3_column_int(st, 6);
    p.mode = columnText(st, 7).trimmed().toUpper();
    it->params.push_back(p);
  }
  sqlite3_finalize(st);
}

const ProcedureDef* ProcedureCatalog::findProcedure(const QString& name) const {
  auto it = byName_.constFind(keyOf(name));
  return it == byName_.constEnd() ? nullptr : &it.value();
}

}  // namespace quorin
