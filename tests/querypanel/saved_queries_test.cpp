// Saved conditions: stored under a name of the current user for one form through the save
// dialog, loaded again by a double click on the saved names, moved by saving under another
// name, added to an existing name, trimmed by deleting a loaded condition.
#include "platform/db/assets.h"
#include "query_panel_fixture.h"
#include "templates/common/save_query_dialog.h"

#include <QLabel>
#include <QPushButton>

namespace quorin::test {
namespace {

// Every detail row of every user, in a fixed order, so the whole table can be compared before and
// after a save.
const QString kDetailRows = QStringLiteral(
    "select username, formid, formtype, queryname, joinflag, notflag, fieldid, fieldname, conflag,"
    " fieldvalue, data_type from _sysquerydetail order by queryname, fieldid");
// Name rows of all users, forms and types, to show that saving touches only the current user's
// entry.
const QString kNameRows =
    QStringLiteral("select username, formid, formtype, queryname from _sysquery order by queryname");

// Two saved queries of 张三 on form 501, and rows of others that the panel must not show.
const QString kSaved = QStringLiteral(
    "insert into _sysquery values ('张三', 501, 1, 'A'), ('张三', 501, 1, '少量'),"
    " ('李四', 501, 1, '别人的'), ('张三', 502, 1, '别的窗口'), ('张三', 501, 2, '别的类型');"
    "insert into _sysquerydetail (username, formid, formtype, queryname, joinflag, notflag, fieldid,"
    " fieldname, conflag, fieldvalue, data_type) values"
    " ('张三', 501, 1, 'A', '与', 0, 'code', '编码', '匹配', 'A', 'varchar'),"
    " ('张三', 501, 1, 'A', '与', 1, 'qty', '数量', '>', '4', 'int'),"
    " ('张三', 501, 1, '少量', '与', 0, 'qty', '数量', '<', '5', 'int'),"
    " ('李四', 501, 1, '别人的', '与', 0, 'qty', '数量', '=', '1', 'int');");

// Returns the first column of each grid row in display order. Here it is used on the saved-names
// grid.
QStringList names(DataGrid& grid) {
  QStringList out;
  for (int row = 0; row < grid.rowCount(); ++row) out << grid.cellText(row, 0);
  return out;
}

// Presses 保存条件 and answers the dialog: the name typed, then 确定 (or 取消).
std::shared_ptr<bool> saveAs(PanelHarness& h, const QString& name, bool ok = true) {
  // The answer is queued before the click because the save dialog is modal and the click returns
  // only once it closes.
  auto reached = onNextModal<Tsavequey>([name, ok](Tsavequey& dialog) {
    dialog.Edit1->setFocus();
    typeText(dialog.Edit1, name);
    // Button1 confirms and Button2 cancels, as in the chooser.
    QTest::mouseClick(ok ? dialog.Button1 : dialog.Button2, Qt::LeftButton);
  });
  QTest::mouseClick(h.panel->BT_querysave, Qt::LeftButton);
  return reached;
}

TEST(SavedQueriesTest, OnlyTheCurrentUsersNamesOfThisFormAreListed) {
  PanelHarness h(kSaved);
  h.openPanel();
  // 李四's name, the name on form 502 and the name with formtype 2 all share table rows with these
  // two but are not listed.
  EXPECT_EQ(names(*h.panel->dbgright), (QStringList{"A", "少量"}));
  EXPECT_EQ(h.panel->dbgright->column(0)->title(), QStringLiteral("预存条件"));
}

TEST(SavedQueriesTest, BuiltConditionsAreSavedUnderANameAndLoadedAgain) {
  PanelHarness h(kSaved);
  h.openPanel();
  // Two conditions typed by hand into rows added with 增加条件.
  QTest::mouseClick(h.panel->BT_queryadd, Qt::LeftButton);
  // No chooser is used here: the field values are set straight on the record that 增加条件 just added.
  h.panel->client_querytable->fieldByName(QStringLiteral("fieldid")).setValue(QStringLiteral("name"));
  h.panel->client_querytable->fieldByName(QStringLiteral("fieldname")).setValue(QStringLiteral("名称"));
  h.panel->client_querytable->fieldByName(QStringLiteral("data_type")).setValue(QStringLiteral("nvarchar"));
  // Column 0 is the join, 3 the operator and 4 the value.
  typeInto(*h.panel->dbgleft, 0, 0, QStringLiteral("与"));
  typeInto(*h.panel->dbgleft, 0, 3, QStringLiteral("匹配"));
  typeInto(*h.panel->dbgleft, 0, 4, QStringLiteral("O'Brien"));
  QTest::mouseClick(h.panel->BT_queryadd, Qt::LeftButton);
  h.panel->client_querytable->fieldByName(QStringLiteral("fieldid")).setValue(QStringLiteral("memo"));
  h.panel->client_querytable->fieldByName(QStringLiteral("data_type")).setValue(QStringLiteral("varchar"));
  typeInto(*h.panel->dbgleft, 1, 0, QStringLiteral("或"));
  typeInto(*h.panel->dbgleft, 1, 3, QStringLiteral("为空"));

  // A name with a quote is stored as typed.
  QString caption, label;
  auto reached = onNextModal<Tsavequey>([&](Tsavequey& dialog) {
    caption = dialog.windowTitle();
    label = dialog.Label1->text();
    typeText(dialog.Edit1, QStringLiteral("it's 扳手"));
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  });
  QTest::mouseClick(h.panel->BT_querysave, Qt::LeftButton);
  ASSERT_TRUE(*reached);
  EXPECT_EQ(caption, QStringLiteral("保存查询格式"));
  EXPECT_EQ(label, QStringLiteral("请输入格式的名称："));
  EXPECT_TRUE(h.port.entries().empty()) << h.port.texts().join(u'\n').toStdString();
  // Exactly one name row is added, for 张三 on form 501 with formtype 1. The other users' and forms'
  // rows are unchanged.
  EXPECT_EQ(h.rows(kNameRows), (QStringList{"张三|501|1|A", "张三|501|1|it's 扳手", "李四|501|1|别人的",
                                            "张三|502|1|别的窗口", "张三|501|2|别的类型", "张三|501|1|少量"}));
  // The new name is appended after the names already listed rather than sorted among them.
  EXPECT_EQ(names(*h.panel->dbgright), (QStringList{"A", "少量", "it's 扳手"}));
  // The quote in the name is doubled to write it as a SQL literal.
  const QStringList saved = h.rows(
      QStringLiteral("select joinflag, notflag, fieldid, fieldname, conflag, fieldvalue, data_type from"
                     " _sysquerydetail where username='张三' and queryname='it''s 扳手' order by fieldid"));
  // Ordered by fieldid, memo comes before name. Its stored fieldname and fieldvalue are empty, and
  // neither row is negated.
  EXPECT_EQ(saved, (QStringList{"或|0|memo||为空||varchar", "与|0|name|名称|匹配|O'Brien|nvarchar"}));

  // Opened afresh, the panel loads them by a double click on the name and runs them.
  h.panel->openSavedQueries();
  EXPECT_EQ(h.panel->client_querytable->recordCount(), 0);
  // Row 2 is the name just saved, listed third.
  doubleClickCell(*h.panel->dbgright, 2, 0);
  EXPECT_EQ(h.panel->client_querytable->recordCount(), 2);
  h.pressFind();
  EXPECT_EQ(h.clauses.size(), 1);
  // The stored value comes back with its quote doubled inside the like pattern.
  EXPECT_TRUE(h.clauses.value(0).contains(QStringLiteral("name like 'O''Brien%'")));
  // The 或 typed on the second row joins the memo condition with or.
  EXPECT_TRUE(h.clauses.value(0).contains(QStringLiteral(" or ( memo is null  )")));
}

TEST(SavedQueriesTest, LoadingDoesNotRunAndSavingUnderAnotherNameMovesTheRows) {
  PanelHarness h(kSaved);
  h.openPanel();
  doubleClickCell(*h.panel->dbgright, 0, 0);  // A
  EXPECT_EQ(h.panel->client_querytable->recordCount(), 2);
  EXPECT_TRUE(h.clauses.isEmpty());
  ASSERT_TRUE(*saveAs(h, QStringLiteral("B")));
  EXPECT_TRUE(h.port.entries().empty()) << h.port.texts().join(u'\n').toStdString();
  // A keeps its name row, its conditions now belong to B.
  EXPECT_EQ(h.rows(QStringLiteral("select queryname from _sysquery where username='张三' and formid=501 and"
                                  " formtype=1 order by queryname")),
            (QStringList{"A", "B", "少量"}));
  // B holds A's former rows, including qty with notflag 1. 少量 is unchanged, and 李四's rows fall
  // outside the username filter.
  EXPECT_EQ(h.rows(QStringLiteral("select queryname, fieldid, notflag from _sysquerydetail where"
                                  " username='张三' order by queryname, fieldid")),
            (QStringList{"B|code|0", "B|qty|1", "少量|qty|0"}));
}

TEST(SavedQueriesTest, NewConditionsSavedUnderAnExistingNameAreAddedToIt) {
  PanelHarness h(kSaved);
  h.openPanel();
  QTest::mouseClick(h.panel->BT_queryadd, Qt::LeftButton);
  // A hand-built condition price > 10, with no caption.
  h.panel->client_querytable->fieldByName(QStringLiteral("fieldid")).setValue(QStringLiteral("price"));
  h.panel->client_querytable->fieldByName(QStringLiteral("data_type")).setValue(QStringLiteral("money"));
  typeInto(*h.panel->dbgleft, 0, 3, QStringLiteral(">"));
  typeInto(*h.panel->dbgleft, 0, 4, QStringLiteral("10"));
  ASSERT_TRUE(*saveAs(h, QStringLiteral("a")));  // the name matches A whatever the letter case
  EXPECT_TRUE(h.port.entries().empty()) << h.port.texts().join(u'\n').toStdString();
  // Still one name row for A, and no new row under the lower-case name.
  EXPECT_EQ(h.rows(QStringLiteral("select count(*) from _sysquery where queryname='A'")), QStringList{"1"});
  // A keeps its two earlier conditions and gains price, listed by fieldid.
  EXPECT_EQ(h.rows(QStringLiteral("select fieldid, notflag, conflag, fieldvalue from _sysquerydetail where"
                                  " queryname='A' order by fieldid")),
            (QStringList{"code|0|匹配|A", "price|0|>|10", "qty|1|>|4"}));
}

TEST(SavedQueriesTest, ADeletedConditionOfALoadedQueryIsRemovedOnSaving) {
  PanelHarness h(kSaved);
  h.openPanel();
  doubleClickCell(*h.panel->dbgright, 0, 0);  // A: code, qty
  // Row 0 holds the code condition loaded from A; clicking its value cell makes it current.
  clickCell(*h.panel->dbgleft, 0, 4);
  QTest::mouseClick(h.panel->BT_querydel, Qt::LeftButton);
  // Saving under the same name drops the stored row that was deleted from the grid.
  ASSERT_TRUE(*saveAs(h, QStringLiteral("A")));
  EXPECT_EQ(h.rows(QStringLiteral("select fieldid from _sysquerydetail where queryname='A'")), QStringList{"qty"});
}

TEST(SavedQueriesTest, CancelledSaveWritesNothing) {
  PanelHarness h(kSaved);
  h.openPanel();
  // Snapshot of all detail rows, for comparison after the cancelled save.
  const QStringList before = h.rows(kDetailRows);
  doubleClickCell(*h.panel->dbgright, 1, 0);  // 少量
  ASSERT_TRUE(*saveAs(h, QStringLiteral("C"), false));
  // Cancelling writes no detail rows and no name row.
  EXPECT_EQ(h.rows(kDetailRows), before);
  EXPECT_EQ(h.rows(QStringLiteral("select count(*) from _sysquery where queryname='C'")), QStringList{"0"});
}

TEST(SavedQueriesTest, DoubleClickOnAnEmptyListLoadsTheRowsSavedUnderAnEmptyName) {
  // 王五 has no names, only a condition stored under the empty name.
  PanelHarness h(kSaved + QStringLiteral(
                              "insert into _sysquerydetail (username, formid, formtype, queryname, joinflag,"
                              " notflag, fieldid, conflag, fieldvalue, data_type) values"
                              " ('王五', 501, 1, '', '与', 0, 'qty', '=', '12', 'int');"),
                 QStringLiteral("王五"));
  h.openPanel();
  // 王五 has no saved names, so the names grid is empty.
  EXPECT_EQ(h.panel->dbgright->rowCount(), 0);
  // Row -1 makes doubleClickCell aim near the bottom of the viewport, below any row, which in an
  // empty grid is simply empty space.
  doubleClickCell(*h.panel->dbgright, -1, 0);
  EXPECT_EQ(h.panel->client_querytable->recordCount(), 1);
  h.pressFind();
  // The loaded condition qty = 12 leaves only B02.
  EXPECT_EQ(h.listedCodes(), QStringList{"B02"});
}

TEST(SavedQueriesTest, NamesAndValuesLongerThanTheirColumnsAreRefusedNotCut) {
  PanelHarness h(kSaved);
  h.openPanel();
  QTest::mouseClick(h.panel->BT_queryadd, Qt::LeftButton);
  h.panel->client_querytable->fieldByName(QStringLiteral("fieldid")).setValue(QStringLiteral("name"));
  h.panel->client_querytable->fieldByName(QStringLiteral("fieldname")).setValue(QStringLiteral("名称"));
  h.panel->client_querytable->fieldByName(QStringLiteral("data_type")).setValue(QStringLiteral("nvarchar"));
  typeInto(*h.panel->dbgleft, 0, 3, QStringLiteral("匹配"));
  typeInto(*h.panel->dbgleft, 0, 4, QStringLiteral("ok"));

  // A name of 21 characters: the dialog says so and stays open with the whole name.
  const QString longName = QStringLiteral("一二三四五六七八九十一二三四五六七八九十X");
  QString kept;
  bool stillOpen = false;
  auto reached = onNextModal<Tsavequey>([&](Tsavequey& dialog) {
    typeText(dialog.Edit1, longName);
    // The first 确定 is refused. The dialog is still visible with the name intact, and 取消 then
    // closes it so the modal loop ends.
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    stillOpen = dialog.isVisible();
    kept = dialog.Edit1->text();
    QTest::mouseClick(dialog.Button2, Qt::LeftButton);
  });
  QTest::mouseClick(h.panel->BT_querysave, Qt::LeftButton);
  ASSERT_TRUE(*reached);
  EXPECT_EQ(h.port.texts(RecordingUserPort::Kind::Message), QStringList{QStringLiteral("查询名称不能超过20个字符")});
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(kept, longName);
  // Nothing was stored under any name starting with these characters.
  EXPECT_EQ(h.rows(QStringLiteral("select count(*) from _sysquery where queryname like '一二三%'")), QStringList{"0"});

  // Twenty characters fit.
  h.port.clear();
  ASSERT_TRUE(*saveAs(h, longName.left(20)));
  EXPECT_TRUE(h.port.entries().empty()) << h.port.texts().join(u'\n').toStdString();
  // The 20-character name is stored whole, as the queryname of the existing name condition.
  EXPECT_EQ(h.rows(QStringLiteral("select queryname from _sysquerydetail where fieldid='name'")),
            QStringList{longName.left(20)});

  // A value of 51 characters: nothing is written, and the panel waits in that value's cell.
  QTest::mouseClick(h.panel->BT_queryadd, Qt::LeftButton);
  h.panel->client_querytable->fieldByName(QStringLiteral("fieldid")).setValue(QStringLiteral("memo"));
  h.panel->client_querytable->fieldByName(QStringLiteral("fieldname")).setValue(QStringLiteral("备注"));
  // The new row is row 1, and its value is 51 x characters.
  typeInto(*h.panel->dbgleft, 1, 4, QString(51, u'x'));
  clickCell(*h.panel->dbgleft, 0, 0);
  h.port.clear();
  const QStringList saved = h.rows(kDetailRows);
  // The dialog is reached and the name accepted; the value check then refuses the whole save.
  ASSERT_TRUE(*saveAs(h, QStringLiteral("长值")));
  // The message quotes the caption 备注 of the field whose value is too long.
  EXPECT_EQ(h.port.texts(RecordingUserPort::Kind::Message),
            QStringList{QStringLiteral("“备注”的条件值不能超过50个字符")});
  EXPECT_EQ(h.rows(kDetailRows), saved);
  EXPECT_EQ(h.rows(QStringLiteral("select count(*) from _sysquery where queryname='长值'")), QStringList{"0"});
  // The value stays in the record whole, not cut to 50.
  EXPECT_EQ(h.panel->client_querytable->fieldByName(QStringLiteral("fieldvalue")).asString(), QString(51, u'x'));
  EXPECT_EQ(h.panel->dbgleft->tableView()->currentIndex(), cellIndex(*h.panel->dbgleft, 1, 4));
  // No modal dialog is left open after the refusal.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(SavedQueriesTest, SavedConditionsKeepTheirOrderThroughTheirSequence) {
  // 倒序 was stored with its rows in another order than their sequence.
  PanelHarness h(kSaved + QStringLiteral(
                              "insert into _sysquery values ('张三', 501, 1, '倒序');"
                              "insert into _sysquerydetail (username, formid, formtype, queryname, joinflag,"
                              " notflag, fieldid, conflag, data_type, sequence) values"
                              " ('张三', 501, 1, '倒序', '或', 0, 'memo', '为空', 'varchar', 2),"
                              " ('张三', 501, 1, '倒序', '与', 0, 'code', '为空', 'varchar', 1);"));
  h.openPanel();
  // 倒序 is appended after the kSaved names.
  ASSERT_EQ(names(*h.panel->dbgright), (QStringList{"A", "少量", "倒序"}));
  // Reads the fieldid of each loaded condition in grid order.
  const auto loaded = [&h] {
    QStringList out;
    RecordSet& rows = *h.panel->client_querytable;
    for (int row = 0; row < rows.recordCount(); ++row) out << rows.text(row, rows.fieldIndex(QStringLiteral("fieldid")));
    return out;
  };
  // The rows load by sequence, so code (sequence 1) precedes memo (sequence 2) although they were
  // inserted the other way round.
  doubleClickCell(*h.panel->dbgright, 2, 0);
  EXPECT_EQ(loaded(), (QStringList{"code", "memo"}));

  // Built in this order, "或" joins the third to what comes before it: the order matters,
  // and saving numbers the rows in it.
  h.panel->openSavedQueries();
  const char* fields[] = {"qty", "code", "name"};
  for (int i = 0; i < 3; ++i) {
    // Each added row lands below the previous one at row i, so the build order is qty, code, name.
    QTest::mouseClick(h.panel->BT_queryadd, Qt::LeftButton);
    h.panel->client_querytable->fieldByName(QStringLiteral("fieldid")).setValue(QString::fromLatin1(fields[i]));
    h.panel->client_querytable->fieldByName(QStringLiteral("data_type")).setValue(QStringLiteral("varchar"));
    typeInto(*h.panel->dbgleft, i, 0, i == 2 ? QStringLiteral("或") : QStringLiteral("与"));
    typeInto(*h.panel->dbgleft, i, 3, QStringLiteral("为空"));
  }
  ASSERT_TRUE(*saveAs(h, QStringLiteral("顺序")));
  EXPECT_TRUE(h.port.entries().empty()) << h.port.texts().join(u'\n').toStdString();
  // The sequence numbers follow the build order (qty 1, code 2, name 3). Listed by fieldid, they
  // read code, name, qty.
  EXPECT_EQ(h.rows(QStringLiteral("select sequence, fieldid from _sysquerydetail where queryname='顺序'"
                                  " order by fieldid")),
            (QStringList{"2|code", "3|name", "1|qty"}));
  h.panel->openSavedQueries();
  // Row 3 is 顺序, appended after 倒序.
  doubleClickCell(*h.panel->dbgright, 3, 0);
  EXPECT_EQ(loaded(), (QStringList{"qty", "code", "name"}));
}

TEST(SavedQueriesTest, TheDemoAdministratorsSavedQueriesLoadAndRun) {
  TempDatabase db;
  // All demo scripts run inside one transaction.
  db.conn().beginTrans();
  for (const QString& name : assetNames(QStringLiteral("demo/"))) db.conn().executeScript(assetText(name));
  db.conn().commitTrans();
  RecordingUserPort port;
  EngineContext engine(db.conn(), port);
  // Saved queries are stored under the user name, so the admin's name is read from _sysuser by its
  // user code.
  const QString admin = db.conn().scalar(QStringLiteral("select username from _sysuser where usercode='admin'")).toString();
  engine.setCurrentUser(QStringLiteral("admin"), admin);
  const QString base = QStringLiteral("select * from imatgeneral where 1=1 ");
  ClientDataset list(db.conn());
  list.setSql(base);
  list.open();
  // Count before filtering, so each saved query can be shown to narrow the list without emptying
  // it.
  const int all = list.recordCount();

  // The panel stands alone here, not attached to a window, so the conditions are run through
  // runConditions instead of a tool bar press.
  QueryPanel panel(engine);
  panel.setForm(103, 1);
  panel.openSavedQueries();
  panel.setRunHandler([&](const QString& clause) { reopenWithClause(list, base, clause); });
  panel.show();
  // The demo data holds exactly these two names for this user on form 103.
  ASSERT_EQ(names(*panel.dbgright), (QStringList{"钢材", "高价在用物料"}));
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    doubleClickCell(*panel.dbgright, row, 0);
    EXPECT_GT(panel.client_querytable->recordCount(), 0);
    // runConditions returns true when the clause was built and the run handler ran.
    EXPECT_TRUE(panel.runConditions());
    EXPECT_GT(list.recordCount(), 0);
    // Each saved query keeps some rows but not all of them.
    EXPECT_LT(list.recordCount(), all);
  }
  // Neither query produced a message or an error.
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
}

}  // namespace
}  // namespace quorin::test
