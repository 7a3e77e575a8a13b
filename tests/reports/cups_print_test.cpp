// 打印 through a real print queue: a scheduler of the test's own (private_cups.h) with a PDF
// queue as the default printer, printed to from a document's 打印 drop-down with no dialog.
// What the queue wrote has the pages of the PDF quorin-tool writes of the same layout: the
// same words through a queue that keeps the program's PDF, the same barcodes through cups-pdf,
// which draws the pages anew. A stopped or removed default printer is reported in a message
// and nothing is printed.
#include "pdf_tools.h"
#include "platform/db/datasets/query.h"
#include "print_manager_fixture.h"
#include "private_cups.h"
#include "reports/report_output.h"
#include "reports/report_print_port.h"
#include "support/tool_run.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

// The delivery note with the document's code as a barcode in its title and each line's amount
// as a barcode of its own.
QString labelledNote() {
  return QStringLiteral(R"({"format":"quorin-report","version":1,"page":{"size":"A5"},"bands":[
    {"type":"title","height":24,"objects":[{"id":"t","w":60,"h":8,"text":"送货单 [hdtable.doccode] [hdtable.client]"},
      {"id":"tb","type":"barcode","x":70,"w":50,"h":20,"text":"hdtable.doccode"}]},
    {"type":"detail","height":22,"objects":[{"id":"d","w":60,"h":8,"text":"[DTtable.item] [DTtable.amount]"},
      {"id":"db","type":"barcode","x":70,"w":50,"h":20,"text":"DTtable.amount"}]}]})");
}

class CupsPrint : public PrintTest {
 protected:
  void SetUp() override {
    if (!haveTools({QStringLiteral("pdftotext"), QStringLiteral("pdfinfo"), QStringLiteral("pdftoppm"),
                    QStringLiteral("zbarimg")}))
      GTEST_SKIP() << "poppler-utils or zbar-tools is missing: run scripts/setup.sh";
    if (!cups.start()) GTEST_SKIP() << "no private CUPS scheduler here: " << cups.why().toStdString();
    Tprintformat::setPrinterOutput({});  // the system's default printer, as the program prints
    queue = QStringLiteral("quorin_test_%1").arg(QCoreApplication::applicationPid());
    db.conn().execute(QStringLiteral("insert into _sysreport (formid, formtype, reportname, template, showonmenu) "
                                     "values (20, 5, '送货标签', :layout, 1)"),
                      Params{{QStringLiteral("layout"), labelledNote()}});
  }

  void addDefault(bool cupsPdf) {
    ASSERT_TRUE(cupsPdf ? cups.addCupsPdfQueue(queue) : cups.addFileQueue(queue)) << cups.why().toStdString();
    ASSERT_TRUE(cups.makeDefault(queue)) << cups.why().toStdString();
  }

  // A layout of document S-2 from its 打印 drop-down: straight to the default printer.
  void printDocument(const QString& layout) {
    Query header(db.conn());
    header.setSql(QStringLiteral("select * from dochd where doccode='S-2'"));
    header.open();
    Query lines(db.conn());
    lines.setSql(QStringLiteral("select * from docline where doccode='S-2'"));
    lines.open();
    PrintRequest request;
    request.engine = &engine;
    request.formid = 20;
    request.formtype = 5;
    request.header = &header;
    request.detail = &lines;
    request.documentForm = true;
    ReportPrintPort().printLayout(request, layout);
  }

  // Prints a layout of S-2 with no word to the user; what the queue wrote (empty when nothing).
  QString printedPdf(const QString& layout) {
    printDocument(layout);
    EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(u'\n').toStdString();
    const QString printed = cups.waitForPdf();
    EXPECT_FALSE(printed.isEmpty()) << "the queue wrote no PDF\n" << cups.errorLog().right(3000).toStdString();
    return printed;
  }

  // The same layout and document through quorin-tool print --pdf.
  QString toolPdf(const QString& layout) {
    const QString pdf = elsewhere.filePath(layout + QStringLiteral(".pdf"));
    const ToolRun run = runTool({QStringLiteral("print"), db.path(), QStringLiteral("20"), QStringLiteral("5"), layout,
                                 QStringLiteral("--doc"), QStringLiteral("S-2"), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return pdf;
  }

  PrivateCups cups;
  QString queue;
  QTemporaryDir elsewhere;
};

TEST_F(CupsPrint, TheQueueWritesTheSamePagesAndWordsAsTheToolsPdf) {
  addDefault(false);
  const QString printed = printedPdf(QStringLiteral("送货单"));
  ASSERT_FALSE(printed.isEmpty());
  const QString tool = toolPdf(QStringLiteral("送货单"));
  EXPECT_EQ(pdfPages(printed), pdfPages(tool));
  const QString words = pdfText(tool);
  EXPECT_TRUE(words.contains(QStringLiteral("送货单S-2乙"))) << words.toStdString();
  EXPECT_EQ(pdfText(printed), words);
}

TEST_F(CupsPrint, ACupsPdfPrinterWritesTheSamePagesAndBarcodesAsTheToolsPdf) {
  if (!cups.addCupsPdfQueue(queue)) GTEST_SKIP() << cups.why().toStdString();
  ASSERT_TRUE(cups.makeDefault(queue)) << cups.why().toStdString();
  const QString printed = printedPdf(QStringLiteral("送货标签"));
  ASSERT_FALSE(printed.isEmpty());
  const QString tool = toolPdf(QStringLiteral("送货标签"));
  EXPECT_EQ(pdfPages(printed), pdfPages(tool));
  const QStringList codes = decodedBarcodes(tool);
  EXPECT_EQ(codes, (QStringList{QStringLiteral("200"), QStringLiteral("5"), QStringLiteral("S-2")}));
  EXPECT_EQ(decodedBarcodes(printed), codes);
}

TEST_F(CupsPrint, AStoppedDefaultPrinterIsReportedAndKeepsNoJob) {
  addDefault(false);
  ASSERT_TRUE(cups.stopQueue(queue)) << cups.why().toStdString();
  printDocument(QStringLiteral("送货单"));
  EXPECT_EQ(port.texts(), QStringList{report::stoppedPrinterMessage(queue)});
  EXPECT_EQ(cups.pendingJobs(), 0);
}

TEST_F(CupsPrint, ARemovedDefaultPrinterIsReportedAsNoPrinter) {
  addDefault(false);
  ASSERT_TRUE(cups.removeQueue(queue)) << cups.why().toStdString();
  printDocument(QStringLiteral("送货单"));
  EXPECT_EQ(port.texts(), QStringList{report::noPrinterMessage()});
  EXPECT_EQ(cups.pendingJobs(), 0);
}

}  // namespace
}  // namespace quorin::test
