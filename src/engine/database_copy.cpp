#include "engine/database_copy.h"

#include "engine/new_database.h"
#include "engine/sql_quote.h"
#include "engine/table_checksum.h"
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

// A table's columns as the file declared them: lower-case types by column name, and the
// primary key's columns in key order.
struct SourceColumns {
  QHash<QString, QString> types;
  QStringList key;
};

SourceColumns sourceColumns(Connection& source, const QString& table) {
  RecordSet rs;
  source.openInto(QStringLiteral("select name, lower(type), pk from pragma_table_info(:t) order by pk"),
                  {{QStringLiteral("t"), table}}, rs);
  SourceColumns out;
  for (int r = 0; r < rs.recordCount(); ++r) {
    out.types.insert(rs.text(r, 0).toLower(), rs.text(r, 1));
    if (rs.value(r, 2).toInt() > 0) out.key << rs.text(r, 0);
  }
  return out;
}

QString quoted(const QString& name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

qint64 countRows(Connection& conn, const QString& table) {
  return conn.scalar(QStringLiteral("select count(*) from ") + quoted(table)).toLongLong();
}

// The server would cut a text at a NUL and replace bytes that are no UTF-8: such a value is
// refused, not changed. Empty when the text arrives as it is.
QString textFault(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return QStringLiteral("NUL 字符");
  if (!QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8()) return QStringLiteral("无效的 UTF-8 字节");
  return QString();
}

// Row r named by its primary key (or, without one, by the file's row number in the last field).
QString rowKey(const RecordSet& rs, int r, const QStringList& key) {
  if (key.isEmpty()) return QStringLiteral("rowid=") + rs.text(r, rs.fieldCount() - 1);
  QStringList parts;
  for (const QString& k : key) parts << k + u'=' + rs.text(r, rs.fieldIndex(k));
  return parts.join(QStringLiteral(", "));
}

struct CopiedRows {
  QStringList columns;    // quoted, in the order the checksum reads them
  TableChecksum checksum;  // of the file's rows, in the forms the server's columns give
};

// The rows of one table, inserted one statement per row through one cached translation.
CopiedRows copyRows(Connection& source, Connection& target, const QString& table) {
  const SourceColumns cols = sourceColumns(source, table);
  RecordSet rs;
  source.openInto(QStringLiteral("select *") + (cols.key.isEmpty() ? QStringLiteral(", _rowid_") : QString()) +
                      QStringLiteral(" from ") + quoted(table),
                  {}, rs);
  const int columnCount = rs.fieldCount() - (cols.key.isEmpty() ? 1 : 0);
  QStringList columns, marks;
  std::vector<bool> binary;
  for (int c = 0; c < columnCount; ++c) {
    columns << quoted(rs.fieldDef(c).name);
    marks << QStringLiteral(":p%1").arg(c);
    binary.push_back(cols.types.value(rs.fieldDef(c).name.toLower()).contains(QLatin1String("blob")));
  }
  RecordSet shape;
  target.openInto(QStringLiteral("select %1 from %2 where 1=0").arg(columns.join(QLatin1Char(',')), quoted(table)), {},
                  shape);
  TableChecksum checksum(valueForms(shape, cols.types), false);
  const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                             .arg(quoted(table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
  Params params;
  for (int r = 0; r < rs.recordCount(); ++r) {
    for (int c = 0; c < columnCount; ++c) {
      const Cell& cell = rs.cell(r, c);
      QVariant v;
      if (cell.kind == Cell::Text && binary[size_t(c)]) {
        v = QByteArray(cell.s, qsizetype(cell.len));
      } else if (cell.kind != Cell::Null) {
        if (cell.kind == Cell::Text) {
          const QString fault = textFault(cell.textView());
          if (!fault.isEmpty())
            throw DbError(QStringLiteral("无法复制：表 %1 的行（%2）的列 %3 含有%4，服务器会改变它")
                              .arg(table, rowKey(rs, r, cols.key), rs.fieldDef(c).name, fault));
        }
        v = rs.value(r, c);
      }
      params.insert(QStringLiteral("p%1").arg(c), v);
    }
    target.execute(insert, params);
    checksum.addRow(rs, r);
  }
  return {columns, checksum};
}

// The same checksum over what the server holds now.
TableChecksum serverChecksum(Connection& target, const QString& table, const CopiedRows& copied) {
  RecordSet rs;
  target.openInto(QStringLiteral("select %1 from %2").arg(copied.columns.join(QLatin1Char(',')), quoted(table)), {}, rs);
  TableChecksum checksum(copied.checksum.forms(), true);
  checksum.addRows(rs);
  return checksum;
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
  std::vector<CopiedRows> copied;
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
        copied.push_back(copyRows(source, target, o.name));
        tables.push_back({o.name, countRows(source, o.name), 0});
      }
    for (const char* type : {"index", "view", "trigger"})
      for (const SourceObject& o : objects)
        if (o.type == QLatin1String(type)) target.executeScript(o.sql);
    copyCounters(source, target);
    for (size_t i = 0; i < tables.size(); ++i) {
      CopiedTable& t = tables[i];
      t.targetRows = countRows(target, t.name);
      if (t.targetRows != t.sourceRows)
        throw DbError(QStringLiteral("复制后行数不符：表 %1 源 %2 行，目标 %3 行")
                          .arg(t.name).arg(t.sourceRows).arg(t.targetRows));
      if (!(serverChecksum(target, t.name, copied[i]) == copied[i].checksum))
        throw DbError(QStringLiteral("复制后数据不符：表 %1 在服务器上的值与文件中的不同").arg(t.name));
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
