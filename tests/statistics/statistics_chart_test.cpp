// The 图表 view beside the statistics window's result: bars of the summed columns over the
// first grouping column, drawn from what the grid shows (its sort and filter included), the
// chosen columns, lines, a cross-tab's columns along the axis, thousands of groups folded
// into "其他", and the chart saved as PNG and PDF and printed.
#include "statistics/statistics_window_fixture.h"
#include "templates/common/chart_panel.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QImage>
#include <QLineSeries>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>

namespace quorin::test {
namespace {

using Kind = RecordingUserPort::Kind;

class StatisticsChart : public StatisticsWindow {
 protected:
  // Opens form 5390 with the statistic of that name run and the chart shown.
  Ttype38* openWithChart(const QString& statistic) {
    Ttype38* w = open(5390);
    if (w == nullptr) return nullptr;
    pick(w, statistic);
    click(w, w->BT_open);
    click(w, w->chartView().button);
    return w;
  }
  static QStringList axisCategories(QChart* chart) {
    const auto axes = chart->axes(Qt::Horizontal);
    auto* axis = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis*>(axes.first());
    return axis ? axis->categories() : QStringList();
  }
  static QBarSeries* bars(QChart* chart) {
    return chart->series().isEmpty() ? nullptr : qobject_cast<QBarSeries*>(chart->series().first());
  }
};

// The bars of one colour in a picture, left to right: for each run of columns holding that
// colour, how many pixels of it the run's tallest column holds.
std::vector<int> barHeights(const QImage& image, QColor colour) {
  std::vector<int> heights;
  bool inBar = false;
  for (int x = 0; x < image.width(); ++x) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
              std::abs(c.blue() - colour.blue()) < 12)
        ++count;
    }
    if (count > 3) {
      if (!inBar) heights.push_back(0);
      heights.back() = std::max(heights.back(), count);
      inBar = true;
    } else {
      inBar = false;
    }
  }
  return heights;
}

TEST_F(StatisticsChart, DrawsTheSummedColumnOverTheGroupsAndFollowsTheGridsSortAndFilter) {
  Ttype38* w = openWithChart(QStringLiteral("b按仓库"));
  ASSERT_NE(w, nullptr);
  ChartPanel* panel = w->chartView().panel;
  // The button sits after 打印; the chart stands beside the grid.
  const QList<QAction*> buttons = w->ToolBar1->actions();
  EXPECT_EQ(buttons.indexOf(w->chartView().button), buttons.indexOf(w->BT_print) + 1);
  EXPECT_EQ(w->chartView().button->text(), QStringLiteral("图表"));
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(w->dbg1->isVisible());
  EXPECT_EQ(panel->categoryChoices(), QStringList{"store"});
  EXPECT_EQ(panel->valueChoices(), (QStringList{"qty", "doccode"}));
  EXPECT_EQ(panel->valueFields(), QStringList{"qty"});  // the column with a footer sum

  QBarSeries* series = bars(panel->chart());
  ASSERT_NE(series, nullptr);
  ASSERT_EQ(series->count(), 1);
  EXPECT_EQ(series->barSets()[0]->label(), QStringLiteral("数量"));
  EXPECT_EQ(axisCategories(panel->chart()), (QStringList{"S1", "S2"}));
  EXPECT_EQ(series->barSets()[0]->at(0), 23);
  EXPECT_EQ(series->barSets()[0]->at(1), 27);
  EXPECT_EQ(panel->note(), QStringLiteral("共 2 组。"));

  // Drawn: two bars, the first lower than the second.
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("chart.png"));
  QString error;
  ASSERT_TRUE(panel->saveTo(png, error)) << error.toStdString();
  std::vector<int> heights = barHeights(QImage(png), series->barSets()[0]->color());
  ASSERT_EQ(heights.size(), 2u);
  EXPECT_LT(heights[0], heights[1]);
  EXPECT_NEAR(double(heights[0]) / heights[1], 23.0 / 27.0, 0.06);

  // The grid sorted by quantity, largest first: the chart follows.
  w->dbg1->sortByColumn(1, false);
  settle();
  EXPECT_EQ(axisCategories(panel->chart()), (QStringList{"S2", "S1"}));
  ASSERT_TRUE(panel->saveTo(png, error)) << error.toStdString();
  heights = barHeights(QImage(png), bars(panel->chart())->barSets()[0]->color());
  ASSERT_EQ(heights.size(), 2u);
  EXPECT_GT(heights[0], heights[1]);

  // Filtered to one store: one bar.
  w->dtTable->setFilter(QStringLiteral("store = 'S1'"));
  w->dtTable->setFiltered(true);
  settle();
  EXPECT_EQ(axisCategories(panel->chart()), QStringList{"S1"});
  w->dtTable->setFiltered(false);
  settle();

  // Two value columns make two series with a legend; lines draw one line per column.
  panel->setValueFields({QStringLiteral("qty"), QStringLiteral("doccode")});
  ASSERT_EQ(bars(panel->chart())->count(), 2);
  EXPECT_EQ(bars(panel->chart())->barSets()[1]->label(), QStringLiteral("笔数"));
  EXPECT_TRUE(panel->chart()->legend()->isVisible());
  panel->setKind(ChartKind::Lines);
  ASSERT_EQ(panel->chart()->series().size(), 2);
  auto* line = qobject_cast<QLineSeries*>(panel->chart()->series()[1]);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->points(), (QList<QPointF>{{0, 2}, {1, 3}}));  // S2 then S1, as sorted

  // 查询 hides the result and its chart; 打开 shows both again.
  click(w, w->BT_find);
  EXPECT_FALSE(panel->isVisible());
  click(w, w->BT_open);
  EXPECT_TRUE(panel->isVisible());
  // Unpressed, the chart goes and the grid stays.
  click(w, w->chartView().button);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(w->dbg1->isVisible());
}

TEST_F(StatisticsChart, ACrossTabsColumnsCanStandAlongTheAxis) {
  Ttype38* w = openWithChart(QStringLiteral("c按仓库按月"));
  ASSERT_NE(w, nullptr);
  ChartPanel* panel = w->chartView().panel;
  // The first column with a footer sum is chosen at first: 数量 汇总.
  EXPECT_EQ(panel->valueFields(), QStringList{"qty"});
  panel->setValueFields({QStringLiteral("qty0"), QStringLiteral("qty1")});
  panel->setSwapped(true);
  EXPECT_EQ(axisCategories(panel->chart()), (QStringList{"数量 01", "数量 02"}));
  QBarSeries* series = bars(panel->chart());
  ASSERT_NE(series, nullptr);
  ASSERT_EQ(series->count(), 2);
  EXPECT_EQ(series->barSets()[0]->label(), QStringLiteral("S1"));
  EXPECT_EQ(series->barSets()[1]->at(0), 0);
  EXPECT_EQ(series->barSets()[1]->at(1), 27);
}

TEST_F(StatisticsChart, TenThousandGroupsDrawTheLargestAndOneOtherUntilAllAreAsked) {
  // 10,000 stores of one sale each, qty 5..10004: the largest twenty are the last ones.
  QString rows;
  for (int i = 0; i < 10000; ++i)
    rows += QStringLiteral("%1('X%2','2009-03-01','T%3','03','G1',%4,1)")
                .arg(i ? QStringLiteral(",") : QString())
                .arg(i)
                .arg(i, 5, 10, QLatin1Char('0'))
                .arg(5 + i);
  db.conn().execute(QStringLiteral("insert into sales values ") + rows);
  Ttype38* w = openWithChart(QStringLiteral("b按仓库"));
  ASSERT_NE(w, nullptr);
  ChartPanel* panel = w->chartView().panel;
  const QStringList categories = axisCategories(panel->chart());
  ASSERT_EQ(categories.size(), ChartPanel::kGroupLimit + 1);
  EXPECT_EQ(categories.first(), QStringLiteral("T09980"));
  EXPECT_EQ(categories[ChartPanel::kGroupLimit - 1], QStringLiteral("T09999"));
  EXPECT_EQ(categories.last(), QStringLiteral("其他"));
  EXPECT_EQ(panel->figures().groups, 10002);
  EXPECT_EQ(panel->note(), QStringLiteral("共 10002 组，单独显示最大的 20 组，其余 9982 组合计为“其他”。"));
  // The stores S1 and S2 (23 and 27) and T00000..T09979 are in 其他.
  double folded = 23 + 27;
  for (int i = 0; i < 9980; ++i) folded += 5 + i;
  EXPECT_EQ(bars(panel->chart())->barSets()[0]->at(ChartPanel::kGroupLimit), folded);

  panel->setShowAll(true);
  EXPECT_EQ(axisCategories(panel->chart()).size(), 10002);
}

TEST_F(StatisticsChart, SavesAsPngOrPdfPrintsAndRefusesOtherFiles) {
  Ttype38* w = openWithChart(QStringLiteral("b按仓库"));
  ASSERT_NE(w, nullptr);
  ChartPanel* panel = w->chartView().panel;
  QTemporaryDir dir;

  // The button asks for a file; a PNG picture is written.
  const QString png = dir.filePath(QStringLiteral("按仓库.png"));
  port.chooseNextFile(png);
  panel->saveClicked();
  EXPECT_TRUE(port.texts(Kind::Warning).isEmpty()) << port.texts().join(u'\n').toStdString();
  EXPECT_FALSE(QImage(png).isNull());

  const QString pdf = dir.filePath(QStringLiteral("按仓库.pdf"));
  QString error;
  ASSERT_TRUE(panel->saveTo(pdf, error)) << error.toStdString();
  if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("S1")) && text.contains(QStringLiteral("S2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("数量（按 仓库）"))) << text.toStdString();
    EXPECT_EQ(text.count(u'\f'), 1);  // one page
  }

  // Printed on a printer that writes a PDF: one page with the chart.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
  printer.setOutputFileName(printed);
  ASSERT_TRUE(panel->printOn(printer, error)) << error.toStdString();
  EXPECT_GT(QFileInfo(printed).size(), 1000);

  // Another kind of file is refused by name, and nothing is written.
  const QString text = dir.filePath(QStringLiteral("chart.txt"));
  port.chooseNextFile(text);
  panel->saveClicked();
  EXPECT_EQ(port.texts(Kind::Warning),
            QStringList{QStringLiteral("图表只能保存为 PNG 图片或 PDF 文件：") + text});
  EXPECT_FALSE(QFileInfo::exists(text));
}

}  // namespace
}  // namespace quorin::test
