// A backup taken while four processes confirm documents: each copy opens, passes the check,
// agrees with itself (what is confirmed in it is posted in it, once), and holds every document
// that was confirmed before the copy began.
#include "documents_fixture.h"
#include "support/test_backend.h"
#include "support/tool_run.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <memory>

namespace quorin::test {
namespace {

constexpr int kWorkers = 4;
constexpr int kDocumentsEach = 12;
constexpr int kBackups = 3;

// One user confirming a list of documents, one quorin-tool confirm after the other.
struct Worker {
  QStringList codes;
  int next = 0;
  std::unique_ptr<QProcess> running;
  QStringList failures;
  bool done() const { return next >= codes.size() && !running; }
};

QSet<QString> confirmedIn(Connection& conn) {
  RecordSet rs;
  conn.openInto(QStringLiteral("select doccode from doc_h where docstatus=100"), {}, rs);
  QSet<QString> out;
  for (rs.first(); !rs.eof(); rs.next()) out.insert(rs.field(0).asString());
  return out;
}

class BackupUnderLoad : public DocumentTest {
 protected:
  BackupUnderLoad() {
    db.conn().execute(QStringLiteral("insert into _sysuser (usercode, username) values ('zs', '张三')"));
  }
  // Some megabytes of other rows, so a copy takes several steps while the others write.
  void addFiller() {
    db.conn().beginTrans();
    db.conn().execute(QStringLiteral("create table filler (n integer, note text)"));
    db.conn().execute(QStringLiteral("with recursive c(n) as (select 1 union all select n+1 from c where n<20000) "
                                     "insert into filler select n, printf('%0200d', n) from c"));
    db.conn().commitTrans();
  }

  // What a copy must show of itself: every confirmed document posted exactly once and its
  // lines in the stock, nothing of an unconfirmed one.
  void expectSelfConsistent(const QString& copy, const QSet<QString>& confirmedBefore) {
    Connection conn;
    conn.open(copy, Connection::OpenMode::ReadOnly);
    const QSet<QString> confirmed = confirmedIn(conn);
    EXPECT_TRUE(confirmed.contains(confirmedBefore))
        << "missing: " << QStringList((confirmedBefore - confirmed).values()).join(u' ').toStdString();
    EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from log_doc_h where event='确认'")).toLongLong(),
              confirmed.size());
    EXPECT_EQ(conn.scalar(QStringLiteral("select coalesce(sum(stock),0) from bal")).toDouble(),
              conn.scalar(QStringLiteral("select coalesce(sum(d.digit),0) from doc_d d join doc_h h on h.doccode=d.doccode "
                                         "where h.docstatus=100"))
                  .toDouble());
    EXPECT_EQ(conn.scalar(QStringLiteral("select count(*) from posted")).toLongLong(),
              conn.scalar(QStringLiteral("select count(*) from doc_d d join doc_h h on h.doccode=d.doccode "
                                         "where h.docstatus=100"))
                  .toLongLong());
  }
};

TEST_F(BackupUnderLoad, EveryCopyIsWholeAndHoldsWhatWasConfirmedBeforeIt) {
  QUORIN_EMBEDDED_ONLY("the file's online copy; a server is dumped by pg_dump in one snapshot");
  addFiller();
  Worker workers[kWorkers];
  for (int w = 0; w < kWorkers; ++w)
    for (int i = 0; i < kDocumentsEach; ++i) {
      const QString code = QStringLiteral("W%1D%2").arg(w).arg(i, 2, 10, QLatin1Char('0'));
      addDocument(code, 501, QStringLiteral("2024-03-04"), QStringLiteral("S%1").arg(i % 3),
                  {{QStringLiteral("M1"), 1 + w}, {QStringLiteral("M2"), 2}});
      workers[w].codes << code;
    }
  auto startNext = [&](Worker& w) {
    w.running = std::make_unique<QProcess>();
    w.running->start(toolPath(), {QStringLiteral("confirm"), db.path(), w.codes[w.next++], QStringLiteral("--user"),
                                  QStringLiteral("zs"), QStringLiteral("--yes")});
  };
  for (Worker& w : workers) startNext(w);

  QTemporaryDir out;
  int backupsMade = 0;
  std::unique_ptr<QProcess> backup;
  QSet<QString> confirmedBefore;
  QElapsedTimer clock;
  clock.start();
  auto workersDone = [&] {
    for (const Worker& w : workers)
      if (!w.done()) return false;
    return true;
  };
  auto allDone = [&] { return workersDone() && !backup && backupsMade == kBackups; };
  int startedUnderLoad = 0;
  while (!allDone() && clock.elapsed() < 240000) {
    for (Worker& w : workers) {
      if (!w.running || !w.running->waitForFinished(5)) continue;
      if (w.running->exitCode() != 0)
        w.failures << QString::fromUtf8(w.running->readAllStandardError());
      w.running.reset();
      if (w.next < w.codes.size()) startNext(w);
    }
    if (backup && backup->waitForFinished(5)) {
      const QString copy = out.filePath(QStringLiteral("copy%1.db").arg(backupsMade));
      EXPECT_EQ(backup->exitCode(), 0) << backup->readAllStandardError().toStdString();
      backup.reset();
      ++backupsMade;
      SCOPED_TRACE(copy.toStdString());
      const ToolRun check = runTool({QStringLiteral("check"), copy});
      EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
      expectSelfConsistent(copy, confirmedBefore);
    }
    // The next copy begins once some confirmations have gone through, while others still run.
    const qint64 confirmedNow = confirmedIn(db.conn()).size();
    if (!backup && backupsMade < kBackups &&
        (workersDone() || confirmedNow >= (backupsMade + 1) * kWorkers * kDocumentsEach / (kBackups + 2))) {
      confirmedBefore = confirmedIn(db.conn());
      if (!workersDone()) ++startedUnderLoad;
      backup = std::make_unique<QProcess>();
      backup->start(toolPath(), {QStringLiteral("backup"), db.path(), out.filePath(QStringLiteral("copy%1.db").arg(backupsMade))});
    }
  }
  ASSERT_TRUE(allDone()) << "the run did not finish in time";
  for (const Worker& w : workers) EXPECT_TRUE(w.failures.isEmpty()) << w.failures.join(u'\n').toStdString();
  EXPECT_EQ(backupsMade, kBackups);
  EXPECT_EQ(confirmedIn(db.conn()).size(), kWorkers * kDocumentsEach);
  // Copies were taken while documents were still being confirmed: the run was a load.
  EXPECT_GT(startedUnderLoad, 0);
}

}  // namespace
}  // namespace quorin::test
