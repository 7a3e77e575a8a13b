/*
 * Loads the database's procedure and function definitions into a hash keyed by keyOf, then
 * attaches each parameter row to its entry in the order the query returns them, by procedure and
 * then ordinal position. findProcedure looks names up through the same key, so "[dbo.Name;1]" and
 * "name" reach one entry. load clears the hash first, so a pointer from findProcedure does not
 * outlive the next load.
 */
#include "platform/db/procedure_catalog.h"

#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {


QString ProcedureCatalog::keyOf(const QString& name) {
  // Example: "[dbo.MyProc;1]" loses its brackets, then ";1", then "dbo.", and gives "myproc";
  // "proc;" keeps its semicolon because no digits follow it.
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

void ProcedureCatalog::load(Connection& conn) {
  byName_.clear();
  if (!conn.tableExists(QStringLiteral("_sysprocedure"))) return;
  RecordSet rows;
  conn.prepareNative("select procname, prockind, body from _sysprocedure").loadInto(rows);
  for (int r = 0; r < rows.recordCount(); ++r) {
    ProcedureDef def;
    def.name = rows.text(r, 0);
    def.isFunction = rows.text(r, 1).trimmed().compare(QLatin1String("F"), Qt::CaseInsensitive) == 0;
    def.body = rows.text(r, 2);
    // A second row with the same key replaces the first.
    byName_.insert(keyOf(def.name), def);
  }
  if (!conn.tableExists(QStringLiteral("_sysprocparam"))) return;
  RecordSet params;
  conn.prepareNative(
          "select procname, parameter_name, data_type, ordinal_position, character_maximum_length, "
          "numeric_precision, numeric_scale, parameter_mode from _sysprocparam order by procname, ordinal_position")
      .loadInto(params);
  for (int r = 0; r < params.recordCount(); ++r) {
    auto it = byName_.find(keyOf(params.text(r, 0)));
    // Parameter rows of procedures not found in _sysprocedure are dropped.
    if (it == byName_.end()) continue;
    ProcedureParam p;
    p.name = params.text(r, 1);
    p.dataType = params.text(r, 2);
    p.ordinal = params.text(r, 3).toInt();
    p.maxLength = params.text(r, 4).toInt();
    p.precision = params.text(r, 5).toInt();
    p.scale = params.text(r, 6).toInt();
    p.mode = params.text(r, 7).trimmed().toUpper();
    it->params.push_back(p);
  }
}

const ProcedureDef* ProcedureCatalog::findProcedure(const QString& name) const {
  auto it = byName_.constFind(keyOf(name));
  return it == byName_.constEnd() ? nullptr : &it.value();
}

}  // namespace quorin
