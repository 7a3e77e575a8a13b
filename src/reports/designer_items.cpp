/*
 * Scene items for the report designer, all in millimetre coordinates. A band item paints a white
 * strip with a dot grid and a caption strip above it, and object items are its children, placed in
 * the band's millimetres. Both items hold the ReportDesigner and hand edits to it: a press on a
 * band goes to placeAt, a field drop to dropField, and an object's mouse release to
 * commitGeometry, after Qt has moved the object or the object has resized itself. Text is painted
 * with the painter scaled by 0.1, using fonts sized in tenths of a millimetre. The field tree
 * starts the drags that bands accept.
 */
#include "reports/designer_items.h"

#include "reports/report_designer.h"
#include "reports/report_image.h"
#include "reports/report_renderer.h"

#include <QApplication>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <algorithm>
#include <cmath>

namespace quorin {
namespace {

// The handle's size at zoom 1; paint and mousePressEvent divide it by the zoom so it keeps its
// size on screen.
constexpr double kHandleMm = 1.6;

// Fonts are drawn in tenths of a millimetre, as pixel sizes must be whole numbers.
QFont tenthMmFont(const report::ReportFont& f) {
  QFont font;
  font.setFamilies(report::fontFamilies(f.family));
  // One point is 25.4/72 mm, so 254/72 tenths of a mm. A 9 pt font gives round(31.75) = 32 pixels,
  // and the size is never below 1.
  font.setPixelSize(std::max(1, int(std::lround(f.size * 254.0 / 72.0))));
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  return font;
}

QString shownText(const report::ReportObject& o) {
  switch (o.type) {
    case report::ObjectType::Field: return u'[' + o.text + u']';
    case report::ObjectType::PageNumber: return o.text.isEmpty() ? QStringLiteral("第 {n} 页 共 {m} 页") : o.text;
    case report::ObjectType::Date: return QStringLiteral("[日期]");
    case report::ObjectType::Image:
      // An embedded image shows its picture, which paint draws, so it gets no label.
      return report::isEmbeddedImage(o.text) ? QString() : QStringLiteral("[图片：%1]").arg(o.text);
    case report::ObjectType::Barcode: return QStringLiteral("[条码 ") + o.text + u']';
    default: return o.text;
  }
}

}  // namespace

DesignerBandItem::DesignerBandItem(ReportDesigner& designer, int band, double width, double height)
    : QGraphicsRectItem(0, 0, width, height), designer_(designer), band_(band) {
  setAcceptDrops(true);
  setFlag(ItemIsSelectable);
  setPen(Qt::NoPen);
  setBrush(Qt::white);
}

// Reaches kCaptionHeight above rect(), which stays the band's own area that objects are clamped
// to.
QRectF DesignerBandItem::boundingRect() const { return rect().adjusted(0, -kCaptionHeight, 0, 0); }

void DesignerBandItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const report::ReportBand& band = designer_.layout().bands[size_t(band_)];
  const QRectF r = rect();
  painter->fillRect(r, Qt::white);
  // The grid: a dot every 5 mm.
  painter->setPen(QPen(QColor(190, 190, 190), 0));
  for (double x = 5; x < r.width(); x += 5)
    for (double y = 5; y < r.height(); y += 5) painter->drawPoint(QPointF(x, y));
  painter->fillRect(QRectF(0, -kCaptionHeight, r.width(), kCaptionHeight),
                    isSelected() ? QColor(120, 160, 220) : QColor(220, 226, 236));
  painter->setPen(QPen(QColor(120, 130, 150), 0));
  painter->drawLine(QPointF(0, r.height()), QPointF(r.width(), r.height()));
  painter->save();
  // In this tenfold system the caption rect is multiplied by 10, and pixel size 30 is 3 mm.
  painter->scale(0.1, 0.1);
  QFont caption;
  caption.setFamilies(report::fontFamilies(QString()));
  caption.setPixelSize(30);
  painter->setFont(caption);
  painter->setPen(Qt::black);
  QString text = report::bandCaption(band.type);
  // A detail band without a dataset shows DTtable.
  if (band.type == report::BandType::Detail) text += QStringLiteral("：") + (band.dataset.isEmpty() ? QStringLiteral("DTtable") : band.dataset);
  if (!band.groupBy.isEmpty()) text += QStringLiteral("：") + band.groupBy;
  painter->drawText(QRectF(10, -kCaptionHeight * 10, r.width() * 10, kCaptionHeight * 10), Qt::AlignVCenter, text);
  painter->restore();
}

void DesignerBandItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  // When the designer takes the press, the band neither selects itself nor passes the press on.
  if (designer_.placeAt(band_, event->pos())) {
    event->accept();
    return;
  }
  QGraphicsRectItem::mousePressEvent(event);
}

void DesignerBandItem::dragEnterEvent(QGraphicsSceneDragDropEvent* event) {
  // Refusing other formats means dropEvent only ever sees a field payload.
  event->setAccepted(event->mimeData()->hasFormat(QLatin1String(kFieldMimeType)));
}

void DesignerBandItem::dropEvent(QGraphicsSceneDragDropEvent* event) {
  // The payload is "set.field" as DesignerFieldTree::mimeData writes it; the position is in band
  // millimetres.
  const QString field = QString::fromUtf8(event->mimeData()->data(QLatin1String(kFieldMimeType)));
  designer_.dropField(band_, event->pos(), field);
  event->acceptProposedAction();
}

// The rect is at least 0.5 mm each way, so an object of zero height or width can still be seen and
// clicked. The object, font and shown text are copied and worked out once, so a later change shows
// only through a new item.
DesignerObjectItem::DesignerObjectItem(ReportDesigner& designer, const report::ReportObject& object,
                                       QGraphicsItem* band)
    : QGraphicsRectItem(0, 0, std::max(object.w, 0.5), std::max(object.h, 0.5), band),
      designer_(designer),
      id_(object.id),
      object_(object),
      font_(tenthMmFont(object.font)),
      shown_(shownText(object)) {
  if (object.type == report::ObjectType::Image && report::isEmbeddedImage(object.text))
    picture_ = report::decodeImage(object.text.toLatin1());
  setPos(object.x, object.y);
  // ItemSendsGeometryChanges is what routes ItemPositionChange to itemChange for snapping and
  // clamping.
  setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges | ItemIsFocusable);
}

void DesignerObjectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
  const QRectF r = rect();
  const report::ReportObject& o = object_;
  // At least 0.1 mm, so a zero pen width still draws.
  QPen pen(Qt::black, std::max(0.1, o.penMm));
  switch (o.type) {
    case report::ObjectType::Line:
      painter->setPen(pen);
      painter->drawLine(r.topLeft(), r.bottomRight());
      break;
    case report::ObjectType::Rect:
      painter->setPen(pen);
      painter->drawRect(r);
      break;
    default: {
      // Drawn first, so the guide outline, the borders and the text stay visible over it.
      if (!picture_.isNull()) painter->drawImage(r, picture_);
      painter->setPen(QPen(QColor(170, 170, 200), 0, Qt::DotLine));
      painter->drawRect(r);
      if (!o.border.isEmpty()) {
        painter->setPen(pen);
        if (o.border.contains(u'l')) painter->drawLine(r.topLeft(), r.bottomLeft());
        if (o.border.contains(u't')) painter->drawLine(r.topLeft(), r.topRight());
        if (o.border.contains(u'r')) painter->drawLine(r.topRight(), r.bottomRight());
        if (o.border.contains(u'b')) painter->drawLine(r.bottomLeft(), r.bottomRight());
      }
      painter->save();
      painter->scale(0.1, 0.1);
      painter->setFont(font_);
      painter->setPen(o.type == report::ObjectType::Field ? QColor(20, 60, 140) : Qt::black);
      int flags = o.align == report::HAlign::Center  ? Qt::AlignHCenter
                  : o.align == report::HAlign::Right ? Qt::AlignRight
                                                     : Qt::AlignLeft;
      flags |= o.vcenter ? Qt::AlignVCenter : Qt::AlignTop;
      if (o.wrap) flags |= Qt::TextWordWrap;
      // An inset of 8 tenths (0.8 mm) on every side, hence the width and height times 10 minus 16.
      painter->drawText(QRectF(8, 8, r.width() * 10 - 16, r.height() * 10 - 16), flags, shown_);
      painter->restore();
    }
  }
  if (option->state & QStyle::State_Selected) {
    painter->setPen(QPen(QColor(30, 100, 220), 0, Qt::DashLine));
    painter->drawRect(r);
    // The zoom is floored at 0.2, so the handle never grows past 1.6 / 0.2 = 8 mm when zoomed far
    // out.
    const double h = kHandleMm / std::max(0.2, designer_.zoom());
    painter->fillRect(QRectF(r.right() - h, r.bottom() - h, h, h), QColor(30, 100, 220));
  }
}

QVariant DesignerObjectItem::itemChange(GraphicsItemChange change, const QVariant& value) {
  if (change == ItemPositionChange) {
    QPointF p = value.toPointF();
    // itemChange gets no event, so Alt is read from the application's keyboard state.
    if (!(QApplication::keyboardModifiers() & Qt::AltModifier)) p = QPointF(designer_.snap(p.x()), designer_.snap(p.y()));
    // An object stays on its band: dragged past the band's edge it would slide under the next
    // band, or off the page onto the backdrop, and be lost from sight.
    if (const auto* band = dynamic_cast<const DesignerBandItem*>(parentItem())) {
      const QRectF area = band->rect();
      // The upper bound is floored at 0 so that std::clamp never gets a bound below its lower one
      // when the object is wider than the band. Example: a band 190 wide and an object 40 wide
      // keep x within 0..150.
      p.setX(std::clamp(p.x(), 0.0, std::max(0.0, area.width() - rect().width())));
      p.setY(std::clamp(p.y(), 0.0, std::max(0.0, area.height() - rect().height())));
    }
    return p;
  }
  return QGraphicsRectItem::itemChange(change, value);
}

void DesignerObjectItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  // The hit zone is twice the painted handle, so the corner is easier to catch.
  const double h = 2 * kHandleMm / std::max(0.2, designer_.zoom());
  const QRectF r = rect();
  // Only a selected item resizes, so a press on an unselected one goes to the base handler, which
  // selects and drags.
  resizing_ = isSelected() && event->pos().x() >= r.right() - h && event->pos().y() >= r.bottom() - h;
  if (resizing_) {
    event->accept();
    return;
  }
  QGraphicsRectItem::mousePressEvent(event);
}

void DesignerObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  if (resizing_) {
    const bool free = event->modifiers() & Qt::AltModifier;
    // The position is in item coordinates from the top-left corner, so it is the new width and
    // height directly, never below 1 mm.
    const double w = std::max(1.0, free ? event->pos().x() : designer_.snap(event->pos().x()));
    const double h = std::max(1.0, free ? event->pos().y() : designer_.snap(event->pos().y()));
    // The bounding rect changes, and the scene must learn that before setRect.
    prepareGeometryChange();
    setRect(0, 0, w, h);
    return;
  }
  QGraphicsRectItem::mouseMoveEvent(event);
}

void DesignerObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  // After a resize the base release is skipped, as the press was never passed to it.
  if (!resizing_) QGraphicsRectItem::mouseReleaseEvent(event);
  resizing_ = false;
  designer_.commitGeometry();  // one undo step for the whole selection
}

DesignerFieldTree::DesignerFieldTree(QWidget* parent) : QTreeWidget(parent) {
  setHeaderLabel(QStringLiteral("字段"));
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
}

QMimeData* DesignerFieldTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
  // Only fields, the children of a data-set item, can be dragged; a set item gives no drag data.
  if (items.isEmpty() || items.first()->parent() == nullptr) return nullptr;
  const QString field = items.first()->parent()->text(0) + u'.' + items.first()->text(0);
  auto* mime = new QMimeData;
  mime->setData(QLatin1String(kFieldMimeType), field.toUtf8());
  // Also plain text, as [set.field], for drops anywhere that takes text.
  mime->setText(u'[' + field + u']');
  return mime;
}

}  // namespace quorin
