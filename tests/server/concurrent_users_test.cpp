// Eight users at once on the server: each process enters documents through the save routine
// (drawing their codes) and confirms them, and every process also races the others to confirm
// the same eight saved documents. Afterwards: no code drawn twice, every document posted
// exactly once, and each balance equal to the sum of the confirmed lines.
#include "documents/documents_fixture.h"
#include "engine/counters.h"
#include "support/test_backend.h"

#include <QFile>
#include <QTextStream>
#include <map>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace quorin::test {
namespace {

constexpr int kUsers = 8;
constexpr int kDocsEach = 5;
const QStringList kMaterials{QStringLiteral("M1"), QStringLiteral("M2")};

class YesReview : public PostingReview {
 public:
  bool review(const std::vector<CheckMessage>&) override { return true; }
};

// Answers every question yes; what the routines told the user goes to the child's report.
class ChildPort : public RecordingUserPort {
 public:
  bool question(const QString&) override { return true; }
  bool question(const QString&, const QString&) override { return true; }
};

// One user's session: its own connection, documents saved and confirmed, every outcome written
// to `report` as "saved CODE", "confirmed CODE", "stopped CODE" or "error TEXT".
void userSession(const QString& uri, int user, const QString& report) {
  QFile file(report);
  file.open(QIODevice::WriteOnly | QIODevice::Text);
  QTextStream out(&file);
  try {
    Connection conn;
    conn.open(uri);
    ChildPort port;
    EngineContext ctx(conn, port);
    ctx.setCurrentUser(QStringLiteral("u%1").arg(user), QStringLiteral("用户%1").arg(user));
    YesReview review;
    const DocumentForm form = DocumentForm::load(conn, 501);
    Query gfield(conn);
    gfield.setSql(QStringLiteral("select * from gfield where formid=501 order by statisid"));
    gfield.open();
    auto confirmOne = [&](const QString& code, qint64 ct) {
      const ConfirmResult r = confirmDocument(ctx, form, code, ct, review);
      out << (r == ConfirmResult::Confirmed ? "confirmed " : "stopped ") << code << '\n';
    };
    for (int d = 0; d < kDocsEach; ++d) {
      ClientDataset header(conn), detail(conn);
      header.setSql(QStringLiteral("select * from doc_h where doccode='新单'"));
      header.open();
      header.append();
      header.fieldByName(QStringLiteral("doccode")).setValue(newDocumentCode());
      header.fieldByName(QStringLiteral("docdate")).setValue(QStringLiteral("2024-03-05"));
      header.fieldByName(QStringLiteral("stcode")).setValue(QStringLiteral("S1"));
      header.post();
      detail.setSql(QStringLiteral("select * from doc_d where doccode='新单'"));
      detail.open();
      for (int line = 1; line <= 3; ++line) {
        detail.append();
        detail.fieldByName(QStringLiteral("rowid")).setValue(getrowid(ctx));
        detail.fieldByName(QStringLiteral("docitem")).setValue(line);
        detail.fieldByName(QStringLiteral("matcode")).setValue(kMaterials[line % 2]);
        detail.fieldByName(QStringLiteral("matname")).setValue(kMaterials[line % 2]);
        detail.fieldByName(QStringLiteral("digit")).setValue(user * 10 + d + line);
        detail.fieldByName(QStringLiteral("price")).setValue(1);
        detail.post();
      }
      if (!saveDocument(ctx, form, header, &detail, gfield)) {
        out << "error save refused: " << port.texts().join(u'/') << '\n';
        continue;
      }
      const QString code = header.fieldByName(QStringLiteral("doccode")).asString();
      out << "saved " << code << '\n';
      confirmOne(code, header.fieldByName(QStringLiteral("ct")).asInteger());
      // Every user also tries the shared documents, each starting at a different one.
      const int shared = (user + d) % kUsers + 1;
      confirmOne(QStringLiteral("SH%1").arg(shared), 2);
    }
    for (int s = 1; s <= kUsers; ++s) confirmOne(QStringLiteral("SH%1").arg(s), 2);
  } catch (const std::exception& e) {
    out << "error " << QString::fromUtf8(e.what()).simplified() << '\n';
  }
}

class ConcurrentUsersTest : public DocumentTest {};

TEST_F(ConcurrentUsersTest, EightProcessesEnterAndConfirmDocumentsAtOnce) {
  // Eight saved documents every user will try to confirm.
  for (int s = 1; s <= kUsers; ++s) {
    const QString code = QStringLiteral("SH%1").arg(s);
    db.conn().execute(QStringLiteral("insert into doc_h (doccode, formid, docdate, periodid, stcode, docstatus, ct) "
                                     "values (:c, 501, '2024-03-04', '2024-03', 'S1', 0, 2)"),
                      {{"c", code}});
    for (int line = 1; line <= 2; ++line)
      db.conn().execute(QStringLiteral("insert into doc_d (rowid, doccode, docitem, matcode, matname, digit, price) "
                                       "values (:r, :c, :i, :m, :m2, :q, 1)"),
                        {{"r", code + QString::number(line)}, {"c", code}, {"i", line}, {"m", kMaterials[line - 1]},
                         {"m2", kMaterials[line - 1]}, {"q", double(s * line)}});
  }

  std::vector<pid_t> children;
  std::vector<QString> reports;
  for (int u = 0; u < kUsers; ++u) {
    reports.push_back(db.folder() + QStringLiteral("/user%1.txt").arg(u));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      userSession(db.path(), u, reports.back());
      _exit(0);  // no destructors: the parent's connections are not the child's to close
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::multiset<QString> saved;
  std::map<QString, int> confirmations;
  for (const QString& report : reports) {
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << report.toStdString();
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
      EXPECT_FALSE(line.startsWith(QLatin1String("error"))) << line.toStdString();
      if (line.startsWith(QLatin1String("saved "))) saved.insert(line.mid(6));
      if (line.startsWith(QLatin1String("confirmed "))) ++confirmations[line.mid(10)];
    }
  }
  // No code handed out twice, and every saved document is in the table under its code.
  EXPECT_EQ(saved.size(), size_t(kUsers * kDocsEach));
  EXPECT_EQ(std::set<QString>(saved.begin(), saved.end()).size(), saved.size());
  EXPECT_EQ(rows(QStringLiteral("select count(distinct doccode) from doc_h where doccode not like 'SH%'")),
            QStringList{QString::number(kUsers * kDocsEach)});
  // Each document, own or shared, was confirmed by exactly one user, and posted once.
  EXPECT_EQ(confirmations.size(), size_t(kUsers * kDocsEach + kUsers));
  for (const auto& [code, n] : confirmations) EXPECT_EQ(n, 1) << code.toStdString();
  EXPECT_EQ(rows(QStringLiteral("select count(*) from doc_h where docstatus <> 100")), QStringList{QStringLiteral("0")});
  EXPECT_EQ(rows(QStringLiteral("select doccode from log_doc_h where event='确认' group by doccode having count(*) <> 1")),
            QStringList{});
  EXPECT_EQ(rows(QStringLiteral("select count(*) from log_doc_h where event='确认'")),
            QStringList{QString::number(kUsers * kDocsEach + kUsers)});
  EXPECT_EQ(rows(QStringLiteral("select d.doccode from doc_d d left join (select doccode, count(*) as n from posted "
                                "group by doccode) p on p.doccode = d.doccode group by d.doccode, p.n "
                                "having count(*) <> coalesce(p.n, 0)")),
            QStringList{});
  // The stock is the sum of the confirmed lines, material by material.
  EXPECT_EQ(rows(QStringLiteral("select b.matcode, b.stock - (select sum(d.digit) from doc_d d join doc_h h on "
                                "h.doccode = d.doccode where h.docstatus = 100 and d.matcode = b.matcode) "
                                "from bal b order by b.matcode")),
            (QStringList{QStringLiteral("M1|0"), QStringLiteral("M2|0")}));
}

}  // namespace
}  // namespace quorin::test
