// Printing documents: a document window's layout entry prints its header and lines, and the
// document list's batch entries ("-以下是批量打印-" and the document form's layouts) print every
// listed document, each with its own lines.
#include "documents/document_window_fixture.h"
#include "print_manager_fixture.h"
#include "reports/report_print_port.h"

#include <QAction>
#include <QMenu>

namespace quorin::test {
namespace {

// Fixture that sends printing through a ReportPrintPort, stores four layouts in _sysreport and
// records each printed job in `printed` instead of sending it to a printer.
class DocumentPrint : public DocumentWindowTest {
 protected:
  DocumentPrint() {
    services.print = &printPort;
    // Builds one insert statement; single quotes in the layout are doubled so it stays one SQL
    // literal, e.g. a'b is stored as 'a''b'.
    auto row = [](int formid, int formtype, const QString& name, const QString& layout, int show) {
      return QStringLiteral("insert into _sysreport (formid, formtype, reportname, template, showonmenu) values (%1, %2, '%3', '%4', %5);\n")
          .arg(formid).arg(formtype).arg(name, QString(layout).replace(u'\'', QStringLiteral("''"))).arg(show);
    };
    // Shared document layout: a header line with the document code, then one line per DTtable row
    // giving its matname and digit.
    const QString doc = simpleLayout(QStringLiteral("入库单 [hdtable.doccode]"), QStringLiteral("[DTtable.matname] [DTtable.digit]"),
                                     QStringLiteral("DTtable"));
    // Form 509 (type 9) gets a list layout and two document layouts, one with showonmenu 0 that
    // must stay off the menu; form 501 (type 5) gets the "单据" layout its document windows offer.
    db.conn().executeScript(
        row(509, 9, QStringLiteral("入库清单"), simpleLayout(QStringLiteral("清单"), QStringLiteral("[hdtable.doccode]"), QStringLiteral("hdtable")), 1) +
        row(509, 5, QStringLiteral("入库单"), doc, 1) + row(509, 5, QStringLiteral("不列出"), doc, 0) +
        row(501, 5, QStringLiteral("单据"), doc, 1));
    // Each rendered report becomes a PrintedJob holding its page count and the texts of all its
    // pages, in page order; returning true reports the print as done.
    Tprintformat::setPrinterOutput([this](const report::RenderedReport& r, const QString& job, QString*) {
      PrintedJob p{job, r.pageCount(), {}};
      for (int i = 0; i < r.pageCount(); ++i) p.texts << r.pageTexts(i);
      printed.push_back(p);
      return true;
    });
  }
  // Clears the printer hook so later tests do not write into this fixture's vector after it is
  // gone.
  ~DocumentPrint() override { Tprintformat::setPrinterOutput({}); }
  // Returns the first print-menu action whose caption matches exactly; when none matches it
  // records a non-fatal failure and returns nullptr.
  static QAction* entry(TemplateFrame* w, const QString& caption) {
    for (QAction* a : w->printmenu->actions())
      if (a->text() == caption) return a;
    ADD_FAILURE() << "no entry " << caption.toStdString();
    return nullptr;
  }
  ReportPrintPort printPort;
  std::vector<PrintedJob> printed;
};

// Three documents fall inside the list's query and one falls outside it, so a batch print must
// follow the listed rows, not the table.
TEST_F(DocumentPrint, TheListsBatchEntriesPrintEveryListedDocument) {
  addDocument(QStringLiteral("IN-1"), 501, QStringLiteral("2024-03-01"), QStringLiteral("S1"), {{QStringLiteral("M1"), 2}});
  addDocument(QStringLiteral("IN-2"), 501, QStringLiteral("2024-03-02"), QStringLiteral("S1"),
              {{QStringLiteral("M1"), 3}, {QStringLiteral("M2"), 4}});
  addDocument(QStringLiteral("IN-3"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M2"), 5}});
  addDocument(QStringLiteral("IN-0"), 501, QStringLiteral("2024-01-10"), QStringLiteral("S1"), {{QStringLiteral("M2"), 9}});
  // The list as its Init leaves it: form 509 listing form 501's documents, its own print
  // entries, then the batch entries, over the listed rows.
  auto* list = new Ttype09(services);
  lists << list;
  // The list and document forms are set before openGform and before the menus are built.
  list->setForm(509, 9);
  list->docformid = 501;
  list->docformtype = 5;
  list->openGform();
  // Built in this order, the menu holds the list's own entries before the batch heading and the
  // document layouts, as the captions check expects.
  list->buildPrintMenu();
  list->buildBatchPrintMenu();
  // Restricted to form 501 and the date bound and ordered by doccode, so the batch prints IN-1,
  // IN-2, IN-3 in that order.
  list->client_hdtable->setSql(QStringLiteral("select * from doc_h where formid=501 and docdate >= '2024-03-01' order by doccode"));
  list->client_hdtable->open();
  ASSERT_EQ(list->client_hdtable->recordCount(), 3);  // the old document is outside the dates
  QStringList captions;
  for (QAction* a : list->printmenu->actions()) captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
  // Separators are recorded as "-"; "不列出" is absent because its showonmenu is 0.
  EXPECT_EQ(captions, (QStringList{QStringLiteral("打印设计"), QStringLiteral("转excle"), QStringLiteral("-"),
                                   QStringLiteral("入库清单"), QStringLiteral("-以下是批量打印-"), QStringLiteral("入库单")}));
  entry(list, QStringLiteral("-以下是批量打印-"))->trigger();  // no action
  EXPECT_TRUE(printed.empty());
  // One job per listed row, each with its own lines: IN-2 prints two lines, the others one each.
  entry(list, QStringLiteral("入库单"))->trigger();
  ASSERT_EQ(printed.size(), 3u);
  EXPECT_EQ(printed[0].texts, (QStringList{QStringLiteral("入库单 IN-1"), QStringLiteral("钢管 2")}));
  EXPECT_EQ(printed[1].texts, (QStringList{QStringLiteral("入库单 IN-2"), QStringLiteral("钢管 3"), QStringLiteral("水泥 4")}));
  EXPECT_EQ(printed[2].texts, (QStringList{QStringLiteral("入库单 IN-3"), QStringLiteral("水泥 5")}));
  // The list's own layout prints the list.
  entry(list, QStringLiteral("入库清单"))->trigger();
  ASSERT_EQ(printed.size(), 4u);
  // The list layout prints a single job: its title, then the doccode of every listed row.
  EXPECT_EQ(printed[3].texts, (QStringList{QStringLiteral("清单"), QStringLiteral("IN-1"), QStringLiteral("IN-2"),
                                           QStringLiteral("IN-3")}));
  // Printing left no entries in the fixture's port.
  EXPECT_TRUE(port.entries().empty());
}

TEST_F(DocumentPrint, ADocumentWindowPrintsItsHeaderAndLines) {
  addDocument(QStringLiteral("IN-7"), 501, QStringLiteral("2024-03-03"), QStringLiteral("S1"),
              {{QStringLiteral("M1"), 1.5}, {QStringLiteral("M2"), 8}});
  // The document window is opened for IN-7 on form 501, whose "单据" entry prints the shared layout.
  Ttype05* doc = openDocument(501, QStringLiteral("IN-7"));
  ASSERT_NE(doc, nullptr);
  entry(doc, QStringLiteral("单据"))->trigger();
  ASSERT_EQ(printed.size(), 1u);
  // The quantity 1.5 prints as "1.5" and 8 as "8".
  EXPECT_EQ(printed[0].texts, (QStringList{QStringLiteral("入库单 IN-7"), QStringLiteral("钢管 1.5"), QStringLiteral("水泥 8")}));
}

}  // namespace
}  // namespace quorin::test
