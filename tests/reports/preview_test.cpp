// The preview window: page by page, zoomed, and exported to a PDF with the same pages.
#include "reports/report_preview.h"
#include "reports_fixture.h"
#include "support/recording_user_port.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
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

}  // namespace
}  // namespace quorin::test
