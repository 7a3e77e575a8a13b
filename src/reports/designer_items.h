#pragma once
// The pieces of the designer's page: a band (a strip with its caption, the width of the
// printable area) and an object on it, both in millimetres. Objects snap to the grid as they
// are dragged (Alt suspends it), resize from their bottom-right corner, and paint through the
// same fonts as the printed page, showing their template text.
#include "reports/report_layout.h"

#include <QFont>
#include <QImage>
#include <QGraphicsRectItem>
#include <QTreeWidget>

namespace quorin {

class ReportDesigner;

inline constexpr char kFieldMimeType[] = "application/x-quorin-field";

class DesignerBandItem : public QGraphicsRectItem {
 public:
  DesignerBandItem(ReportDesigner& designer, int band, double width, double height);
  int band() const { return band_; }
  static constexpr double kCaptionHeight = 5.0;  // the caption strip above a band, mm
  // The band and its caption strip: all it paints, so that what passes over the strip is
  // painted over again.
  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
  void dropEvent(QGraphicsSceneDragDropEvent* event) override;

 private:
  ReportDesigner& designer_;
  int band_;
};

class DesignerObjectItem : public QGraphicsRectItem {
 public:
  DesignerObjectItem(ReportDesigner& designer, const report::ReportObject& object, QGraphicsItem* band);
  const QString& id() const { return id_; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  // The geometry now shown, in the band's millimetres.
  QRectF geometryMm() const { return QRectF(pos(), rect().size()); }

 protected:
  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  ReportDesigner& designer_;
  QString id_;
  report::ReportObject object_;
  QFont font_;   // in tenths of a millimetre, made once
  QString shown_;
  QImage picture_;  // an image object's picture kept inside the layout
  bool resizing_ = false;
};

// The data sets and their fields, to drag onto a band.
class DesignerFieldTree : public QTreeWidget {
 public:
  explicit DesignerFieldTree(QWidget* parent = nullptr);

 protected:
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
};

}  // namespace quorin
