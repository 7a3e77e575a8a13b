// Editing in the designer: every kind of change is undone with Ctrl+Z and redone with Ctrl+Y,
// objects are copied and pasted between bands, several objects are aligned and spaced, and
// the expression editor lists the functions a layout can call and puts them into the text.
#include "designer_fixture.h"
#include "engine/capital_amount.h"
#include "reports/designer_arrange.h"
#include "reports/designer_clipboard.h"
#include "reports/designer_page_setup.h"
#include "reports/expression_editor.h"
#include "reports/report_functions.h"

#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <functional>

namespace quorin::test {
namespace {

// The layout has a title band 0 holding t and a detail band 1 holding a, b and c. DTtable has two
// rows, so expressions can be checked against the first row, 甲 with 1234.5. The window must be
// active, because shortcuts reach the view only through focus.
class DesignerEditing : public DesignerFixture {
 protected:
  DesignerEditing() {
    offer(QStringLiteral("DTtable"), makeRows({QStringLiteral("name:t"), QStringLiteral("amount:f")},
                                              {{QStringLiteral("甲"), 1234.5}, {QStringLiteral("乙"), -2.25}}));
    open(layoutFrom(QStringLiteral(R"(
      {"type":"title","height":20,"objects":[{"id":"t","x":0,"y":0,"w":60,"h":8,"text":"标题","bold":true}]},
      {"type":"detail","height":10,"objects":[
        {"id":"a","type":"field","x":10,"y":2,"w":30,"h":6,"text":"DTtable.name"},
        {"id":"b","type":"field","x":50,"y":1,"w":20,"h":6,"text":"DTtable.amount"},
        {"id":"c","x":120,"y":3,"w":10,"h":5,"text":"元"}]})")));
    designer->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(designer.get()));
  }
  void select(const QStringList& ids) {
    // ASSERT_NE below leaves only this helper on failure; the calling test goes on.
    QApplication::processEvents();  // the scene of the last change
    designer->scene()->clearSelection();
    for (const QString& id : ids) {
      DesignerObjectItem* shown = item(id);
      ASSERT_NE(shown, nullptr) << id.toStdString();
      shown->setSelected(true);
    }
    QApplication::processEvents();
  }
  // Selecting a band item rather than an object gives paste its target band.
  void selectBand(int index) {
    QApplication::processEvents();
    designer->scene()->clearSelection();
    band(index)->setSelected(true);
    QApplication::processEvents();
  }
  // Keys go where a user's would: to the view, which has the focus while designing.
  void keys(QKeySequence sequence) {
    designer->activateWindow();  // back from a dialog
    EXPECT_TRUE(QTest::qWaitForWindowActive(designer.get()));
    designer->view()->setFocus();
    // The key sequence goes to the viewport, the widget a mouse user's keys would reach.
    QTest::keySequence(designer->view()->viewport(), sequence);
    QApplication::processEvents();
  }
  // Returns the first action with exactly this text from any toolbar, and reports a failure when
  // there is none.
  QAction* barAction(const QString& text) {
    for (QToolBar* bar : designer->findChildren<QToolBar*>())
      for (QAction* a : bar->actions())
        if (a->text() == text) return a;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
  }
};

// The changes are applied one after another, each on top of the previous one redone. Each must
// change the layout, add exactly one undo step, come back with Ctrl+Z and return with Ctrl+Y.
TEST_F(DesignerEditing, EveryKindOfChangeIsUndoneWithCtrlZAndRedoneWithCtrlY) {
  struct Change {
    const char* name;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"move", [&] { drag(item(QStringLiteral("a"))->sceneBoundingRect().center(), QPointF(7, 1)); }},
      {"resize",
       [&] {
         select({QStringLiteral("a")});
         // The grab point lies 0.3 mm inside the bottom-right corner, so the drag starts on the
         // resize area of a rather than its middle.
         drag(item(QStringLiteral("a"))->sceneBoundingRect().bottomRight() - QPointF(0.3, 0.3), QPointF(6, 2));
       }},
      {"nudge", [&] { select({QStringLiteral("b")}); QTest::keyClick(designer.get(), Qt::Key_Left, Qt::ShiftModifier); }},
      {"property",
       [&] {
         designer->selectObject(QStringLiteral("t"));
         designer->propText->setText(QStringLiteral("新标题"));
         // As in the property test, editingFinished is emitted by hand to commit the text.
         emit designer->propText->editingFinished();
       }},
      {"band property", [&] { selectBand(1); designer->bandHeight->setValue(14); }},
      {"add",
       [&] {
         // Placing is armed first; the click on band 0 at (80, 2) then creates the rectangle.
         designer->startPlacing(report::ObjectType::Rect);
         clickBand(0, QPointF(80, 2));
       }},
      {"align", [&] { select({QStringLiteral("a"), QStringLiteral("b")}); barAction(QStringLiteral("顶端对齐"))->trigger(); }},
      {"delete", [&] { select({QStringLiteral("b"), QStringLiteral("c")}); QTest::keyClick(designer.get(), Qt::Key_Delete); }},
      {"paste",
       [&] {
         select({QStringLiteral("a")});
         keys(QKeySequence::Copy);
         selectBand(0);
         keys(QKeySequence(Qt::CTRL | Qt::Key_V));
       }},
      {"page setup",
       [&] {
         // trigger() below opens a modal dialog whose exec blocks. The dialog is therefore driven
         // from a zero timer that fires inside its event loop, setting the left margin to 25 mm
         // and accepting.
         QTimer::singleShot(0, [&] {
           auto* dialog = designer->findChild<PageSetupDialog*>();
           dialog->marginLeft->setValue(25);
           dialog->accept();
         });
         designer->BT_pageSetup->trigger();
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    const report::ReportLayout before = designer->layout();
    // The count is taken before the change so that exactly one new step can be checked.
    const int steps = designer->undoStack()->count();
    c.make();
    QApplication::processEvents();
    const report::ReportLayout after = designer->layout();
    // ASSERT stops the test here, because an unchanged layout would make the undo and redo checks
    // meaningless.
    ASSERT_NE(after, before);
    EXPECT_EQ(designer->undoStack()->count(), steps + 1);  // one step, however many objects
    keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(designer->layout(), before);
    keys(QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_EQ(designer->layout(), after);
  }
  // The whole visit, undone step by step, gives back the layout it opened with.
  for (int i = 0; i < int(std::size(changes)); ++i) keys(QKeySequence(Qt::CTRL | Qt::Key_Z));
  // One undo per change is enough only because each change added exactly one step.
  EXPECT_EQ(designer->layout(), start);
}

TEST_F(DesignerEditing, ObjectsAreCopiedAndPastedIntoTheSelectedBand) {
  select({QStringLiteral("a"), QStringLiteral("c")});
  keys(QKeySequence(Qt::CTRL | Qt::Key_C));
  selectBand(0);
  // Band 0 is the title band, which already holds t, so the pasted objects become indexes 1 and 2,
  // in the order a, c.
  keys(QKeySequence(Qt::CTRL | Qt::Key_V));
  const std::vector<report::ReportObject>& title = designer->layout().bands[0].objects;
  ASSERT_EQ(title.size(), 3u);
  // Fresh ids, everything else as copied, in their places to each other.
  for (size_t i = 1; i < 3; ++i) {
    report::ReportObject copy = title[i];
    // Index 1 is the copy of a and index 2 is the copy of c, following the order of the copied
    // selection.
    const report::ReportObject& original = object(i == 1 ? QStringLiteral("a") : QStringLiteral("c"));
    EXPECT_FALSE(copy.id == QLatin1String("a") || copy.id == QLatin1String("c"));
    // Only the id is set back before the whole object is compared, so x and y must come through
    // unchanged.
    copy.id = original.id;
    EXPECT_EQ(copy, original);
  }
  // The pasted objects are the selection now; pasted again into the band they are in, they
  // come out beside them rather than hidden under them.
  EXPECT_EQ(designer->selectedIds().size(), 2);
  // The selection is now the pasted copies, in band 0. Pasting there again offsets by 2 mm on both
  // axes: the copy of a goes from (10, 2) to (12, 4).
  keys(QKeySequence(Qt::CTRL | Qt::Key_V));
  ASSERT_EQ(designer->layout().bands[0].objects.size(), 5u);
  EXPECT_DOUBLE_EQ(designer->layout().bands[0].objects[3].x, 10 + 2);
  EXPECT_DOUBLE_EQ(designer->layout().bands[0].objects[3].y, 2 + 2);
  // Into a lower band they are lifted onto it.
  report::ReportLayout changed = designer->layout();
  changed.bands[0].objects[0].y = 15;
  // copyObjects reads the altered copy of the layout, so t goes onto the clipboard with y 15 while
  // the designer's own t stays at y 0.
  QApplication::clipboard()->setMimeData(report::copyObjects(changed, {QStringLiteral("t")}));
  selectBand(1);
  keys(QKeySequence(Qt::CTRL | Qt::Key_V));
  // The detail band is 10 mm high and t is 8 mm high, so a paste at y 15 is lifted to 10 - 8 = 2,
  // keeping it inside the band.
  EXPECT_DOUBLE_EQ(designer->layout().bands[1].objects.back().y, 10 - 8);
  // With nothing selected there is no band to paste into.
  designer->scene()->clearSelection();
  QApplication::processEvents();
  const report::ReportLayout before = designer->layout();
  keys(QKeySequence(Qt::CTRL | Qt::Key_V));
  // The user is told why and the layout stays exactly as it was.
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("请先选中要粘贴到的报表带")});
  EXPECT_EQ(designer->layout(), before);
}

TEST_F(DesignerEditing, ObjectsCopiedInOneLayoutPasteIntoAnother) {
  select({QStringLiteral("b")});
  keys(QKeySequence(Qt::CTRL | Qt::Key_C));
  const report::ReportObject copied = object(QStringLiteral("b"));
  // The clipboard survives opening another layout, so the copy of b is still there.
  open(report::blankLayout());
  designer->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(designer.get()));
  selectBand(2);
  keys(QKeySequence(Qt::CTRL | Qt::Key_V));
  ASSERT_EQ(designer->layout().bands[2].objects.size(), 1u);
  EXPECT_EQ(designer->layout().bands[2].objects[0].text, copied.text);
  // "o1" is the id given to the first object in this blank layout. The copy's own id "b" is not
  // reused.
  EXPECT_EQ(designer->layout().bands[2].objects[0].id, QStringLiteral("o1"));
  // What another program put on the clipboard, or a damaged copy, pastes nothing.
  auto* mime = new QMimeData;
  // The data has the designer's MIME type but a band of an unknown type, so it is treated as a
  // damaged copy.
  mime->setData(QLatin1String(report::kObjectsMimeType), "{\"format\":\"quorin-report\",\"version\":1,\"bands\":[{\"type\":\"x\"}]}");
  // QClipboard takes ownership of the QMimeData passed to setMimeData.
  QApplication::clipboard()->setMimeData(mime);
  keys(QKeySequence(Qt::CTRL | Qt::Key_V));
  QApplication::clipboard()->setText(QStringLiteral("text"));
  keys(QKeySequence(Qt::CTRL | Qt::Key_V));
  // Neither the damaged copy nor plain text added an object; band 2 still holds only the first
  // paste.
  EXPECT_EQ(designer->layout().bands[2].objects.size(), 1u);
}

// Calls the pure arranging functions directly on a layout, with a at (10,2) 30x6, b at (50,1)
// 20x10 and c at (120,5) 10x4. The right edge is the largest x+w, 130: a goes to 100, b to 110 and
// c stays at 120. The bottom is the largest y+h, 11: a goes to 5 and c to 7. The horizontal centre
// is the middle of 10..130, which is 70, so x becomes 70 - w/2. The vertical centre is the middle
// of 1..11, which is 6, so y becomes 6 - h/2.
TEST(DesignerArrange, EdgesCentresAndEvenGaps) {
  const report::ReportLayout start = layoutFrom(QStringLiteral(R"(
    {"type":"detail","height":30,"objects":[
      {"id":"a","x":10,"y":2,"w":30,"h":6},{"id":"b","x":50,"y":1,"w":20,"h":10},{"id":"c","x":120,"y":5,"w":10,"h":4}]})"));
  const QStringList all = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
  struct Case {
    report::Alignment how;
    std::array<double, 3> x, y;
  };
  const Case cases[] = {
      {report::Alignment::Left, {10, 10, 10}, {2, 1, 5}},
      {report::Alignment::Right, {100, 110, 120}, {2, 1, 5}},
      {report::Alignment::Top, {10, 50, 120}, {1, 1, 1}},
      {report::Alignment::Bottom, {10, 50, 120}, {5, 1, 7}},
      {report::Alignment::HorizontalCentre, {55, 60, 65}, {2, 1, 5}},
      {report::Alignment::VerticalCentre, {10, 50, 120}, {3, 1, 4}},
  };
  for (const Case& c : cases) {
    report::ReportLayout l = start;
    ASSERT_TRUE(report::alignObjects(l, all, c.how));
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(l.findObject(all[i])->x, c.x[size_t(i)]) << int(c.how) << " " << i;
      EXPECT_DOUBLE_EQ(l.findObject(all[i])->y, c.y[size_t(i)]) << int(c.how) << " " << i;
    }
  }
  // Even gaps: a ends at 40, c starts at 120; 80 mm less b's 20 leaves two gaps of 30.
  report::ReportLayout l = start;
  // The ids are given out of order, so spacing works by position and not by list order.
  ASSERT_TRUE(report::spaceEvenly(l, {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}, report::Spacing::Horizontal));
  EXPECT_EQ((std::array{l.findObject(QStringLiteral("a"))->x, l.findObject(QStringLiteral("b"))->x,
                        l.findObject(QStringLiteral("c"))->x}),
            (std::array{10.0, 70.0, 120.0}));
  // Vertically by their tops: b (1..11), a (2..8), c (5..9) take 20 mm over a span of 8: they
  // overlap by 6 mm each, b staying where it is.
  l = start;
  ASSERT_TRUE(report::spaceEvenly(l, all, report::Spacing::Vertical));
  EXPECT_DOUBLE_EQ(l.findObject(QStringLiteral("b"))->y, 1);
  EXPECT_DOUBLE_EQ(l.findObject(QStringLiteral("a"))->y, 5);
  EXPECT_DOUBLE_EQ(l.findObject(QStringLiteral("c"))->y, 5);
  // Too few to line up: nothing moves.
  l = start;
  // "gone" matches no object, which leaves a single real object; that is too few to align.
  EXPECT_FALSE(report::alignObjects(l, {QStringLiteral("a"), QStringLiteral("gone")}, report::Alignment::Left));
  // Two objects are too few to space evenly, so the call returns false.
  EXPECT_FALSE(report::spaceEvenly(l, {QStringLiteral("a"), QStringLiteral("b")}, report::Spacing::Horizontal));
  EXPECT_EQ(l, start);
}

TEST_F(DesignerEditing, AlignAndSpaceButtonsMoveTheSelection) {
  select({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  barAction(QStringLiteral("顶端对齐"))->trigger();
  // After the top alignment, horizontal spacing places b at 70, the same result as the direct
  // spaceEvenly call.
  barAction(QStringLiteral("横向等距"))->trigger();
  EXPECT_EQ((std::array{object(QStringLiteral("a")).y, object(QStringLiteral("b")).y, object(QStringLiteral("c")).y}),
            (std::array{1.0, 1.0, 1.0}));
  EXPECT_DOUBLE_EQ(object(QStringLiteral("b")).x, 70);
  // Each button made exactly one undo step: two in all.
  EXPECT_EQ(designer->undoStack()->count(), 2);
  // One object selected: nothing to line up with, no step.
  select({QStringLiteral("a")});
  // With a single object selected, alignment has nothing to act on, so the undo count stays at 2.
  barAction(QStringLiteral("右对齐"))->trigger();
  EXPECT_EQ(designer->undoStack()->count(), 2);
}

TEST_F(DesignerEditing, TheExpressionEditorListsTheFunctionsAndPutsThemIntoTheText) {
  designer->selectObject(QStringLiteral("c"));
  QStringList signatures;
  // BT_expression opens the editor modally, so it is driven from a zero timer that fires inside
  // the editor's event loop.
  QTimer::singleShot(0, [&] {
    auto* editor = designer->findChild<ExpressionEditor*>();
    ASSERT_NE(editor, nullptr);
    // Functions sit as children of group items, so the two loops gather every listed signature
    // across all groups.
    for (int g = 0; g < editor->functions->topLevelItemCount(); ++g)
      for (int f = 0; f < editor->functions->topLevelItem(g)->childCount(); ++f)
        signatures << editor->functions->topLevelItem(g)->child(f)->text(0);
    // The first child of the first group is UPPER, the function the example and insertion checks
    // use.
    QTreeWidgetItem* upper = editor->functions->topLevelItem(0)->child(0);
    editor->functions->setCurrentItem(upper);
    EXPECT_EQ(editor->example->text(), QStringLiteral("例：[UPPER(DTtable.amount)]"));
    // The cursor is set before the existing text "元", so the call goes in front of it.
    editor->edit->setCursorPosition(0);
    emit editor->functions->itemDoubleClicked(upper, 0);
    // The cursor is inside the brackets, where the field goes.
    QTreeWidgetItem* amount = editor->fields->topLevelItem(0)->child(1);
    editor->edit->insert(QStringLiteral("DTtable.amount"));
    EXPECT_EQ(editor->text(), QStringLiteral("[UPPER(DTtable.amount)]元"));
    // The cursor goes to the end, so the field is appended after "元". A text object wraps the
    // field in brackets, which gives "[DTtable.amount]".
    editor->edit->setCursorPosition(int(editor->text().size()));
    emit editor->fields->itemDoubleClicked(amount, 0);
    // 检查 prints the text over the current row, or says what fails.
    EXPECT_EQ(editor->check().toStdString(),
              (QStringLiteral("检查通过：") + capitalAmountSingle(1234.5) + QStringLiteral("元1234.5")).toStdString());
    // The closing bracket of the call is missing, so check must report an error.
    editor->edit->setText(QStringLiteral("[UPPER(DTtable.amount]"));
    // left(6) takes the six characters of the error prefix.
    EXPECT_EQ(editor->check().left(6), QStringLiteral("表达式有错："));
    // The label on the dialog shows the same result that check returns.
    EXPECT_EQ(editor->checked->text(), editor->check());
    editor->edit->setText(QStringLiteral("[UPPER(DTtable.amount)]元[DTtable.amount]"));
    // The final text is set and accepted, so it replaces c's text as one undo step.
    editor->accept();
  });
  designer->BT_expression->click();
  EXPECT_TRUE(signatures.contains(QStringLiteral("function UPPer( S: single): string;")));
  EXPECT_TRUE(signatures.contains(QStringLiteral("function SUM( F: field): double;")));
  // There is one tree entry per listed function, with no extras and none missing.
  EXPECT_EQ(signatures.size(), int(report::reportFunctions().size()));
  EXPECT_EQ(object(QStringLiteral("c")).text, QStringLiteral("[UPPER(DTtable.amount)]元[DTtable.amount]"));
  EXPECT_EQ(designer->undoStack()->count(), 1);
  // A field object holds one expression: no brackets around what is put in.
  ExpressionEditor plain(QString(), false, data);
  // The second constructor argument is false here, and double-clicking the first field puts in the
  // bare name with no brackets.
  emit plain.fields->itemDoubleClicked(plain.fields->topLevelItem(0)->child(0), 0);
  EXPECT_EQ(plain.text(), QStringLiteral("DTtable.name"));
  // A line has no text to edit.
  designer->startPlacing(report::ObjectType::Line);
  // The click places a line on band 0.
  clickBand(0, QPointF(100, 5));
  EXPECT_FALSE(designer->BT_expression->isEnabled());
}

// Puts one text object for each listed function into a single detail band. Each object's id is the
// function's name and its text is the function's example in brackets. The render must then raise
// no issue, and no text may be "#错误".
TEST(ReportFunctions, EveryListedFunctionRunsInALayout) {
  auto rows = makeRows({QStringLiteral("amount:f")}, {{1234.5}, {-2.25}});
  report::ReportData data;
  data.add(QStringLiteral("DTtable"), rows.get());
  QString objects;
  for (const report::ReportFunction& f : report::reportFunctions()) {
    if (!objects.isEmpty()) objects += u',';
    objects += QStringLiteral(R"({"id":"%1","x":0,"y":0,"w":100,"h":5,"text":"[%2]"})").arg(f.name, f.example);
    // The example must call the function it illustrates. For a dotted name, only the part after
    // the last dot is checked.
    EXPECT_TRUE(f.example.contains(f.name.section(u'.', -1))) << f.name.toStdString();
    // Each call string must contain exactly one '|'.
    EXPECT_EQ(f.call.count(u'|'), 1) << f.name.toStdString();
  }
  const report::RenderedReport r = render(layoutFrom(QStringLiteral(R"({"type":"detail","height":5,"objects":[)") +
                                                     objects + QStringLiteral("]}")),
                                          data);
  for (const report::ScriptIssue& issue : r.issues) ADD_FAILURE() << issue.describe().toStdString();
  // Only the texts whose top lies above 10 + 5 mm are kept, so the second row's repeats are left
  // out. The size check then requires exactly one text per function.
  QStringList first;
  for (const report::Primitive& p : r.pages[0].items)
    if (p.kind == report::Primitive::Text && p.rect.top() < report::mmToUnits(10 + 5)) first << p.text;
  EXPECT_FALSE(first.contains(QStringLiteral("#错误")));
  ASSERT_EQ(first.size(), int(report::reportFunctions().size()));
  // first[0] is the text of the first listed function, since the objects were built in
  // reportFunctions order.
  EXPECT_EQ(first[0], capitalAmountSingle(1234.5));  // UPPER, as the capital-amount routine spells it
}

}  // namespace
}  // namespace quorin::test
