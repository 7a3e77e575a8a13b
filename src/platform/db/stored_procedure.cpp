/*
 * Runs a catalogue procedure's body statement by statement and hands its output parameters back
 * through a map. runProcedure gathers the arguments under lower-case names and rejects any the
 * procedure does not declare. It then runs each statement the backend splits from the body between
 * beginTrans and commitTrans, binding placeholders from that map. Afterwards it copies output
 * values from the last result. StoredProcedure keeps a procedure name and a value map between
 * calls: setProcedureName must come first, because it fills the map's keys, and execProc replaces
 * the map with what runProcedure returns.
 */
#include "platform/db/stored_procedure.h"

#include "platform/db/db_error.h"
#include "platform/db/connection_backend.h"
#include "platform/db/procedure_catalog.h"

namespace quorin {

namespace {
// Matches "@RETURN_VALUE" with case ignored, whatever the parameter's declared mode.
bool isReturnValue(const ProcedureParam& p) {
  return p.name.compare(QLatin1String("@RETURN_VALUE"), Qt::CaseInsensitive) == 0;
}
}  // namespace

// The body is the database's own text, split by the database's own rules, so texts holding
// ";" are safe. Everything runs inside one savepoint.
QVariantMap runProcedure(Connection& conn, const ProcedureDef& proc, const QVariantMap& args,
                         RecordSet* result) {
  QVariantMap values;
  // Both the parameter names and the argument lookups are lower-cased. An argument keyed in mixed
  // case is therefore not found here and is then rejected by the next check.
  for (const ProcedureParam& p : proc.params) values.insert(p.name.toLower(), args.value(p.name.toLower()));
  for (auto it = args.begin(); it != args.end(); ++it)
    if (!values.contains(it.key())) throw DbError(QStringLiteral("过程 %1 没有参数 %2").arg(proc.name, it.key()));

  RecordSet scratch;
  RecordSet& last = result ? *result : scratch;
  bool produced = false;
  conn.beginTrans();
  try {
    // Each statement is prepared natively from the backend's own split of the body. Placeholders
    // are bound by name, and a name the map lacks reads as an invalid QVariant, which binds null.
    for (const std::string& text : conn.backend()->splitStatements(proc.body.toStdString())) {
      Statement st = conn.prepareNative(text);
      for (int i = 1; i <= st.parameterCount(); ++i) {
        const QString name = st.parameterName(i);
        if (name.isEmpty()) continue;
        // Whatever the placeholder's prefix, it is replaced by "@" and lower-cased to match the
        // map's keys, so ":Qty" and "$qty" both read "@qty".
        st.bindValue(i, values.value(u'@' + name.mid(1).toLower()));
      }
      // Each statement with result columns loads into the same set and replaces what an earlier
      // one left there, so only the last result remains. Statements without columns are stepped to
      // the end for their effect.
      if (st.columnCount() > 0) {
        st.loadInto(last);
        produced = true;
      } else {
        while (st.step()) {
        }
      }
    }
    conn.commitTrans();
  } catch (...) {
    conn.rollbackTrans();
    throw;
  }
  // Output parameters take the first row of the last result, by column name.
  for (const ProcedureParam& p : proc.params) {
    // The mode is compared with case kept, so only "OUT" and "INOUT" in capitals count, besides
    // the return value.
    bool out = p.mode == QLatin1String("OUT") || p.mode == QLatin1String("INOUT") || isReturnValue(p);
    if (!out) continue;
    // With no matching column, the return value falls back to 0 and other outputs keep the value
    // they went in with.
    QVariant v = isReturnValue(p) ? QVariant(0) : values.value(p.name.toLower());
    if (produced && !last.isEmpty()) {
      // The column searched for is the parameter's name without its first character, so "@Total"
      // looks for "Total" in the first row.
      int col = last.fieldIndex(p.name.mid(1));
      if (col >= 0) {
        const Cell& c = last.cell(0, col);
        // A null cell gives an invalid QVariant, not the empty string that cellToVariant makes of
        // null.
        v = c.isNull() ? QVariant() : cellToVariant(c, last.fieldDef(col).type);
      }
    }
    values.insert(p.name.toLower(), v);
  }
  // Only a record set supplied by the caller is touched here; scratch is dropped when the function
  // returns.
  if (produced && result) result->first();
  return values;
}

// The lookup comes first, so an unknown name throws and leaves name_ and values_ as they were. On
// success every declared parameter starts as an invalid QVariant under its lower-case name.
void StoredProcedure::setProcedureName(const QString& name) {
  const ProcedureDef* def = conn_->procedures().findProcedure(name);
  if (!def) throw DbError(QStringLiteral("找不到存储过程: %1").arg(name));
  name_ = name;
  values_.clear();
  for (const ProcedureParam& p : def->params) values_.insert(p.name.toLower(), QVariant());
}

void StoredProcedure::setParam(const QString& name, const QVariant& value) {
  // "Qty", "@qty" and "@QTY" all become "@qty". Names the procedure does not declare are rejected,
  // never added.
  QString key = (name.startsWith(u'@') ? name : u'@' + name).toLower();
  if (!values_.contains(key)) throw DbError(QStringLiteral("过程 %1 没有参数 %2").arg(name_, name));
  values_.insert(key, value);
}

QVariant StoredProcedure::param(const QString& name) const {
  QString key = (name.startsWith(u'@') ? name : u'@' + name).toLower();
  auto it = values_.constFind(key);
  if (it == values_.constEnd()) throw DbError(QStringLiteral("过程 %1 没有参数 %2").arg(name_, name));
  return it.value();
}

// Names keep the catalogue's own spelling and case. The list is empty when no procedure by name_
// is found.
QStringList StoredProcedure::paramNames() const {
  QStringList out;
  if (const ProcedureDef* def = conn_->procedures().findProcedure(name_))
    for (const ProcedureParam& p : def->params) out << p.name;
  return out;
}

void StoredProcedure::execProc() {
  const ProcedureDef* def = conn_->procedures().findProcedure(name_);
  if (!def) throw DbError(QStringLiteral("找不到存储过程: %1").arg(name_));
  QVariantMap args;
  for (auto it = values_.begin(); it != values_.end(); ++it) {
    // The return value is left out of the arguments and is filled in again by runProcedure after
    // the run.
    if (it.key() == QLatin1String("@return_value")) continue;
    args.insert(it.key(), it.value());
  }
  // values_ changes only if runProcedure returns. When it throws, the values set before the call
  // remain. Rows of the body are loaded into runProcedure's scratch set and dropped.
  values_ = runProcedure(*conn_, *def, args, nullptr);
}

}  // namespace quorin
