// The visual designer, driven by the mouse and keys: dragging an object snaps it to the grid
// and is one undo step, undo gives back the layout exactly, properties edit the selected
// object, fields dropped from the list and objects placed with a click land on their band,
// and 保存 hands the layout to the print manager.
#include "designer_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QUndoStack>

namespace quorin::test {
namespace {

// Band 0 is a title band holding t. Band 1 is a detail band holding field a at 10, 2 mm, 30 × 6 mm
// in size. DTtable has a single row.
class Designer : public DesignerFixture {
 protected:
  Designer() {
    offer(QStringLiteral("DTtable"),
          makeRows({QStringLiteral("name:t"), QStringLiteral("amount:f")}, {{QStringLiteral("甲"), 1.0}}));
    open(layoutFrom(QStringLiteral(R"(
          {"type":"title","height":12,"objects":[{"id":"t","x":0,"y":0,"w":60,"h":8,"text":"标题"}]},
          {"type":"detail","height":10,"objects":[{"id":"a","type":"field","x":10,"y":2,"w":30,"h":6,"text":"DTtable.name"}]})")));
  }
};

TEST_F(Designer, DraggingSnapsToTheGridAndUndoRestoresTheLayoutExactly) {
  DesignerObjectItem* a = item(QStringLiteral("a"));
  ASSERT_NE(a, nullptr);
  // Dragging from the centre by 12.3 and 1.4 mm moves the object to 22.3, 3.4 before snapping. The
  // 1.01 tolerance covers whole-pixel mouse positions and the choice between rounding down or to
  // nearest.
  drag(a->sceneBoundingRect().center(), QPointF(12.3, 1.4));
  const report::ReportObject& moved = object(QStringLiteral("a"));
  EXPECT_NEAR(moved.x, 22, 1.01);
  EXPECT_NEAR(moved.y, 3, 1.01);
  EXPECT_DOUBLE_EQ(moved.x, std::round(moved.x));  // on the 1 mm grid
  EXPECT_DOUBLE_EQ(moved.y, std::round(moved.y));
  EXPECT_DOUBLE_EQ(moved.w, 30);
  // One step, even though the drag sent two move events.
  EXPECT_EQ(designer->undoStack()->count(), 1);
  designer->undoStack()->undo();
  QApplication::processEvents();
  // The written texts are compared, so any value the drag changed and undo missed would show.
  EXPECT_EQ(report::writeLayout(designer->layout()), report::writeLayout(start));
  designer->undoStack()->redo();
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(object(QStringLiteral("a")).x, moved.x);
  // Looked up again instead of through a, since redo may rebuild the scene's items.
  EXPECT_NE(item(QStringLiteral("a")), nullptr);  // the scene follows the layout
}

TEST_F(Designer, AnObjectDraggedPastItsBandStaysOnTheBand) {
  // Dragged far down and right, the field would slide under the next band or off the page.
  DesignerObjectItem* a = item(QStringLiteral("a"));
  const double bandWidth = band(1)->rect().width();
  drag(a->sceneBoundingRect().center(), QPointF(400, 40));
  const report::ReportObject& moved = object(QStringLiteral("a"));
  // The 6 mm tall field is held inside the 10 mm band.
  EXPECT_DOUBLE_EQ(moved.y, 10 - 6);  // its bottom on the band's bottom
  // Its right edge stops on the band's right edge.
  EXPECT_DOUBLE_EQ(moved.x, bandWidth - 30);
  // Dragging far the other way holds it at the band's top-left corner.
  drag(item(QStringLiteral("a"))->sceneBoundingRect().center(), QPointF(-500, -40));
  EXPECT_DOUBLE_EQ(object(QStringLiteral("a")).x, 0);
  EXPECT_DOUBLE_EQ(object(QStringLiteral("a")).y, 0);
}

TEST_F(Designer, ResizingFromTheCornerAndNudgingWithKeys) {
  designer->selectObject(QStringLiteral("a"));
  DesignerObjectItem* a = item(QStringLiteral("a"));
  ASSERT_TRUE(a->isSelected());
  // Pressing 0.3 mm inside the bottom-right corner grabs the resize corner. The size becomes 30 +
  // 10 = 40 by 6 + 3 = 9 mm.
  drag(a->sceneBoundingRect().bottomRight() - QPointF(0.3, 0.3), QPointF(10, 3));
  EXPECT_NEAR(object(QStringLiteral("a")).w, 40, 1.01);
  EXPECT_NEAR(object(QStringLiteral("a")).h, 9, 1.01);
  EXPECT_DOUBLE_EQ(object(QStringLiteral("a")).x, 10);  // the corner, not the object, moved
  const double x = object(QStringLiteral("a")).x;
  // Shift with an arrow moves 1 mm, and a plain arrow moves 0.1 mm, so y goes from 2 to 2.1. The
  // three undo steps are the resize and the two nudges.
  QTest::keyClick(designer.get(), Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(designer.get(), Qt::Key_Down);
  EXPECT_DOUBLE_EQ(object(QStringLiteral("a")).x, x + 1);
  EXPECT_NEAR(object(QStringLiteral("a")).y, 2.1, 1e-9);
  EXPECT_EQ(designer->undoStack()->count(), 3);
}

TEST_F(Designer, ThePropertyPanelEditsTheSelectedObject) {
  designer->selectObject(QStringLiteral("t"));
  EXPECT_EQ(designer->propText->text(), QStringLiteral("标题"));
  designer->propText->setText(QStringLiteral("销售出库单 [hdtable.doccode]"));
  // setText does not emit editingFinished, so it is emitted to commit the text.
  emit designer->propText->editingFinished();
  designer->propBold->setChecked(true);
  designer->propSize->setValue(16);
  const report::ReportObject& t = object(QStringLiteral("t"));
  EXPECT_EQ(t.text, QStringLiteral("销售出库单 [hdtable.doccode]"));
  EXPECT_TRUE(t.font.bold);
  EXPECT_DOUBLE_EQ(t.font.size, 16);
  while (designer->undoStack()->canUndo()) designer->undoStack()->undo();
  EXPECT_EQ(designer->layout(), start);
}

TEST_F(Designer, FieldsDroppedAndObjectsPlacedLandOnTheirBand) {
  // Dropped at 50.4, 2.6 mm, the field snaps to the 1 mm grid at 50, 3.
  designer->dropField(1, QPointF(50.4, 2.6), QStringLiteral("DTtable.amount"));
  ASSERT_EQ(designer->layout().bands[1].objects.size(), 2u);
  const report::ReportObject& dropped = designer->layout().bands[1].objects[1];
  EXPECT_EQ(dropped.type, report::ObjectType::Field);
  EXPECT_EQ(dropped.text, QStringLiteral("DTtable.amount"));
  EXPECT_DOUBLE_EQ(dropped.x, 50);
  EXPECT_DOUBLE_EQ(dropped.y, 3);
  QApplication::processEvents();
  // 文本, then a click on the title band.
  designer->startPlacing(report::ObjectType::Text);
  DesignerBandItem* title = band(0);
  ASSERT_NE(title, nullptr);
  // Band-local millimetres go to scene coordinates, then to viewport pixels.
  const QPoint at = designer->view()->mapFromScene(title->mapToScene(QPointF(100, 3)));
  mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
  QApplication::processEvents();
  ASSERT_EQ(designer->layout().bands[0].objects.size(), 2u);
  EXPECT_EQ(designer->layout().bands[0].objects[1].text, QStringLiteral("文本"));
  EXPECT_NEAR(designer->layout().bands[0].objects[1].x, 100, 1.01);
  // The field list offers the data sets' fields.
  ASSERT_EQ(designer->fieldTree()->topLevelItemCount(), 1);
  EXPECT_EQ(designer->fieldTree()->topLevelItem(0)->text(0), QStringLiteral("DTtable"));
  EXPECT_EQ(designer->fieldTree()->topLevelItem(0)->childCount(), 2);
}

TEST_F(Designer, SaveHandsTheLayoutOverAndMarksItClean) {
  std::vector<report::ReportLayout> saved;
  designer->onSave = [&](const report::ReportLayout& l) {
    saved.push_back(l);
    return true;
  };
  designer->selectObject(QStringLiteral("a"));
  // Delete removes the selected object a, leaving band 1 empty.
  QTest::keyClick(designer.get(), Qt::Key_Delete);
  EXPECT_FALSE(designer->undoStack()->isClean());
  designer->BT_save->trigger();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(saved[0].bands[1].objects.empty());
  // A save that onSave accepts marks the undo stack clean.
  EXPECT_TRUE(designer->undoStack()->isClean());
}

TEST_F(Designer, ADetailBandsDataSetIsPickedAmongTheOfferedOnesAndItsHeaderTickKept) {
  band(1)->setSelected(true);
  QApplication::processEvents();
  QComboBox* datasets = nullptr;
  // The data set box is taken to be the editable combo box; if several are editable, the last one
  // found is kept.
  for (QComboBox* c : designer->findChildren<QComboBox*>())
    if (c->isEditable()) datasets = c;
  ASSERT_NE(datasets, nullptr);
  ASSERT_EQ(datasets->count(), 1);
  EXPECT_EQ(datasets->itemText(0), QStringLiteral("DTtable"));
  datasets->setCurrentIndex(0);
  // setCurrentIndex does not emit activated, which only user choices emit, so the test emits it.
  emit datasets->activated(0);
  QCheckBox* tick = nullptr;
  for (QCheckBox* c : designer->findChildren<QCheckBox*>())
    if (c->text() == QStringLiteral("无数据时不打印表头表尾")) tick = c;
  ASSERT_NE(tick, nullptr);
  EXPECT_TRUE(tick->isEnabled());
  tick->setChecked(true);
  std::vector<report::ReportLayout> saved;
  designer->onSave = [&](const report::ReportLayout& l) {
    saved.push_back(l);
    return true;
  };
  designer->BT_save->trigger();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].bands[1].dataset, QStringLiteral("DTtable"));
  EXPECT_TRUE(saved[0].bands[1].hideHeaderIfEmpty);
}

TEST_F(Designer, ASaveThePrintManagerRefusesLeavesTheChangesUnsaved) {
  designer->onSave = [](const report::ReportLayout&) { return false; };
  designer->selectObject(QStringLiteral("a"));
  QTest::keyClick(designer.get(), Qt::Key_Delete);
  designer->BT_save->trigger();
  EXPECT_FALSE(designer->undoStack()->isClean());
}

}  // namespace
}  // namespace quorin::test

namespace quorin::test {
namespace {

// A view repaints only what items say they cover: an item painting outside its bounding
// rectangle leaves a trail where something moved over that part. Every item of the page
// paints inside its own.
TEST_F(Designer, ItemsPaintOnlyInsideTheirBounds) {
  // Bounds in millimetres are drawn at 8 pixels each, inside a 40-pixel transparent border that
  // must stay empty.
  constexpr double kPixelsPerMm = 8;
  constexpr int kMargin = 40;  // pixels around the bounds, where nothing may be painted
  for (QGraphicsItem* item : designer->scene()->items()) {
    const QRectF bounds = item->boundingRect();
    QImage image(int(bounds.width() * kPixelsPerMm) + 2 * kMargin, int(bounds.height() * kPixelsPerMm) + 2 * kMargin,
                 QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(kMargin, kMargin);
    painter.scale(kPixelsPerMm, kPixelsPerMm);
    // Moves the bounds' top-left corner onto the border's inner corner, so item coordinates map
    // onto the image.
    painter.translate(-bounds.topLeft());
    QStyleOptionGraphicsItem option;
    option.state = item->isSelected() ? QStyle::State_Selected : QStyle::State_None;
    item->paint(&painter, &option, nullptr);
    painter.end();
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        // One pixel of slack is allowed on each side of the bounds for rounding of the edge lines.
        const bool inBounds = x >= kMargin - 1 && y >= kMargin - 1 && x <= image.width() - kMargin &&
                              y <= image.height() - kMargin;
        if (!inBounds && qAlpha(image.pixel(x, y)) != 0) ++outside;
      }
    // The message tells whether a band or an object painted outside its bounds.
    EXPECT_EQ(outside, 0) << (dynamic_cast<DesignerBandItem*>(item) ? "band" : "object");
  }
}

}  // namespace
}  // namespace quorin::test
