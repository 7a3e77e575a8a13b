// The print drop-down of a template window (打印设计, 转excle, a separator, the form's listed
// layouts) reaches the print manager through the print port, and the document list's batch
// print prints a layout once for every listed document with that document's lines.
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "print_manager_fixture.h"
#include "reports/report_print_port.h"
#include "reports/report_store.h"
#include "reports_fixture.h"
#include "templates/type01/ttype01.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace quorin::test {
namespace {

class PrintMenu : public PrintTest {
 protected:
  PrintMenu() {
    services.engine = &engine;
    services.shell = &shell;
    services.print = &printPort;
  }
  ~PrintMenu() override {
    delete window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  Ttype01* open(int formid) {
    window = new Ttype01(services);
    window->setForm(formid, 1);
    EXPECT_TRUE(window->Init());
    return window;
  }
  QAction* entry(const QString& caption) {
    for (QAction* a : window->printmenu->actions())
      if (a->text() == caption) return a;
    ADD_FAILURE() << "no entry " << caption.toStdString();
    return nullptr;
  }
  QuietShell shell;
  ReportPrintPort printPort;
  FrameServices services;
  QPointer<Ttype01> window;
};

TEST_F(PrintMenu, ListsTheFixedEntriesAndTheFormsListedLayouts) {
  open(11);
  QStringList captions;
  for (QAction* a : window->printmenu->actions()) captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
  // The layouts in the order the database reads them; 内部 is not listed.
  const QStringList listed = db.rows(QStringLiteral("select reportname from _sysreport where showonmenu=1 and  formid=11 and formtype= 1"));
  EXPECT_EQ(listed.size(), 3);
  EXPECT_FALSE(listed.contains(QStringLiteral("内部")));
  // An editable list also takes rows from a spreadsheet: 导入 stands beside 转excle.
  EXPECT_EQ(joined(captions), joined(QStringList{QStringLiteral("打印设计"), QStringLiteral("转excle"), QStringLiteral("导入"),
                                                 QStringLiteral("-")} + listed));
}

TEST_F(PrintMenu, EachLayoutEntryPrintsItsOwnLayoutWithTheWindowsRows) {
  open(11);
  entry(QStringLiteral("物料清单"))->trigger();
  entry(QStringLiteral("价目表"))->trigger();
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[0].name, QStringLiteral("物料清单"));
  EXPECT_EQ(printed[0].texts, (QStringList{QStringLiteral("物料清单"), QStringLiteral("A01 钢管"),
                                           QStringLiteral("A02 钢板"), QStringLiteral("B01 水泥")}));
  EXPECT_EQ(printed[1].texts, (QStringList{QStringLiteral("价目表"), QStringLiteral("钢管 10"),
                                           QStringLiteral("钢板 20"), QStringLiteral("水泥 5")}));
  // A layout that cannot be read is named; nothing is printed.
  entry(QStringLiteral("旧格式"))->trigger();
  EXPECT_EQ(printed.size(), 2u);
  ASSERT_EQ(port.texts(RecordingUserPort::Kind::Warning).size(), 1);
  EXPECT_TRUE(port.texts(RecordingUserPort::Kind::Warning)[0].startsWith(QStringLiteral("报表格式“旧格式”无法读取")));
}

TEST_F(PrintMenu, PrintDesignOpensTheFormsPrintManager) {
  open(11);
  QString seen;
  int rows = -1;
  // The manager is modal: look at it once it shows, then leave with 退出.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* pf = qobject_cast<Tprintformat*>(QApplication::activeModalWidget())) {
      seen = pf->windowTitle();
      rows = pf->client_sysreport()->recordCount();
      pf->BT_exit->trigger();
    }
  });
  poll.start(20);
  entry(QStringLiteral("打印设计"))->trigger();
  EXPECT_EQ(seen, QStringLiteral("打印设计 - 物料"));
  EXPECT_EQ(rows, 4);  // the unlisted layout too
}

TEST_F(PrintMenu, BatchPrintPrintsEveryListedDocumentWithItsLines) {
  Query list(db.conn());
  list.setSql(QStringLiteral("select * from dochd order by doccode"));
  list.open();
  list.last();  // the list's cursor is left where it was
  PrintRequest request;
  request.engine = &engine;
  request.formid = 20;
  request.formtype = 5;
  request.header = &list;
  printPort.batchPrint(request, QStringLiteral("送货单"), QStringLiteral("docline"));
  ASSERT_EQ(printed.size(), 3u);
  EXPECT_EQ(printed[0].texts, (QStringList{QStringLiteral("送货单 S-1 甲"), QStringLiteral("钢管 100")}));
  EXPECT_EQ(printed[1].texts, (QStringList{QStringLiteral("送货单 S-2 乙"), QStringLiteral("钢板 200"),
                                           QStringLiteral("水泥 5")}));
  EXPECT_EQ(printed[2].texts, (QStringList{QStringLiteral("送货单 S-3 丙"), QStringLiteral("砂石 7")}));
  EXPECT_EQ(list.currentRow(), 2);
  EXPECT_TRUE(port.entries().empty());
  // A layout name the document form does not have stops at the first document, with a message.
  printPort.batchPrint(request, QStringLiteral("无此格式"), QStringLiteral("docline"));
  EXPECT_EQ(printed.size(), 3u);
  EXPECT_EQ(port.texts(RecordingUserPort::Kind::Warning), QStringList{report::missingLayoutMessage(QStringLiteral("无此格式"))});
}

}  // namespace
}  // namespace quorin::test
