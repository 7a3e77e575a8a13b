// The preview window: page by page, zoomed, and exported to a PDF with the same pages, under a
// plain file name and never over an open database; its print dialog lists files by name only.
#include "platform/db/connection.h"
#include "platform/db/open_database_files.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/name_only_icon_provider.h"
#include "reports/report_preview.h"
#include "reports_fixture.h"
#include "support/recording_user_port.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

namespace quorin::test {
namespace {

report::RenderedReport threePages() {
  static std::unique_ptr<RecordSet> rows = [] {
    QList<QVariantList> list;
    for (int i = 0; i < 70; ++i) list << QVariantList{QStringLiteral("第%1行").arg(i + 1)};
    return makeRows({QStringLiteral("name:t")}, list);
  }();
  report::ReportData data;
  data.add(QStringLiteral("DTtable"), rows.get());
  return render(layoutFrom(QStringLiteral(R"(
    {"type":"detail","height":10,"objects":[{"id":"d","type":"field","x":0,"y":0,"w":60,"h":10,"text":"DTtable.name"}]},
    {"type":"pageFooter","height":10,"objects":[{"id":"p","type":"pageNumber","x":0,"y":0,"w":100,"h":10}]})")),
                data);
}

TEST(Preview, StepsThroughPagesAndZooms) {
  RecordingUserPort port;
  ReportPreview preview(threePages(), port);
  preview.show();
  EXPECT_EQ(preview.pageLabel->text(), QStringLiteral("第 1 页 共 3 页"));
  EXPECT_FALSE(preview.BT_prior->isEnabled());
  preview.BT_next->trigger();
  EXPECT_EQ(preview.pageLabel->text(), QStringLiteral("第 2 页 共 3 页"));
  preview.BT_last->trigger();
  EXPECT_EQ(preview.page(), 2);
  EXPECT_FALSE(preview.BT_next->isEnabled());
  preview.BT_first->trigger();
  EXPECT_EQ(preview.page(), 0);
  const int width = preview.pageView->pixmap().width();
  preview.zoomBox->setCurrentIndex(preview.zoomBox->findText(QStringLiteral("200%")));
  EXPECT_NEAR(preview.pageView->pixmap().width(), 2 * width, 2);
}

TEST(Preview, ExportsThePagesToPdf) {
  QTemporaryDir dir;
  RecordingUserPort port;
  ReportPreview preview(threePages(), port);
  const QString path = dir.filePath(QStringLiteral("导出"));
  port.chooseNextFile(path);
  preview.BT_pdf->trigger();
  ASSERT_TRUE(QFile::exists(path + QStringLiteral(".pdf")));
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {path + QStringLiteral(".pdf")});
  if (!info.waitForFinished(30000)) GTEST_SKIP() << "pdfinfo is missing";
  EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
  EXPECT_TRUE(port.texts(RecordingUserPort::Kind::Warning).isEmpty());
  // Cancelling the file dialog writes nothing.
  port.chooseNextFile(QString());
  preview.BT_pdf->trigger();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(Preview, OffersAPdfNameThatStaysAPlainFileName) {
  RecordingUserPort port;
  ReportPreview preview(threePages(), port);
  preview.setWindowTitle(QStringLiteral("预览 - 销售出库单"));
  const struct {
    const char* exportName;
    const char* offered;
  } cases[] = {
      {"销售出库单_XS20261213001", "销售出库单_XS20261213001.pdf"},
      {"", "报表.pdf"},                               // nothing to go by
      {"../../etc/passwd", "passwd.pdf"},             // the last path component only
      {"C:\\temp\\出库单", "出库单.pdf"},
      {"出库单_A:B*C?\"D<E>F|G", "出库单_A_B_C__D_E_F_G.pdf"},  // characters file systems refuse
      {"出库单\tX\n", "出库单_X.pdf"},
      {"出库单. . ", "出库单.pdf"},                     // no final dot or blank
      {"..", "报表.pdf"},
      {"/", "报表.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exportName);
    preview.setExportName(QString::fromUtf8(c.exportName));
    EXPECT_EQ(preview.proposedPdfName(), QString::fromUtf8(c.offered));
  }
}

TEST(Preview, RefusesToWriteThePdfOverAnOpenDatabase) {
  QTemporaryDir dir;
  const QString dbFile = dir.filePath(QStringLiteral("月报.pdf"));  // a database may have any name
  Connection conn;
  conn.open(dbFile, Connection::OpenMode::Create);
  conn.executeScript(QStringLiteral("create table t (x integer); insert into t values (7)"));
  RecordingUserPort port;
  ReportPreview preview(threePages(), port);
  port.chooseNextFile(dbFile);
  preview.BT_pdf->trigger();
  EXPECT_EQ(port.texts(RecordingUserPort::Kind::Warning), QStringList{openDatabaseFileRefusal(dbFile)});
  EXPECT_EQ(conn.scalar(QStringLiteral("select x from t")).toInt(), 7);
  EXPECT_NO_THROW(conn.execute(QStringLiteral("insert into t values (8)")));
}

TEST(Preview, ThePrintDialogsOutputFileBoxListsFilesByNameOnly) {
  // Qt's print dialog completes its output file name over a folder model of its own, and its
  // browse button opens a plain file dialog: the program's guard reaches both.
  guardFileListings(*qApp);
  QPrinter printer;
  QPrintDialog dialog(&printer);
  dialog.show();
  const QList<QFileSystemModel*> models = dialog.findChildren<QFileSystemModel*>();
  ASSERT_FALSE(models.isEmpty());
  for (QFileSystemModel* model : models) EXPECT_EQ(model->iconProvider(), NameOnlyIconProvider::shared());
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
}

}  // namespace
}  // namespace quorin::test
