// The query panel driven like a user: conditions built through the field chooser, values
// typed into the grid, 查询 pressed on the tool bar; the list is re-read with the clause the
// engine builds, and a value the engine refuses runs nothing.
#include "engine/query_clause.h"
#include "query_panel_fixture.h"
#include "templates/common/field_chooser.h"

#include <QImage>
#include <QPushButton>

namespace quorin::test {
namespace {

// Column positions in the panel's condition grid (dbgleft). saved_queries_test uses the same
// positions as the bare numbers 0, 3 and 4.
enum Col { kJoin = 0, kNot = 1, kField = 2, kOperator = 3, kValue = 4 };

// Clicks the 字段 ellipsis of a condition row; the chooser that opens gets `choose`.
std::shared_ptr<bool> chooseFields(PanelHarness& h, int row, std::function<void(Tformquery&)> choose) {
  // The watcher is queued before the click because the chooser is modal: the click does not return
  // until the dialog closes, so the timer must already be waiting to find and answer it.
  auto reached = onNextModal<Tformquery>(std::move(choose));
  // If the field cell's editor is not an EllipsisEdit, nothing is clicked and the returned flag
  // stays false, so the caller's ASSERT on it stops the test.
  auto* editor = qobject_cast<EllipsisEdit*>(openEditor(*h.panel->dbgleft, row, kField));
  EXPECT_NE(editor, nullptr);
  if (editor) QTest::mouseClick(editor->button(), Qt::LeftButton);
  return reached;
}

// Selects chooser rows (in that order) and presses 选定.
std::function<void(Tformquery&)> pick(std::vector<int> rows) {
  // Rows are captured by value because the lambda runs later from a timer, after pick has
  // returned.
  return [rows](Tformquery& chooser) {
    // The first click selects one row and each later Ctrl-click adds to the selection. The order
    // matters: pick({1, 2}) ends with 数量 above 名称.
    for (size_t i = 0; i < rows.size(); ++i)
      clickCell(*chooser.dbg1, rows[i], 0, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    QTest::mouseClick(chooser.Button1, Qt::LeftButton);
  };
}

// Reads one field of every record, in record order, as display text. This lets a whole condition
// set be compared with one QStringList.
QStringList column(RecordSet& rs, const char* field) {
  QStringList out;
  const int col = rs.fieldIndex(QString::fromUtf8(field));
  for (int row = 0; row < rs.recordCount(); ++row) out << rs.text(row, col);
  return out;
}

TEST(QueryPanelTest, ChooserOffersTheQueryableFieldsOfTheForm) {
  PanelHarness h;
  h.openPanel();
  // 增加条件 creates the empty row 0, so its field cell can be opened for the chooser.
  QTest::mouseClick(h.panel->BT_queryadd, Qt::LeftButton);
  QStringList offered;
  QString title;
  auto reached = chooseFields(h, 0, [&](Tformquery& chooser) {
    title = chooser.windowTitle();
    for (int row = 0; row < chooser.dbg1->rowCount(); ++row)
      offered << chooser.dbg1->cellText(row, 0) + u'/' + chooser.dbg1->cellText(row, 1) + u'/' +
                     chooser.dbg1->cellText(row, 2);
    QTest::mouseClick(chooser.Button2, Qt::LeftButton);  // 取消: no change
  });
  ASSERT_TRUE(*reached);
  EXPECT_EQ(title, QStringLiteral("输入查询条件"));
  // StatisFlag 0 and detail fields are not offered; statisid gives the order.
  EXPECT_EQ(offered, (QStringList{"code/编码/varchar", "name/名称/nvarchar", "qty/数量/int", "price/单价/money",
                                  "made/日期/datetime", "memo/备注/varchar"}));
  EXPECT_EQ(column(*h.panel->client_querytable, "fieldid"), QStringList{QString()});
}

TEST(QueryPanelTest, ChosenFieldsBecomeConditionsAndRunWithTheEngineClause) {
  PanelHarness h;
  h.openPanel();
  QTest::mouseClick(h.panel->BT_queryadd, Qt::LeftButton);
  // 名称 then 数量: the current row takes the first, the second is inserted before it.
  ASSERT_TRUE(*chooseFields(h, 0, pick({1, 2})));
  RecordSet& conditions = *h.panel->client_querytable;
  // Each chosen field gets its fieldid, caption and data_type from gfield. The default operator
  // follows the type: "=" for int and 匹配 for nvarchar, the same split the operator list test
  // checks.
  EXPECT_EQ(column(conditions, "fieldid"), (QStringList{"qty", "name"}));
  EXPECT_EQ(column(conditions, "fieldname"), (QStringList{"数量", "名称"}));
  EXPECT_EQ(column(conditions, "data_type"), (QStringList{"int", "nvarchar"}));
  EXPECT_EQ(column(conditions, "joinflag"), (QStringList{"与", "与"}));
  EXPECT_EQ(column(conditions, "notflag"), (QStringList{"0", "0"}));
  EXPECT_EQ(column(conditions, "conflag"), (QStringList{"=", "匹配"}));

  // Space-separated values on an int field become an "or" of equalities: "3 5" gives ( qty=3 ) or
  // ( qty=5 ).
  typeInto(*h.panel->dbgleft, 0, kValue, QStringLiteral("3 5"));
  // 匹配 on a text field is a prefix match, so 螺母 becomes like '螺母%'.
  typeInto(*h.panel->dbgleft, 1, kValue, QStringLiteral("螺母"));
  clickCell(*h.panel->dbgleft, 1, kNot);  // 取反 on the name condition
  EXPECT_EQ(column(conditions, "notflag"), (QStringList{"0", "1"}));

  const QString expected = QStringLiteral(" and (  ( qty=3 )  or ( qty=5 )  ) and (  not (  ( name like '螺母%' ) ) )");
  EXPECT_EQ(translateConditions(readConditions(conditions)).text, expected);
  h.pressFind();
  EXPECT_FALSE(h.panel->isOpen());
  EXPECT_TRUE(h.list->isVisible());
  EXPECT_EQ(h.clauses, QStringList{expected});
  // reopenWithClause appends the clause to the base statement unchanged.
  EXPECT_EQ(h.goods->sql(), kGoodsSql + expected);
  EXPECT_EQ(h.listedCodes(), QStringList{"A01"});  // qty 3 or 5, name not starting with 螺母
  // The port recorded no message or error, so the engine accepted both values.
  EXPECT_TRUE(h.port.entries().empty());

  // The conditions stay: 查询 twice runs the same set again.
  h.pressFind();
  h.pressFind();
  EXPECT_EQ(h.clauses, (QStringList{expected, expected}));
}

TEST(QueryPanelTest, TypedOperatorsAndValuesRunAsTheEngineTranslatesThem) {
  const struct {
    const char* field;  // chooser row
    int chooserRow;
    const char* op;
    const char* value;
    const char* clause;
    QStringList codes;
  } cases[] = {
      {"code", 0, "匹配", "B", " and (  ( code like 'B%' ) )", {"B01", "B02"}},
      {"name", 1, "匹配", "O'Brien", " and (  ( name like 'O''Brien%' ) )", {"B01"}},
      {"qty", 2, ">=", "5", " and (  ( qty>=5 )  )", {"A02", "B02"}},
      {"price", 3, "<", "-1", " and (  ( price<-1 )  )", {}},
      {"made", 4, "匹配", "2024-03", " and (  ( made like '2024-03%' ) )", {"A01", "A02"}},
      {"memo", 5, "为空", "whatever", " and ( memo is null  )", {"A01", "B01"}},
  };
  // Each case gets a fresh harness, so the clause list and the list rows start from the fixture.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    PanelHarness h;
    h.openPanel();
    QTest::mouseClick(h.panel->BT_queryadd, Qt::LeftButton);
    // Chooser rows follow statisid: code, name, qty, price, made, memo.
    ASSERT_TRUE(*chooseFields(h, 0, pick({c.chooserRow})));
    typeInto(*h.panel->dbgleft, 0, kOperator, QString::fromUtf8(c.op));
    // The cases cover four behaviours. The quote in O'Brien is doubled in the clause. A negative
    // number passes as a number. The value of a 为空 condition is ignored. A date prefix uses like,
    // so 2024-03 keeps A01 and A02.
    typeInto(*h.panel->dbgleft, 0, kValue, QString::fromUtf8(c.value));
    h.pressFind();
    EXPECT_EQ(h.clauses, QStringList{QString::fromUtf8(c.clause)});
    EXPECT_EQ(h.listedCodes(), c.codes);
    // The streamed text shows any recorded message if the port was not empty.
    EXPECT_TRUE(h.port.entries().empty()) << h.port.texts().join(u'\n').toStdString();
  }
}

TEST(QueryPanelTest, AValueThatIsNoNumberGivesTheMessageAndRunsNothing) {
  // None of these is accepted as a number for the int field qty: letters, statement fragments, a
  // hex form, trailing symbols and an unfinished exponent.
  const char* values[] = {"abc", "5 or 1=1", "1;drop", "0x1F", "5)--", "1e"};
  for (const char* value : values) {
    SCOPED_TRACE(value);
    PanelHarness h;
    h.goods->locate(QStringLiteral("code"), QStringLiteral("A01"));
    h.goods->fieldByName(QStringLiteral("memo")).setValue(QStringLiteral("改过"));  // pending edit in the list
    h.goods->post();
    h.openPanel();
    QTest::mouseClick(h.panel->BT_queryadd, Qt::LeftButton);
    ASSERT_TRUE(*chooseFields(h, 0, pick({2})));  // 数量, "="
    typeInto(*h.panel->dbgleft, 0, kValue, QString::fromUtf8(value));
    h.pressFind();
    // The message joins the field caption, the operator and the raw value, for example 数量=abc.
    EXPECT_EQ(h.port.texts(RecordingUserPort::Kind::Message),
              QStringList{QStringLiteral("查询条件的值必须是数字：数量=") + QString::fromUtf8(value)});
    // The run handler was never called, so the list keeps its base statement and all four rows.
    EXPECT_TRUE(h.clauses.isEmpty());
    EXPECT_EQ(h.goods->sql(), kGoodsSql);
    EXPECT_EQ(h.listedCodes(), (QStringList{"A01", "A02", "B01", "B02"}));
    EXPECT_EQ(h.goods->changeCount(), 1);  // nothing ran, nothing was discarded
  }
}

TEST(QueryPanelTest, AStatementTheDatabaseRefusesLeavesTheListAsItWas) {
  // A saved condition on a column the table does not have.
  PanelHarness h(QStringLiteral(
      "insert into _sysquery values ('张三', 501, 1, '旧条件');"
      "insert into _sysquerydetail (username, formid, formtype, queryname, joinflag, notflag, fieldid,"
      " fieldname, conflag, fieldvalue, data_type) values"
      " ('张三', 501, 1, '旧条件', '与', 0, 'gone', '已删字段', '=', '1', 'int');"));
  // The pending edit on B02 shows that a failed re-read keeps unsaved changes.
  h.goods->locate(QStringLiteral("code"), QStringLiteral("B02"));
  h.goods->fieldByName(QStringLiteral("memo")).setValue(QStringLiteral("改过"));
  h.goods->post();
  h.openPanel();
  // A double click on the first saved name loads its single condition on the missing column gone.
  doubleClickCell(*h.panel->dbgright, 0, 0);
  h.pressFind();
  // The database refusal reaches the user as exactly one error that names the column.
  ASSERT_EQ(h.port.texts(RecordingUserPort::Kind::Error).size(), 1u);
  EXPECT_TRUE(h.port.texts(RecordingUserPort::Kind::Error)[0].contains(QStringLiteral("gone")));
  // The list ends with its base statement, all four rows and its pending edit.
  EXPECT_EQ(h.goods->sql(), kGoodsSql);
  EXPECT_EQ(h.listedCodes(), (QStringList{"A01", "A02", "B01", "B02"}));
  EXPECT_EQ(h.goods->changeCount(), 1);
}

TEST(QueryPanelTest, RunningDiscardsUnsavedListChangesAndKeepsTheKey) {
  PanelHarness h;
  h.goods->locate(QStringLiteral("code"), QStringLiteral("A01"));
  h.goods->fieldByName(QStringLiteral("memo")).setValue(QStringLiteral("没保存"));
  h.goods->post();
  h.openPanel();
  h.pressFind();  // no conditions: the whole list again
  // Even with no conditions the handler runs, with an empty clause.
  EXPECT_EQ(h.clauses, QStringList{QString()});
  // The re-read drops the posted edit: the change count falls to 0.
  EXPECT_EQ(h.goods->changeCount(), 0);
  // A01 was row 0 before the run and is row 0 after it.
  EXPECT_EQ(h.goods->currentRow(), 0);
  // The discarded memo was never written, so the stored memo is still null, which reads as empty
  // text.
  EXPECT_EQ(h.rows(QStringLiteral("select memo from goods where code='A01'")), QStringList{QString()});
  // The re-read rows are written back by the same key: an edit after the run saves.
  h.goods->fieldByName(QStringLiteral("memo")).setValue(QStringLiteral("新备注"));
  // The memo is written back to the row found by its code, with no update errors.
  EXPECT_EQ(h.goods->applyUpdates().errorCount(), 0);
  EXPECT_EQ(h.rows(QStringLiteral("select memo from goods where code='A01'")), QStringList{"新备注"});
}

TEST(QueryPanelTest, OperatorListFollowsTheDataTypeOfTheCurrentRow) {
  // Text and date types offer prefix-match and null tests. Numeric types offer comparisons. An
  // empty type offers nothing.
  const QStringList text{"匹配", "为空"};
  const QStringList comparisons{"=", "<", ">", ">=", "<="};
  const struct {
    const char* type;
    QStringList offered;
  } cases[] = {
      {"varchar", text}, {"char", text}, {"nvarchar", text}, {"datetime", text},
      {"int", comparisons}, {"money", comparisons}, {"float", comparisons}, {"", {}},
  };
  // One saved query 类型 holds one condition per case. The counter fills both fieldid and sequence,
  // so the third case becomes 'f2' with sequence 2 and type nvarchar, and the rows load in case
  // order.
  QString seed = QStringLiteral("insert into _sysquery values ('张三', 501, 1, '类型');");
  int n = 0;
  for (const auto& c : cases)
    seed += QStringLiteral("insert into _sysquerydetail (username, formid, formtype, queryname, joinflag,"
                           " notflag, fieldid, conflag, sequence, data_type) values"
                           " ('张三', 501, 1, '类型', '与', 0, 'f%1', '', %1, '%2');")
                .arg(n++)
                .arg(QString::fromUtf8(c.type));
  PanelHarness h(seed);
  h.openPanel();
  doubleClickCell(*h.panel->dbgright, 0, 0);
  ASSERT_EQ(h.panel->client_querytable->recordCount(), int(std::size(cases)));
  // A single column object is read on every row; its pick list is swapped as the current row
  // changes.
  GridColumn* conflag = h.panel->dbgleft->column(kOperator);
  for (int row = 0; row < int(std::size(cases)); ++row) {
    SCOPED_TRACE(cases[row].type);
    // Clicking the value cell makes that row current, which is what changes the operator list.
    clickCell(*h.panel->dbgleft, row, kValue);
    EXPECT_EQ(conflag->pickList(), cases[row].offered);
  }
  // The editor of the 条件 cell offers the same list.
  auto* box = qobject_cast<QComboBox*>(openEditor(*h.panel->dbgleft, 4, kOperator));
  ASSERT_NE(box, nullptr);
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  EXPECT_EQ(items, comparisons);
}

TEST(QueryPanelTest, TheEditingButtonsAreDisabledWhileThePanelIsOpen) {
  const struct {
    // Four permission combinations: all, add only, delete and save, none.
    bool canadd, candelete, cansave, cancancel;
  } cases[] = {{true, true, true, true}, {true, false, false, false}, {false, true, true, false},
               {false, false, false, false}};
  for (const auto& c : cases) {
    PanelHarness h;
    PanelWindow& w = *h.window;
    w.canadd = c.canadd;
    w.candelete = c.candelete;
    w.cansave = c.cansave;
    w.cancancel = c.cancancel;
    const QList<QAction*> buttons{w.BT_ADD, w.BT_Del, w.BT_save, w.BT_cancel};
    for (QAction* b : buttons) b->setVisible(true);  // as the gform flags show them
    // Opening the panel hides the list and disables all four editing actions whatever their flags.
    // 查询 stays enabled so it can close the panel again.
    h.pressFind();
    EXPECT_TRUE(h.panel->isVisible());
    EXPECT_FALSE(h.list->isVisible());
    for (QAction* b : buttons) EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(w.BT_find->isEnabled());
    // The second press runs and closes the panel. Each action comes back enabled only if its flag
    // allows it.
    h.pressFind();
    EXPECT_FALSE(h.panel->isVisible());
    EXPECT_TRUE(h.list->isVisible());
    EXPECT_EQ(w.BT_ADD->isEnabled(), c.canadd);
    EXPECT_EQ(w.BT_Del->isEnabled(), c.candelete);
    EXPECT_EQ(w.BT_save->isEnabled(), c.cansave);
    EXPECT_EQ(w.BT_cancel->isEnabled(), c.cancancel);
  }
}

TEST(QueryPanelTest, AddingAndDeletingConditionRows) {
  PanelHarness h;
  h.openPanel();
  RecordSet& conditions = *h.panel->client_querytable;
  QTest::mouseClick(h.panel->BT_querydel, Qt::LeftButton);  // nothing to delete: nothing happens
  EXPECT_EQ(conditions.recordCount(), 0);
  QTest::mouseClick(h.panel->BT_queryadd, Qt::LeftButton);
  ASSERT_TRUE(*chooseFields(h, 0, pick({0})));
  // A row added on its own goes below the existing one, so code stays first and qty second.
  QTest::mouseClick(h.panel->BT_queryadd, Qt::LeftButton);
  ASSERT_TRUE(*chooseFields(h, 1, pick({2})));
  EXPECT_EQ(column(conditions, "fieldid"), (QStringList{"code", "qty"}));
  // Clicking row 0 makes it current, so 删除条件 removes the code condition.
  clickCell(*h.panel->dbgleft, 0, kValue);
  QTest::mouseClick(h.panel->BT_querydel, Qt::LeftButton);
  EXPECT_EQ(column(conditions, "fieldid"), QStringList{"qty"});
  EXPECT_TRUE(h.port.entries().empty());
}

// The panel open over a list, painted offscreen. Set QUORIN_QUERY_PANEL_PNG to keep the picture.
TEST(QueryPanelTest, OpenPanelPaints) {
  // Two saved names with no conditions only fill the saved-names grid for the picture.
  PanelHarness h(QStringLiteral(
      "insert into _sysquery values ('张三', 501, 1, '常用螺丝'), ('张三', 501, 1, '库存少于五');"));
  h.openPanel();
  QTest::mouseClick(h.panel->BT_queryadd, Qt::LeftButton);
  // The typed values below assume the three chosen fields end up in the rows as made, qty and
  // name.
  ASSERT_TRUE(*chooseFields(h, 0, pick({1, 2, 4})));
  typeInto(*h.panel->dbgleft, 0, kValue, QStringLiteral("2024-03"));
  typeInto(*h.panel->dbgleft, 1, kValue, QStringLiteral("1,3"));
  typeInto(*h.panel->dbgleft, 2, kValue, QStringLiteral("螺丝 螺母"));
  clickCell(*h.panel->dbgleft, 1, kNot);
  const QImage image = h.window->grab().toImage();
  ASSERT_FALSE(image.isNull());
  // grab() returns device pixels, so the image is the window size scaled by the pixel ratio.
  EXPECT_EQ(image.size(), h.window->size() * h.window->devicePixelRatio());
  const QByteArray out = qgetenv("QUORIN_QUERY_PANEL_PNG");
  if (!out.isEmpty()) {
    // The variable holds a file path, not a folder as in keepPicture.
    EXPECT_TRUE(image.save(QString::fromLocal8Bit(out)));
  }
}

}  // namespace
}  // namespace quorin::test
