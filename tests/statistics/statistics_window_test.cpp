// The statistics window on the offscreen platform, opened through a form registry as the
// quick-run box opens it and driven by clicks and keys: the parameter panel the catalogue
// describes, a statistic picked in the list, 打开, the query panel's conditions, the grid's
// titles, footers, export and links, and what it tells the user when it runs nothing.
#include "statistics/statistics_window_fixture.h"
#include "formats/xlsx_reader.h"
#include "templates/common/field_chooser.h"

#include <QTemporaryDir>

namespace quorin::test {
namespace {

using Kind = RecordingUserPort::Kind;

TEST_F(StatisticsWindow, OpensWithTheCatalogueParametersAndTheStatisticsByName) {
  Ttype38* w = open(5390);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("5390_统计测试"));
  ASSERT_EQ(w->parameters().size(), 2u);
  EXPECT_EQ(w->parameters()[0].name, QStringLiteral("begindate"));
  // The date parameter has a date control, both start at their initial values.
  auto* date = qobject_cast<DbDateEdit*>(w->Panel3->controlFor(QStringLiteral("begindate")));
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->value(), QDate(2009, 1, 1));
  EXPECT_EQ(qobject_cast<QLineEdit*>(w->Panel3->controlFor(QStringLiteral("minqty")))->text(), QStringLiteral("5"));
  EXPECT_EQ(w->Panel3->caption(0)->text(), QStringLiteral("开始日期"));
  EXPECT_EQ(w->Panel3->caption(0)->palette().color(QPalette::WindowText), QColor(0, 128, 128));

  // The list shows every column of the statistics, ordered by name; the panel is open.
  EXPECT_EQ(titles(w->dbgstatis), (QStringList{"formid", "StatisID", "StatisName", "CrossField"}));
  EXPECT_EQ(shownRows(w->dbgstatis), (QStringList{"5390|3|a合计|", "5390|1|b按仓库|", "5390|2|c按仓库按月|month",
                                                  "5390|4|d按类别|"}));
  EXPECT_TRUE(w->Panelstatis->isVisible());
  EXPECT_TRUE(w->Panelquery->isVisible());
  EXPECT_FALSE(w->dbg1->isVisible());
  // Results are only read; the print drop-down holds only its fixed entries.
  EXPECT_FALSE(w->BT_ADD->isVisible());
  EXPECT_FALSE(w->BT_save->isVisible());
  EXPECT_TRUE(w->BT_find->isVisible());
  EXPECT_EQ(w->printmenu->actions().size(), 3);
}

TEST_F(StatisticsWindow, ParametersTheFieldsDoNotDescribeGetControlsFromTheCatalogue) {
  Ttype38* w = open(5391);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Panel3->headercount(), 4);
  QStringList captions;
  for (int k = 0; k < 4; ++k) captions << w->Panel3->caption(k)->text();
  EXPECT_EQ(captions, (QStringList{"仓库", "top", "day", "n"}));
  EXPECT_NE(qobject_cast<DbDateEdit*>(w->Panel3->controlFor(QStringLiteral("day"))), nullptr);
  EXPECT_NE(qobject_cast<QLineEdit*>(w->Panel3->controlFor(QStringLiteral("top"))), nullptr);

  // Text, money, date and integer values typed in reach the function; a hostile store name
  // is looked for as it stands.
  retype(w->Panel3->controlFor(QStringLiteral("store")), QStringLiteral("S1"));
  retype(w->Panel3->controlFor(QStringLiteral("top")), QStringLiteral("99.5"));
  qobject_cast<DbDateEdit*>(w->Panel3->controlFor(QStringLiteral("day")))->setDate(QDate(2009, 1, 1));
  retype(w->Panel3->controlFor(QStringLiteral("n")), QStringLiteral("2"));
  click(w, w->BT_open);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(w->lastStatement(), QStringLiteral("select  store,sum(qty ) as qty from  fn_pick ('S1',99.5,'2009-01-01',2) "
                                               "where 1=1  group by  store"));
  EXPECT_EQ(shownRows(w->dbg1), QStringList{"S1|13"});

  click(w, w->BT_find);
  retype(w->Panel3->controlFor(QStringLiteral("store")), QStringLiteral("S1' or 1=1 --"));
  click(w, w->BT_open);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_TRUE(w->lastStatement().contains(QStringLiteral("fn_pick ('S1'' or 1=1 --',99.5,")));
  EXPECT_EQ(w->dtTable->recordCount(), 0);
}

TEST_F(StatisticsWindow, OpeningACrossTableShowsTwoLevelTitlesWidthsAndSums) {
  Ttype38* w = open(5390);
  ASSERT_NE(w, nullptr);
  pick(w, QStringLiteral("c按仓库按月"));
  click(w, w->BT_open);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(w->lastStatement(),
            QStringLiteral("select  store,sum(qty ) as qty, sum(case month when '01' then qty else 0 end ) as qty0, "
                           "sum(case month when '02' then qty else 0 end ) as qty1,count(doccode ) as doccode, "
                           "count(case month when '01' then doccode end ) as doccode0, count(case month when '02' "
                           "then doccode end ) as doccode1 from  fn_sales ('2009-01-01',5) where 1=1  group by  store"));
  EXPECT_EQ(titles(w->dbg1), (QStringList{"仓库", "数量|汇总", "数量|01", "数量|02", "笔数|汇总", "笔数|01", "笔数|02"}));
  EXPECT_EQ(shownRows(w->dbg1), (QStringList{"S1|23|15|8|3|2|1", "S2|27|0|27|2|0|2"}));
  EXPECT_EQ(w->dbg1->column(1)->width(), 70);
  EXPECT_EQ(w->dbg1->column(4)->width(), 50);
  // qty sums in the footer, also per value; the counts do not.
  EXPECT_EQ(w->dbg1->footerValue(QStringLiteral("qty")), 50);
  EXPECT_EQ(w->dbg1->footerValue(QStringLiteral("qty1")), 35);
  EXPECT_EQ(w->dbg1->footerText(4), QString());
  EXPECT_TRUE(w->dbg1->isVisible());
  EXPECT_TRUE(w->dbg1->isEnabled());
  EXPECT_FALSE(w->Panelstatis->isVisible());
  EXPECT_EQ(w->Label1->text(), QStringLiteral("1 / 2"));

  // 查询 brings the panel back; another statistic rebuilds the columns.
  click(w, w->BT_find);
  EXPECT_TRUE(w->Panelstatis->isVisible());
  pick(w, QStringLiteral("a合计"));
  click(w, w->BT_open);
  EXPECT_EQ(titles(w->dbg1), QStringList{"数量"});
  EXPECT_EQ(shownRows(w->dbg1), QStringList{"50"});
}

TEST_F(StatisticsWindow, QueryConditionsTakeEffectAtTheNextOpen) {
  Ttype38* w = open(5390);
  ASSERT_NE(w, nullptr);
  pick(w, QStringLiteral("b按仓库"));
  QTest::mouseClick(w->Panelquery->BT_queryadd, Qt::LeftButton);
  // The chooser offers the result fields; 仓库 is the first.
  QStringList offered;
  auto reached = onNextModal<Tformquery>([&](Tformquery& chooser) {
    for (int row = 0; row < chooser.dbg1->rowCount(); ++row) offered << chooser.dbg1->cellText(row, 1);
    clickCell(*chooser.dbg1, 0, 0);
    QTest::mouseClick(chooser.Button1, Qt::LeftButton);
  });
  auto* editor = qobject_cast<EllipsisEdit*>(openEditor(*w->Panelquery->dbgleft, 0, 2));
  ASSERT_NE(editor, nullptr);
  QTest::mouseClick(editor->button(), Qt::LeftButton);
  ASSERT_TRUE(*reached);
  EXPECT_EQ(offered, (QStringList{"仓库", "月份", "类别", "数量", "金额", "单号"}));
  typeInto(*w->Panelquery->dbgleft, 0, 4, QStringLiteral("S2"));
  EXPECT_FALSE(w->dbg1->isVisible());  // nothing ran yet

  click(w, w->BT_open);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_TRUE(w->lastStatement().contains(QStringLiteral(" where 1=1  and (  ( store like 'S2%' ) ) group by  store")))
      << w->lastStatement().toStdString();
  EXPECT_EQ(shownRows(w->dbg1), QStringList{"S2|27|2"});
}

TEST_F(StatisticsWindow, AnEmptyNumberIsRefusedByNameAndNothingRuns) {
  Ttype38* w = open(5390);
  ASSERT_NE(w, nullptr);
  pick(w, QStringLiteral("b按仓库"));
  retype(w->Panel3->controlFor(QStringLiteral("minqty")), QString());
  click(w, w->BT_open);
  EXPECT_EQ(port.texts(Kind::Message), QStringList{"最少数量不能为空，请填写数值！"});
  EXPECT_TRUE(w->lastStatement().isEmpty());
  EXPECT_EQ(w->dbg1->columnCount(), 0);
  EXPECT_FALSE(w->dbg1->isEnabled());

  // A word is refused too; a number runs.
  port.clear();
  retype(w->Panel3->controlFor(QStringLiteral("minqty")), QStringLiteral("5 or 1=1"));
  click(w, w->BT_open);
  EXPECT_EQ(port.texts(Kind::Message), QStringList{"最少数量“5 or 1=1”不是有效的数值！"});
  port.clear();
  retype(w->Panel3->controlFor(QStringLiteral("minqty")), QStringLiteral("8"));
  click(w, w->BT_open);
  EXPECT_TRUE(port.entries().empty());
  EXPECT_EQ(shownRows(w->dbg1), (QStringList{"S1|18|2", "S2|20|1"}));

  // Refused after a result: nothing of that result stays.
  click(w, w->BT_find);
  retype(w->Panel3->controlFor(QStringLiteral("minqty")), QString());
  click(w, w->BT_open);
  EXPECT_EQ(port.texts(Kind::Message), QStringList{"最少数量不能为空，请填写数值！"});
  EXPECT_EQ(w->dbg1->columnCount(), 0);
  EXPECT_FALSE(w->dtTable->active());
  EXPECT_EQ(w->Label1->text(), QStringLiteral("0 / 0"));
  EXPECT_TRUE(w->lastStatement().isEmpty());
}

TEST_F(StatisticsWindow, ARefusedStatementIsShownAndLeavesTheGridDisabledAndEmpty) {
  db.conn().execute(QStringLiteral("update _sysStatis set CrossField='nothing' where StatisID='2'"));
  Ttype38* w = open(5390);
  ASSERT_NE(w, nullptr);
  pick(w, QStringLiteral("c按仓库按月"));
  click(w, w->BT_open);
  ASSERT_EQ(port.texts(Kind::Error).size(), 1);
  EXPECT_TRUE(port.texts(Kind::Error)[0].contains(QStringLiteral("nothing")));
  EXPECT_EQ(w->dbg1->columnCount(), 0);
  EXPECT_FALSE(w->dbg1->isEnabled());
  EXPECT_TRUE(w->Panelstatis->isVisible());
}

TEST_F(StatisticsWindow, TheResultExportsPrintsFreezesAndFollowsLinks) {
  Ttype38* w = open(5390);
  ASSERT_NE(w, nullptr);
  pick(w, QStringLiteral("c按仓库按月"));
  click(w, w->BT_open);

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("统计.xlsx"));
  port.chooseNextFile(file);
  w->excle1->trigger();
  settle();
  const QList<QStringList> rows = XlsxReader(file).rows();
  ASSERT_EQ(rows.size(), 5);  // two title rows, two rows, the sums
  EXPECT_EQ(rows[0], (QStringList{"仓库", "数量", "", "", "笔数", "", ""}));
  EXPECT_EQ(rows[1], (QStringList{"", "汇总", "01", "02", "汇总", "01", "02"}));
  EXPECT_EQ(rows[3].mid(0, 4), (QStringList{"S2", "27", "0", "27"}));

  // 打印设计 hands the result to the print manager; freezing acts on the result grid.
  w->N5->trigger();
  ASSERT_EQ(printPort.designs.size(), 1u);
  EXPECT_EQ(printPort.designs[0].header, w->dtTable);
  EXPECT_EQ(printPort.designs[0].formid, 5390);
  EXPECT_EQ(printPort.designs[0].formtype, 38);
  clickCell(*w->dbg1, 0, 2);
  w->N1->trigger();
  EXPECT_EQ(w->dbg1->frozenColumnCount(), 2);

  // The link of the form takes the current row's store.
  ASSERT_FALSE(w->linkmenu->actions().isEmpty());
  EXPECT_EQ(w->linkmenu->actions()[0]->text(), QStringLiteral("查看仓库"));
  clickCell(*w->dbg1, 1, 0);
  w->linkmenu->actions()[0]->trigger();
  settle();
  EXPECT_EQ(linked, QStringList{"106:stcode=S2"});
}

}  // namespace
}  // namespace quorin::test
