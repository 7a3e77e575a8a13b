// Moving to the server with quorin-tool: init of an empty server database (with the demo, then
// a document confirmed there), and copy of an embedded file into an empty server database,
// compared table by table and row by row; both refuse a database that already holds tables.
#include "engine/new_database.h"
#include "platform/db/connection.h"
#include "support/server_database.h"
#include "support/temp_database.h"
#include "support/tool_run.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

// What a statement reads on a connection, one text per row.
QStringList rowsOf(Connection& conn, const QString& sql) {
  RecordSet rs;
  conn.openInto(sql, {}, rs);
  QStringList out;
  for (int r = 0; r < rs.recordCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < rs.fieldCount(); ++c) cells << rs.text(r, c);
    out << cells.join(u'|');
  }
  return out;
}

QStringList tablesOfFile(Connection& file) {
  return rowsOf(file, QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite%' "
                                     "order by name"));
}

TEST(ServerInit, InitWithTheDemoThenADocumentConfirmedThere) {
  ServerDatabase target(QStringLiteral("template0"));
  ToolRun r = runTool({QStringLiteral("init"), target.uri(), QStringLiteral("--demo")});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

  Connection conn;
  conn.open(target.uri());
  EXPECT_GT(conn.scalar(QStringLiteral("select count(*) from imatgeneral")).toInt(), 0);
  const QString stockBefore =
      conn.scalar(QStringLiteral("select coalesce(sum(stock),0) from imatstbalance where periodid='2026-12' and stcode='02'")).toString();
  const double lines =
      conn.scalar(QStringLiteral("select sum(digit) from imatdoc_d where doccode='RK00000006'")).toDouble();
  ASSERT_GT(lines, 0);

  r = runTool({QStringLiteral("confirm"), target.uri(), QStringLiteral("RK00000006"), QStringLiteral("--user"),
               QStringLiteral("admin"), QStringLiteral("--yes")});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(conn.scalar(QStringLiteral("select docstatus from imatdoc_h where doccode='RK00000006'")).toInt(), 100);
  EXPECT_DOUBLE_EQ(
      conn.scalar(QStringLiteral("select sum(stock) from imatstbalance where periodid='2026-12' and stcode='02'")).toDouble(),
      stockBefore.toDouble() + lines);

  // A second init finds tables there and changes nothing.
  r = runTool({QStringLiteral("init"), target.uri()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("不是空的"))) << r.err.toStdString();
  EXPECT_EQ(conn.scalar(QStringLiteral("select docstatus from imatdoc_h where doccode='RK00000006'")).toInt(), 100);
}

class ServerCopy : public ::testing::Test {
 protected:
  ServerCopy() : target(QStringLiteral("template0")) {
    path = dir.filePath(QStringLiteral("office.db"));
    createDatabase(path, DatabaseContent::Demo);
    file.open(path);
  }
  QTemporaryDir dir;
  QString path;
  Connection file;
  ServerDatabase target;
};

TEST_F(ServerCopy, EveryTableRowAndCounterArrivesAndIsCounted) {
  // A file row with bytes, and the AUTOINCREMENT counter past the highest row left.
  file.execute(QStringLiteral("insert into sysfile (formid, filename, filevalue) values (1, 'a.txt', x'00ff107a7a')"));
  file.execute(QStringLiteral("insert into sysfile (formid, filename) values (1, 'gone.txt')"));
  file.execute(QStringLiteral("delete from sysfile where filename='gone.txt'"));
  const qint64 nextAutoid = file.scalar(QStringLiteral("select seq from sqlite_sequence where name='sysfile'")).toLongLong() + 1;
  file.close();

  ToolRun r = runTool({QStringLiteral("copy"), path, target.uri()});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  file.open(path);
  Connection server;
  server.open(target.uri());

  // The report names every table of the file with the rows the server counted.
  const QStringList tables = tablesOfFile(file);
  QStringList reported = r.out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(reported.isEmpty());
  EXPECT_TRUE(reported.takeLast().startsWith(QStringLiteral("copied %1 tables").arg(tables.size())));
  reported.sort(Qt::CaseInsensitive);
  QStringList expected;
  for (const QString& t : tables)
    expected << t + u'\t' + file.scalar(QStringLiteral("select count(*) from ") + t).toString();
  expected.sort(Qt::CaseInsensitive);
  EXPECT_EQ(reported, expected);
  for (const QString& t : tables)
    EXPECT_EQ(server.scalar(QStringLiteral("select count(*) from ") + t).toLongLong(),
              file.scalar(QStringLiteral("select count(*) from ") + t).toLongLong()) << t.toStdString();

  // A sample of rows, read the same way on both sides, is the same.
  for (const QString& sample : {
           QStringLiteral("select matcode, matname, matgroup, uom from imatgeneral order by matcode"),
           QStringLiteral("select usercode, username, psword from _sysuser order by usercode"),
           QStringLiteral("select formid, formname, hdtable, dttable from gform order by formid"),
           QStringLiteral("select doccode, docdate, docstatus, ct from imatdoc_h order by doccode"),
           QStringLiteral("select doccode, docitem, matcode, digit from imatdoc_d order by doccode, docitem"),
           QStringLiteral("select nodename, nodeid from _sysParameters order by nodename"),
       })
    EXPECT_EQ(rowsOf(server, sample), rowsOf(file, sample)) << sample.toStdString();
  // Bytes stay bytes (read back as hex on the server, so no text conversion is in between).
  EXPECT_EQ(server.scalar(QStringLiteral("select encode(filevalue, 'hex') from sysfile where filename='a.txt'")).toString(),
            QStringLiteral("00ff107a7a"));

  // The server's counter goes on where the file's stopped.
  server.execute(QStringLiteral("insert into sysfile (formid, filename) values (2, 'next.txt')"));
  EXPECT_EQ(server.scalar(QStringLiteral("select autoid from sysfile where filename='next.txt'")).toLongLong(), nextAutoid);

  // The views and their write-back triggers came along: the demo's period end reads them.
  EXPECT_EQ(rowsOf(server, QStringLiteral("select count(*) from vendimatstbalance")),
            rowsOf(file, QStringLiteral("select count(*) from vendimatstbalance")));
  // So did the indexes that make the stock computations read a range of dates from indexes.
  QStringList indexes = rowsOf(server, QStringLiteral("select indexname, indexdef from pg_indexes where indexname in "
                                                      "('imatdoc_h_date', 'imatdoc_d_doccode') order by 1"));
  ASSERT_EQ(indexes.size(), 2) << indexes.join(u'\n').toStdString();
  for (QString& i : indexes) i.remove(QStringLiteral(" NULLS FIRST"));
  EXPECT_TRUE(indexes[0].endsWith(QStringLiteral("(doccode, matcode, cv1, cv2, cv3, cv4, cv5, digit)"))) << indexes[0].toStdString();
  EXPECT_TRUE(indexes[1].endsWith(QStringLiteral("(docdate, docstatus, formid, stcode, doccode)"))) << indexes[1].toStdString();

  // A second copy finds tables and writes nothing.
  r = runTool({QStringLiteral("copy"), path, target.uri()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("不是空的"))) << r.err.toStdString();
}

// A text the server would change (cut at a NUL, bytes that are no UTF-8 replaced) is refused,
// named by table, key and column; the same bytes in a binary column arrive as they are.
TEST_F(ServerCopy, ATextTheServerWouldChangeIsRefusedNamingTableKeyAndColumn) {
  const struct {
    const char* name;
    const char* change;
    const char* refusal;
  } cases[] = {
      {"NUL in a keyed table",
       "update imatgeneral set matname='a'||char(0)||'b' where rowid=(select min(rowid) from imatgeneral)",
       "无法复制：表 imatgeneral 的行（rowid=%1）的列 matname 含有NUL 字符，服务器会改变它"},
      {"bytes that are no UTF-8",
       "update imatgeneral set matname=cast(x'61ff62' as text) where rowid=(select min(rowid) from imatgeneral)",
       "无法复制：表 imatgeneral 的行（rowid=%1）的列 matname 含有无效的 UTF-8 字节，服务器会改变它"},
      {"NUL in a table without a key", "insert into _sysdict (dictid, dictvalue) values ('zz', 'a'||char(0)||'b')",
       "无法复制：表 _sysdict 的行（rowid=%2）的列 dictvalue 含有NUL 字符，服务器会改变它"},
  };
  const QString firstMaterial = file.scalar(QStringLiteral("select min(rowid) from imatgeneral")).toString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    file.close();
    QFile::remove(path);
    createDatabase(path, DatabaseContent::Demo);
    file.open(path);
    file.execute(QString::fromUtf8(c.change));
    const QString dictRow = file.scalar(QStringLiteral("select max(_rowid_) from _sysdict")).toString();
    file.close();
    const ToolRun r = runTool({QStringLiteral("copy"), path, target.uri()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed(), QString::fromUtf8(c.refusal)
                                  .replace(QLatin1String("%1"), firstMaterial)
                                  .replace(QLatin1String("%2"), dictRow));
    Connection server;
    server.open(target.uri());
    EXPECT_EQ(serverTableCount(server), 0);
    file.open(path);
  }

  // In a binary column a NUL and bytes that are no UTF-8 are just bytes.
  file.close();
  QFile::remove(path);
  createDatabase(path, DatabaseContent::Demo);
  file.open(path);
  file.execute(QStringLiteral("insert into sysfile (formid, filename, filevalue) values (1, 'b.bin', x'610062ff00')"));
  file.close();
  const ToolRun r = runTool({QStringLiteral("copy"), path, target.uri()});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("counts and values checked"))) << r.out.toStdString();
  Connection server;
  server.open(target.uri());
  EXPECT_EQ(server.scalar(QStringLiteral("select encode(filevalue, 'hex') from sysfile where filename='b.bin'")).toString(),
            QStringLiteral("610062ff00"));
}

TEST_F(ServerCopy, ARowTheServerRefusesLeavesTheTargetEmpty) {
  // The file kept a text in an integer column, as SQLite lets it; the server will not.
  file.execute(QStringLiteral("insert into gform (formid, formname) values (99999, 'x')"));
  file.execute(QStringLiteral("update gform set predocstatus='abc' where formid=99999"));
  file.close();
  ToolRun r = runTool({QStringLiteral("copy"), path, target.uri()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(r.err.trimmed().isEmpty());
  Connection server;
  server.open(target.uri());
  EXPECT_EQ(serverTableCount(server), 0);
}

}  // namespace
}  // namespace quorin::test
