#pragma once
// The designer on the screen over data sets the test gives, with the means to find its items
// and to drive it with the mouse.
#include "reports/designer_items.h"
#include "reports/report_designer.h"
#include "reports_fixture.h"
#include "support/recording_user_port.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <memory>
#include <vector>

namespace quorin::test {

class DesignerFixture : public ::testing::Test {
 protected:
  void offer(const QString& name, std::unique_ptr<RecordSet> rows) {
    data.add(name, rows.get());
    sets.push_back(std::move(rows));
  }
  void open(const report::ReportLayout& layout) {
    start = layout;
    designer = std::make_unique<ReportDesigner>(layout, data, port);
    designer->show();
    QApplication::processEvents();
  }
  DesignerObjectItem* item(const QString& id) {
    for (QGraphicsItem* i : designer->scene()->items())
      if (auto* o = dynamic_cast<DesignerObjectItem*>(i); o != nullptr && o->id() == id) return o;
    return nullptr;
  }
  DesignerBandItem* band(int index) {
    for (QGraphicsItem* i : designer->scene()->items())
      if (auto* b = dynamic_cast<DesignerBandItem*>(i); b != nullptr && b->band() == index) return b;
    return nullptr;
  }
  void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QWidget* viewport = designer->view()->viewport();
    QMouseEvent e(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &e);
  }
  // Presses at a scene point, moves by the given millimetres and releases.
  void drag(QPointF sceneFrom, QPointF byMm) {
    const QPoint from = designer->view()->mapFromScene(sceneFrom);
    const QPoint to = designer->view()->mapFromScene(sceneFrom + byMm);
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    QApplication::processEvents();
  }
  // A click on a band's point (mm within the band).
  void clickBand(int index, QPointF atMm) {
    const QPoint at = designer->view()->mapFromScene(band(index)->mapToScene(atMm));
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    QApplication::processEvents();
  }
  const report::ReportObject& object(const QString& id) { return *designer->layout().findObject(id); }

  std::vector<std::unique_ptr<RecordSet>> sets;  // before the data and the designer that use them
  RecordingUserPort port;
  report::ReportData data;
  report::ReportLayout start;
  std::unique_ptr<ReportDesigner> designer;
};

}  // namespace quorin::test
