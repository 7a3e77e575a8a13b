#include "engine/database_copy.h"

#include "engine/new_database.h"
#include "engine/sql_quote.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"
#include "platform/db/db_error.h"
#include "platform/db/server_database.h"

#include <QHash>

namespace quorin {

namespace {

struct SourceObject {
  QString type, name, table, sql;
};

// The file's own definitions in the order they were made (a view after the tables it reads,
// a trigger after its view); SQLite's bookkeeping tables are its own business.
std::vector<SourceObject> sourceObjects(Connection& source) {
  RecordSet rs;
  source.openInto(QStringLiteral("select type, name, tbl_name, sql from sqlite_master "
                                 "where sql is not null and name not like 'sqlite\\_%' escape '\\' "
                                 "order by rowid"),
                  {}, rs);
  std::vector<SourceObject> out;
  for (int r = 0; r < rs.recordCount(); ++r)
    out.push_back({rs.text(r, 0), rs.text(r, 1), rs.text(r, 2), rs.text(r, 3)});
  return out;
}

// Declared types of a table's columns, lower case, by column name.
QHash<QString, QString> declaredTypes(Connection& source, const QString& table) {
  RecordSet rs;
  source.openInto(QStringLiteral("select name, lower(type) from pragma_table_info(:t)"),
                  {{QStringLiteral("t"), table}}, rs);
  QHash<QString, QString> out;
  for (int r = 0; r < rs.recordCount(); ++r) out.insert(rs.text(r, 0).toLower(), rs.text(r, 1));
  return out;
}

QString quoted(const QString& name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

qint64 countRows(Connection& conn, const QString& table) {
  return conn.scalar(QStringLiteral("select count(*) from ") + quoted(table)).toLongLong();
}

// The rows of one table, inserted one statement per row through one cached translation.
void copyRows(Connection& source, Connection& target, const QString& table) {
  RecordSet rs;
  source.openInto(QStringLiteral("select * from ") + quoted(table), {}, rs);
  if (rs.recordCount() == 0) return;
  const QHash<QString, QString> types = declaredTypes(source, table);
  QStringList columns, marks;
  std::vector<bool> binary;
  for (int c = 0; c < rs.fieldCount(); ++c) {
    columns << quoted(rs.fieldDef(c).name);
    marks << QStringLiteral(":p%1").arg(c);
    binary.push_back(types.value(rs.fieldDef(c).name.toLower()).contains(QLatin1String("blob")));
  }
  const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                             .arg(quoted(table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
  Params params;
  for (int r = 0; r < rs.recordCount(); ++r) {
    for (int c = 0; c < rs.fieldCount(); ++c) {
      const Cell& cell = rs.cell(r, c);
      QVariant v;
      if (cell.kind == Cell::Text && binary[size_t(c)])
        v = QByteArray(cell.s, qsizetype(cell.len));
      else if (cell.kind != Cell::Null)
        v = rs.value(r, c);
      params.insert(QStringLiteral("p%1").arg(c), v);
    }
    target.execute(insert, params);
  }
}

// The file's AUTOINCREMENT counters (sqlite_sequence: the highest value ever handed out, which
// may lie above the highest row left) carried over to the server's sequences, so the next
// value drawn on the server is the one the file would have drawn next.
void copyCounters(Connection& source, Connection& target) {
  RecordSet seq;
  bool hasSequences =
      source.scalar(QStringLiteral("select count(*) from sqlite_master where name='sqlite_sequence'")).toInt() > 0;
  QHash<QString, qint64> reached;
  if (hasSequences) {
    source.openInto(QStringLiteral("select lower(name), seq from sqlite_sequence"), {}, seq);
    for (int r = 0; r < seq.recordCount(); ++r) reached.insert(seq.text(r, 0), seq.value(r, 1).toLongLong());
  }
  // The server's own catalogue: every column that draws from a sequence (identity or serial).
  RecordSet cols;
  target.openInto(QStringLiteral("select lower(c.relname), a.attname, "
                                 "pg_get_serial_sequence(quote_ident(c.relname), a.attname) "
                                 "from pg_attribute a join pg_class c on c.oid = a.attrelid "
                                 "where c.relkind = 'r' and a.attnum > 0 and not a.attisdropped "
                                 "and c.relnamespace = (select oid from pg_namespace where nspname = current_schema()) "
                                 "and pg_get_serial_sequence(quote_ident(c.relname), a.attname) is not null"),
                  {}, cols);
  for (int r = 0; r < cols.recordCount(); ++r) {
    const QString table = cols.text(r, 0), column = cols.text(r, 1), sequence = cols.text(r, 2);
    if (sequence.isEmpty()) continue;
    const qint64 highest =
        qMax(reached.value(table), target.scalar(QStringLiteral("select coalesce(max(%1),0) from %2")
                                                     .arg(quoted(column), quoted(table)))
                                       .toLongLong());
    // Nothing handed out yet: a fresh sequence already starts at 1.
    if (highest > 0)
      target.scalar(QStringLiteral("select setval(%1, %2)").arg(sqlText(sequence)).arg(highest));
  }
}

}  // namespace

std::vector<CopiedTable> copyDatabase(Connection& source, Connection& target) {
  if (source.isServer() || !target.isServer())
    throw DbError(QStringLiteral("只能把数据库文件复制到服务器数据库"));
  const qint64 existing = serverTableCount(target);
  if (existing > 0)
    throw DbError(QStringLiteral("目标数据库不是空的（已有 %1 个表）：只能复制到空数据库").arg(existing));

  const std::vector<SourceObject> objects = sourceObjects(source);
  std::vector<CopiedTable> tables;
  source.beginTrans();
  target.beginTrans();
  try {
    prepareServerDatabase(target);
    // Tables first, then rows, then what reads or guards them (indexes, views, triggers):
    // loading before indexing is the fast way, and a view never sees a half-made table.
    for (const SourceObject& o : objects)
      if (o.type == QLatin1String("table")) target.executeScript(o.sql);
    for (const SourceObject& o : objects)
      if (o.type == QLatin1String("table")) {
        copyRows(source, target, o.name);
        tables.push_back({o.name, countRows(source, o.name), 0});
      }
    for (const char* type : {"index", "view", "trigger"})
      for (const SourceObject& o : objects)
        if (o.type == QLatin1String(type)) target.executeScript(o.sql);
    copyCounters(source, target);
    for (CopiedTable& t : tables) {
      t.targetRows = countRows(target, t.name);
      if (t.targetRows != t.sourceRows)
        throw DbError(QStringLiteral("复制后行数不符：表 %1 源 %2 行，目标 %3 行")
                          .arg(t.name).arg(t.sourceRows).arg(t.targetRows));
    }
    target.commitTrans();
  } catch (...) {
    target.rollbackTrans();
    source.rollbackTrans();
    throw;
  }
  source.rollbackTrans();
  return tables;
}

}  // namespace quorin
