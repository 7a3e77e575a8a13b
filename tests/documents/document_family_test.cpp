// What the three document windows share: the header exit rule, stepping that asks before
// dropping edits, 清单 making a list the document's own, the window-list captions, the titles
// of the questions, links returning into the header, the ellipsis of a confirmed document and
// the document's own header layout.
#include "documents3_fixture.h"
#include "platform/ui/bound_edits.h"
#include "platform/ui/data_source.h"
#include "platform/ui/ellipsis_edit.h"
#include "templates/common/free_text_dialog.h"
#include "templates/common/return_click.h"

#include <QPlainTextEdit>
#include <QTimer>

namespace quorin::test {
namespace {

class DocumentFamilyTest : public ThreeLevelTest {
 protected:
  DocumentFamilyTest() {
    addDocument(QStringLiteral("IN1"), 501, QStringLiteral("2024-03-01"), QStringLiteral("S1"), {{QStringLiteral("M1"), 1}});
    addDocument(QStringLiteral("IN2"), 501, QStringLiteral("2024-03-02"), QStringLiteral("S1"), {{QStringLiteral("M1"), 2}});
    addDocument(QStringLiteral("IN3"), 501, QStringLiteral("2024-03-03"), QStringLiteral("S1"), {{QStringLiteral("M1"), 3}},
                10, 3, 100);
    db.conn().execute(QStringLiteral("update doc_h set memo='旧备注'"));
    db.conn().execute(QStringLiteral("update gform set index1=NULL where formid=501"));
  }
  // A list of the given form and list type, as the menu opens it.
  Ttype09* openListOf(int formid, int formtype) {
    TemplateCall call;
    call.formid = formid;
    call.formtype = formtype;
    auto* w = qobject_cast<Ttype09*>(registry.open(call));
    if (w) activate(w);
    return w;
  }
  void addFee(const QString& code, int status) {
    db.conn().execute(QStringLiteral("insert into fee_h (doccode, formid, docdate, deptcode, amount, memo, docstatus) "
                                     "values (:c, 1601, '2024-03-04', 'D1', 5, '旧备注', :s)"),
                      {{"c", code}, {"s", status}});
  }
  QString header(DocumentFrame* w, const char* field) {
    return w->client_hdtable->fieldByName(QLatin1String(field)).asString();
  }
};

// A changed code clears what belonged to the old one as the keyboard leaves it; a look-up's
// own result, an unchanged field and a confirmed document keep their values.
TEST_F(DocumentFamilyTest, HeaderExitClearsTheDependentFieldsOfEachType) {
  db.conn().execute(QStringLiteral("update gfield set emptyrefdata='memo' where formid=501 and fieldid='stcode'"));
  db.conn().execute(QStringLiteral("update gfield set emptyrefdata='supplier' where formid=801 and fieldid='companyid'"));
  db.conn().execute(QStringLiteral("update gfield set emptyrefdata='memo' where formid=1601 and fieldid='deptcode'"));
  addOrder(QStringLiteral("PO1"), {{1}});
  db.conn().execute(QStringLiteral("update po_h set supplier='旧供应商'"));
  addFee(QStringLiteral("FY1"), 0);

  struct Case {
    std::function<DocumentFrame*()> open;
    const char* code;
    const char* dependent;
    const char* old;
  };
  const Case cases[] = {{[&] { return openDocument(501, QStringLiteral("IN1")); }, "stcode", "memo", "旧备注"},
                        {[&] { return openOrder(QStringLiteral("PO1")); }, "companyid", "supplier", "旧供应商"},
                        {[&] { return openFee(QStringLiteral("FY1")); }, "deptcode", "memo", "旧备注"}};
  DocumentFrame* first = nullptr;
  for (const Case& c : cases) {
    DocumentFrame* w = c.open();
    ASSERT_NE(w, nullptr) << c.code;
    if (first == nullptr) first = w;
    // Passing through without typing clears nothing.
    auto* edit = qobject_cast<QLineEdit*>(w->Panel3->controlFor(QLatin1String(c.code)));
    ASSERT_NE(edit, nullptr) << c.code;
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(header(w, c.dependent), QString::fromUtf8(c.old)) << c.code;
    typeInto(w->Panel3, c.code, QStringLiteral("C2"));
    EXPECT_EQ(header(w, c.code), QStringLiteral("C2")) << c.code;
    EXPECT_EQ(header(w, c.dependent), QString()) << c.code;
  }
  // What is saved is the new code without the old code's name.
  activate(first);
  click(first, first->BT_save);
  EXPECT_EQ(rows(QStringLiteral("select stcode, coalesce(memo,'-') from doc_h where doccode='IN1'")),
            QStringList{QStringLiteral("C2|-")});

  // A confirmed document changes nothing.
  Ttype05* confirmed = openDocument(501, QStringLiteral("IN3"));
  ASSERT_NE(confirmed, nullptr);
  confirmed->HDExit(QStringLiteral("stcode"));
  EXPECT_EQ(header(confirmed, "memo"), QStringLiteral("旧备注"));
  EXPECT_FALSE(confirmed->hasUnsavedChanges());
}

TEST_F(DocumentFamilyTest, SteppingAsksBeforeDroppingEdits) {
  Ttype09* list = openListOf(509, 9);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->client_hdtable->locate(QStringLiteral("doccode"), QStringLiteral("IN1")));
  list->dbg1DblClick();
  ASSERT_EQ(documents.size(), 1);
  Ttype05* doc = documents.last();
  activate(doc);
  typeHeader(doc, "memo", QStringLiteral("changed"));

  port.answerNext(false);  // No keeps the document and its edits
  click(doc, doc->bt_NEXTDOC);
  EXPECT_EQ(port.questions(), QStringList{u'|' + DocumentFrame::stepQuestion()});
  EXPECT_EQ(doc->doccode, QStringLiteral("IN1"));
  EXPECT_EQ(header(doc, "memo"), QStringLiteral("changed"));
  EXPECT_EQ(list->client_hdtable->fieldByName(QStringLiteral("doccode")).asString(), QStringLiteral("IN1"));

  port.answerNext(true);
  click(doc, doc->bt_NEXTDOC);
  EXPECT_EQ(doc->doccode, QStringLiteral("IN2"));
  EXPECT_EQ(rows(QStringLiteral("select memo from doc_h where doccode='IN1'")), QStringList{QStringLiteral("旧备注")});
  // Nothing changed: stepping on asks nothing.
  port.clear();
  click(doc, doc->bt_PREDOC);
  EXPECT_EQ(doc->doccode, QStringLiteral("IN1"));
  EXPECT_TRUE(port.entries().empty());
}

// 清单 of a document without a list opens a list of its form that the document then steps
// through; the window list names both windows.
TEST_F(DocumentFamilyTest, ListButtonMakesTheNewListTheDocumentsOwn) {
  Ttype05* doc = openDocument(501, QStringLiteral("IN1"));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(shell.captions.value(doc), QStringLiteral("入库单--IN1"));
  EXPECT_EQ(doc->listLink(), nullptr);
  click(doc, doc->BT_find);
  ASSERT_EQ(lists.size(), 1);
  Ttype09* list = lists.last();
  EXPECT_EQ(list->formid, 501);
  EXPECT_EQ(list->formtype, 9);
  EXPECT_EQ(shell.captions.value(list), QStringLiteral("入库单(列表)"));
  EXPECT_EQ(doc->listLink(), static_cast<DocListLink*>(list));
  ASSERT_TRUE(list->client_hdtable->locate(QStringLiteral("doccode"), QStringLiteral("IN1")));
  click(doc, doc->bt_NEXTDOC);
  EXPECT_EQ(doc->doccode, QStringLiteral("IN2"));
  EXPECT_EQ(shell.captions.value(doc), QStringLiteral("入库单--IN2"));
  // A second 清单 brings the same list forward.
  click(doc, doc->BT_find);
  EXPECT_EQ(lists.size(), 1);

  // 新单 and 保存 rename the button too.
  click(doc, doc->BT_adddoc);
  EXPECT_EQ(shell.captions.value(doc), QStringLiteral("入库单--新单"));
  typeHeader(doc, "stcode", QStringLiteral("S2"));
  click(doc, doc->BT_save);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(shell.captions.value(doc), QStringLiteral("入库单--IN00000001"));
}

// The three-level document steps through its own copy of the list's rows: closing the list
// stops nothing. Its 清单 makes a new list its own in the same way.
TEST_F(DocumentFamilyTest, ThreeLevelDocumentStepsThroughTheListsRowsAfterTheListCloses) {
  for (const char* code : {"PO1", "PO2", "PO3"}) addOrder(QString::fromLatin1(code), {{1}});
  db.conn().execute(QStringLiteral("update gform set index1='doccode' where formid=815"));
  Ttype09* list = openListOf(815, 15);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->client_hdtable->locate(QStringLiteral("doccode"), QStringLiteral("PO1")));
  list->dbg1DblClick();
  ASSERT_EQ(windows8.size(), 1);
  Ttype08* doc = windows8.last();
  EXPECT_EQ(doc->doccode, QStringLiteral("PO1"));
  EXPECT_EQ(shell.captions.value(doc), QStringLiteral("采购订单--PO1"));
  delete list;
  click(doc, doc->bt_NEXTDOC);
  EXPECT_EQ(doc->doccode, QStringLiteral("PO2"));
  EXPECT_EQ(doc->client_dttable->fieldByName(QStringLiteral("rowid")).asString(), QStringLiteral("PO2-L1"));
  click(doc, doc->bt_NEXTDOC);
  click(doc, doc->bt_NEXTDOC);  // the last row: it stays
  EXPECT_EQ(doc->doccode, QStringLiteral("PO3"));
  click(doc, doc->bt_PREDOC);
  EXPECT_EQ(doc->doccode, QStringLiteral("PO2"));
  EXPECT_EQ(shell.captions.value(doc), QStringLiteral("采购订单--PO2"));

  Ttype08* alone = openOrder(QStringLiteral("PO3"));
  ASSERT_NE(alone, nullptr);
  click(alone, alone->bt_PREDOC);  // no list: nowhere to step
  EXPECT_EQ(alone->doccode, QStringLiteral("PO3"));
  click(alone, alone->BT_find);
  ASSERT_EQ(lists.size(), 2);
  EXPECT_EQ(lists.last()->formtype, 15);
  click(alone, alone->bt_PREDOC);
  EXPECT_EQ(alone->doccode, QStringLiteral("PO2"));
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
}

TEST_F(DocumentFamilyTest, QuestionsCarryTheirTitles) {
  addOrder(QStringLiteral("PO1"), {{1}});
  addFee(QStringLiteral("FY1"), 0);
  const QString cancel = QStringLiteral("取消提示|是否取消单据");
  const QString drop = QStringLiteral("删除提示|是否删除掉该单据,删除后不可恢复");
  const QString confirm = QStringLiteral("确认提示|是否确认单据");
  struct Case {
    DocumentFrame* window;
    QStringList expected;  // each question answered No
  };
  // The three-level document cancels without a question.
  const Case cases[] = {{openDocument(501, QStringLiteral("IN1")), {cancel, drop, confirm}},
                        {openOrder(QStringLiteral("PO1")), {drop, confirm}},
                        {openFee(QStringLiteral("FY1")), {cancel, drop, confirm}}};
  for (const Case& c : cases) {
    ASSERT_NE(c.window, nullptr);
    port.clear();
    for (int i = 0; i < c.expected.size(); ++i) port.answerNext(false);
    click(c.window, c.window->BT_cancel);
    click(c.window, c.window->BT_deldoc);
    click(c.window, c.window->BT_postdata);
    EXPECT_EQ(port.questions(), c.expected) << c.window->objectName().toStdString();
    EXPECT_FALSE(port.unusedScripts());
  }
}

// A link of the three-level document returns into its header: the returned value lands there
// and no line changes.
TEST_F(DocumentFamilyTest, ThreeLevelLinkReturnsIntoTheHeader) {
  addOrder(QStringLiteral("PO1"), {{1}});
  db.conn().execute(QStringLiteral(
      "insert into _sysfunclink (origformid, origformtype, linkformid, linkformtype, linkdescribe, sortid, origfields, "
      "linkfields, link_datafields, self_datafields) values (801, 8, '900', 1, '选供应商', 1, 'supplier', 'supname', "
      "'supname', 'supplier')"));
  FormRequest asked;
  registry.registerTemplate(1, [&](const TemplateCall& call) -> QWidget* {
    asked = call.request;
    return nullptr;
  });
  Ttype08* w = openOrder(QStringLiteral("PO1"));
  ASSERT_NE(w, nullptr);
  selectLine(w, 0);
  w->PopupMenuItemsClick(1);
  ASSERT_TRUE(asked.returnMode);
  EXPECT_EQ(asked.callerdataset, static_cast<RecordSet*>(w->client_hdtable));
  EXPECT_EQ(asked.callerLevel, 0);

  // The target returns its picked row the way it does.
  ClientDataset picked(db.conn());
  picked.setSql(QStringLiteral("select 'ACME' as supname"));
  picked.open();
  DataGrid pickedGrid;
  pickedGrid.setDataSet(&picked);
  const QString lineBefore = w->client_dttable->fieldByName(QStringLiteral("matcode")).asString();
  returnClick(picked, asked.callerdataset, pickedGrid, asked.fklist, asked.seeklist, asked.callergfield,
              asked.frombutton, static_cast<DataGrid*>(asked.callergrid));
  EXPECT_EQ(header(w, "supplier"), QStringLiteral("ACME"));
  EXPECT_EQ(w->client_dttable->fieldByName(QStringLiteral("matcode")).asString(), lineBefore);
  EXPECT_FALSE(w->client_dttable->isEditing());
}

// The list's look-up column opens its look-up form to look, not to return: the list's rows
// stay as they are.
TEST_F(DocumentFamilyTest, ListLookUpButtonOpensTheLookUpWithoutReturn) {
  db.conn().execute(QStringLiteral(
      "update gfield set GridControlType=3, ft='900', FTFormType=1, fK='stcode', seekgroupid='stcode' "
      "where formid=509 and fieldid='stcode'"));
  QList<FormRequest> asked;
  registry.registerTemplate(1, [&](const TemplateCall& call) -> QWidget* {
    if (call.formid == 900) asked << call.request;
    return nullptr;
  });
  Ttype09* list = openListOf(509, 9);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->client_hdtable->locate(QStringLiteral("doccode"), QStringLiteral("IN2")));
  GridColumn* column = list->dbg1->columnByFieldName(QStringLiteral("stcode"));
  ASSERT_NE(column, nullptr);
  ASSERT_TRUE(column->editButton());
  QTableView* view = list->dbg1->tableView();
  const QModelIndex cell = list->dbg1->model()->index(list->client_hdtable->recNo() - 1, list->dbg1->columnIndex(column));
  view->setCurrentIndex(cell);
  view->edit(cell);
  QApplication::processEvents();
  auto* editor = view->findChild<EllipsisEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->lineEdit()->isReadOnly());
  QTest::keyClicks(editor->lineEdit(), "X");  // nothing is typed into a list
  QToolButton* button = editor->button();
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_FALSE(asked[0].returnMode);
  EXPECT_EQ(asked[0].typedtext, QStringLiteral("S1"));
  EXPECT_EQ(list->client_hdtable->fieldByName(QStringLiteral("stcode")).asString(), QStringLiteral("S1"));
  EXPECT_FALSE(list->client_hdtable->hasPendingChanges());
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
}

// The ellipsis of a long-text field of a confirmed document shows the text, read-only.
TEST_F(DocumentFamilyTest, ConfirmedDocumentShowsLongTextReadOnly) {
  db.conn().execute(QStringLiteral("update gfield set ControlType=7 where formid=501 and fieldid='memo'"));
  Ttype05* w = openDocument(501, QStringLiteral("IN3"));
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->editable);
  bool shown = false, dialogEditable = true;
  QString text;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<Tdata07*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    shown = true;
    dialogEditable = dialog->editable;
    text = dialog->DBEditEh1->toPlainText();
    QTest::mouseClick(dialog->Button2, Qt::LeftButton);
  });
  auto* lookup = qobject_cast<DbLookupCombo*>(w->Panel3->controlFor(QStringLiteral("memo")));
  ASSERT_NE(lookup, nullptr);
  emit lookup->editButtonClicked();
  QApplication::processEvents();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(dialogEditable);
  EXPECT_EQ(text, QStringLiteral("旧备注"));
  EXPECT_EQ(header(w, "memo"), QStringLiteral("旧备注"));
}

// The document's header: unit (width - 50) / 4, a caption of more than 10 bytes 7 a byte
// wide, else 73, sky-blue; the control 10 right of it over the rest of its units.
TEST_F(DocumentFamilyTest, DocumentHeaderLaysOutLongCaptionsWhole) {
  db.conn().execute(QStringLiteral("update gfield set lengthnum=1 where formid=501"));
  db.conn().execute(QStringLiteral("update gfield set fieldname='八个汉字的备注栏', lengthnum=2 where formid=501 and fieldid='memo'"));
  Ttype05* w = openDocument(501, QStringLiteral("IN1"));
  ASSERT_NE(w, nullptr);
  const int u = (w->Panel3->width() - 50) / 4;
  QWidget* memoCaption = nullptr;
  QWidget* stockCaption = nullptr;
  for (int k = 0; k < w->Panel3->headercount(); ++k) {
    if (w->Panel3->rows()[k].fieldid == QLatin1String("memo")) memoCaption = w->Panel3->caption(k);
    if (w->Panel3->rows()[k].fieldid == QLatin1String("stcode")) stockCaption = w->Panel3->caption(k);
  }
  ASSERT_NE(memoCaption, nullptr);
  ASSERT_NE(stockCaption, nullptr);
  // Row 2, column 1: an 8-character caption is 16 bytes, 112 wide; its control spans two units.
  EXPECT_EQ(memoCaption->geometry(), QRect(10, 36, 112, 21));
  EXPECT_EQ(w->Panel3->controlFor(QStringLiteral("memo"))->geometry(), QRect(10 + 112 + 10, 36, (u - 122) + (u + 10), 21));
  // Row 1, column 3: a short caption is 73 wide.
  EXPECT_EQ(stockCaption->geometry(), QRect(10 + 2 * (u + 10), 10, 73, 21));
  EXPECT_EQ(w->Panel3->controlFor(QStringLiteral("stcode"))->geometry().left(), 10 + 2 * (u + 10) + 83);
  EXPECT_TRUE(memoCaption->styleSheet().contains(QStringLiteral("166, 202, 240")));
}

}  // namespace
}  // namespace quorin::test
