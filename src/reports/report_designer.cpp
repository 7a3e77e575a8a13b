/*
 * Runs the modal designer: buildUi wires the toolbars, the field tree, the scene and the property
 * panel, and each editing command copies layout_, changes the copy and passes it to apply, which
 * pushes a LayoutCommand onto the undo stack. Pushing runs redo at once, so layout_ takes the new
 * value and a scene rebuild is queued; undo and redo later take the same path. rebuildScene
 * recreates every band and object item from layout_ and restores the selection kept in selected_
 * and selectedBand_. The filling_ and rebuildPending_ flags keep the selectionChanged handler from
 * wiping that selection while the scene is cleared and refilled.
 */
#include "reports/report_designer.h"

#include "engine/user_port.h"
#include "platform/db/datasets/record_set.h"
#include "reports/designer_clipboard.h"
#include "reports/designer_items.h"
#include "reports/designer_page_setup.h"
#include "reports/report_barcode.h"
#include "reports/report_image.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <cmath>

namespace quorin {
namespace {

// One undo step: the layout before and after a change.
class LayoutCommand : public QUndoCommand {
 public:
  // Keeps whole copies of both layouts, so each undo or redo replaces the entire layout and then
  // calls changed, which in the designer queues a scene rebuild.
  LayoutCommand(ReportDesigner& designer, report::ReportLayout& target, report::ReportLayout before,
                report::ReportLayout after, std::function<void()> changed, const QString& what)
      : QUndoCommand(what), target_(target), before_(std::move(before)), after_(std::move(after)),
        changed_(std::move(changed)) {}
  void undo() override {
    target_ = before_;
    changed_();
  }
  void redo() override {
    target_ = after_;
    changed_();
  }

 private:
  // Refers to the designer's own layout, so undo and redo change it in place.
  report::ReportLayout& target_;
  report::ReportLayout before_, after_;
  std::function<void()> changed_;
};

// Logical dots per inch divided by 25.4 mm; with no screen it assumes 96 dpi, about 3.78 pixels
// per millimetre.
double pixelsPerMm(const QWidget* w) {
  const QScreen* screen = w->screen();
  return (screen != nullptr ? screen->logicalDotsPerInchX() : 96.0) / 25.4;
}

}  // namespace

// buildUi must run first: fillFieldTree needs fields_, rebuildScene needs scene_ and the panel,
// and setZoom needs view_.
ReportDesigner::ReportDesigner(report::ReportLayout layout, const report::ReportData& data, UserPort& port,
                               QWidget* parent)
    : QDialog(parent), layout_(std::move(layout)), data_(data), port_(port) {
  setObjectName(QStringLiteral("ReportDesigner"));
  setWindowTitle(QStringLiteral("报表设计"));
  setModal(true);
  resize(1100, 720);
  undo_ = new QUndoStack(this);
  buildUi();
  fillFieldTree();
  rebuildScene();
  setZoom(1.0);
}

ReportDesigner::~ReportDesigner() {
  // The scene's items go before the panel they would report their deselection to.
  disconnect(scene_, nullptr, this, nullptr);
  delete scene_;
}

// The palette: what a click on a band places. A kind of object is one line here and its
// starting size one case in placeAt.
const std::pair<const char*, report::ObjectType> kPalette[] = {
    {"文本", report::ObjectType::Text},   {"字段", report::ObjectType::Field},
    {"线", report::ObjectType::Line},     {"框", report::ObjectType::Rect},
    {"图片", report::ObjectType::Image},  {"页码", report::ObjectType::PageNumber},
    {"日期", report::ObjectType::Date},   {"条码", report::ObjectType::Barcode}};

void ReportDesigner::buildUi() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* bar = new QToolBar(this);
  BT_save = bar->addAction(QStringLiteral("保存"), this, [this] { saveClick(); });
  BT_preview = bar->addAction(QStringLiteral("预览"), this, [this] {
    if (onPreview) onPreview(layout_);
  });
  BT_pageSetup = bar->addAction(QStringLiteral("页面设置"), this, [this] { pageSetupClick(); });
  bar->addSeparator();
  BT_undo = undo_->createUndoAction(this, QStringLiteral("撤销"));
  BT_redo = undo_->createRedoAction(this, QStringLiteral("重做"));
  // Ctrl+Y as users of office programs press it, beside the desktop's own redo key.
  BT_undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
  BT_redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  bar->addAction(BT_undo);
  bar->addAction(BT_redo);
  BT_copy = bar->addAction(QStringLiteral("复制"), this, [this] { copySelected(); });
  BT_copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  BT_paste = bar->addAction(QStringLiteral("粘贴"), this, [this] { pasteClipboard(); });
  BT_paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  BT_delete = bar->addAction(QStringLiteral("删除"), this, [this] { deleteSelected(); });
  bar->addSeparator();
  for (const auto& [caption, type] : kPalette) {
    // The copy `type = type` is needed because a lambda cannot capture a structured binding before
    // C++20; the object name lets each palette action be found as BT_place_ plus the type's name.
    QAction* a = bar->addAction(QString::fromUtf8(caption), this, [this, type = type] { startPlacing(type); });
    a->setObjectName(QStringLiteral("BT_place_") + report::objectTypeName(type));
  }
  auto* bandMenu = new QMenu(this);
  for (report::BandType t : {report::BandType::Title, report::BandType::PageHeader, report::BandType::GroupHeader,
                             report::BandType::Detail, report::BandType::GroupFooter, report::BandType::Summary,
                             report::BandType::PageFooter})
    bandMenu->addAction(report::bandCaption(t), this, [this, t] { addBand(t); });
  QAction* bands = bar->addAction(QStringLiteral("报表带"));
  bands->setMenu(bandMenu);
  // InstantPopup makes a click on the button open the band menu at once, since the action has no
  // handler of its own.
  if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(bands))) b->setPopupMode(QToolButton::InstantPopup);
  BT_close = bar->addAction(QStringLiteral("关闭"), this, [this] { reject(); });
  outer->addWidget(bar);
  auto* arrange = new QToolBar(this);
  buildArrangeBar(arrange);
  outer->addWidget(arrange);

  auto* split = new QSplitter(this);
  fields_ = new DesignerFieldTree(split);
  scene_ = new QGraphicsScene(this);
  view_ = new QGraphicsView(scene_, split);
  view_->setObjectName(QStringLiteral("designerView"));
  view_->setBackgroundBrush(QColor(150, 150, 150));
  view_->setDragMode(QGraphicsView::RubberBandDrag);
  view_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  connect(scene_, &QGraphicsScene::selectionChanged, this, [this] {
    // rebuildScene clears the scene and reselects items, each of which emits selectionChanged;
    // without this check those signals would overwrite selected_ with a partial selection.
    if (rebuildPending_ || filling_) return;
    selected_.clear();
    selectedBand_ = -1;
    for (QGraphicsItem* item : scene_->selectedItems()) {
      if (auto* o = dynamic_cast<DesignerObjectItem*>(item)) selected_.insert(o->id());
      // When several bands are selected, the last one listed wins.
      if (auto* b = dynamic_cast<DesignerBandItem*>(item)) selectedBand_ = b->band();
    }
    fillPanel();
  });
  split->addWidget(buildPanel());
  split->setSizes({170, 690, 240});
  outer->addWidget(split, 1);
}

void ReportDesigner::buildArrangeBar(QToolBar* bar) {
  const std::pair<const char*, report::Alignment> aligns[] = {
      {"左对齐", report::Alignment::Left},
      {"右对齐", report::Alignment::Right},
      {"顶端对齐", report::Alignment::Top},
      {"底端对齐", report::Alignment::Bottom},
      {"水平居中", report::Alignment::HorizontalCentre},
      {"垂直居中", report::Alignment::VerticalCentre}};
  for (const auto& [caption, how] : aligns)
    bar->addAction(QString::fromUtf8(caption), this, [this, how = how] { alignSelected(how); });
  bar->addSeparator();
  bar->addAction(QStringLiteral("横向等距"), this, [this] { spaceSelected(report::Spacing::Horizontal); });
  bar->addAction(QStringLiteral("纵向等距"), this, [this] { spaceSelected(report::Spacing::Vertical); });
  bar->addSeparator();
  // Steps of 1.25, clamped in setZoom: from 1.0, eight zoom-ins reach about 5.96 and a ninth stops
  // at 6.
  BT_zoomIn = bar->addAction(QStringLiteral("放大"), this, [this] { setZoom(zoom_ * 1.25); });
  BT_zoomOut = bar->addAction(QStringLiteral("缩小"), this, [this] { setZoom(zoom_ / 1.25); });
}

void ReportDesigner::fillFieldTree() {
  for (const QString& name : data_.names()) {
    auto* set = new QTreeWidgetItem(fields_, {name});
    if (RecordSet* rows = data_.find(name))
      for (const QString& field : rows->fieldNames()) new QTreeWidgetItem(set, {field});
  }
  // Depth 0 opens each data set so its fields show.
  fields_->expandToDepth(0);
}

void ReportDesigner::setZoom(double zoom) {
  zoom_ = std::clamp(zoom, 0.25, 6.0);
  const double s = zoom_ * pixelsPerMm(this);
  // The scale makes one scene unit one millimetre: at 96 dpi and zoom 1, 1 mm is drawn about 3.78
  // pixels wide.
  view_->setTransform(QTransform::fromScale(s, s));
}

// With a 1 mm grid, 12.4 becomes 12 and 12.6 becomes 13; a grid of 0 leaves values as they are.
double ReportDesigner::snap(double mm) const { return grid_ > 0 ? std::round(mm / grid_) * grid_ : mm; }

void ReportDesigner::apply(const report::ReportLayout& changed, const QString& what) {
  // An unchanged layout adds no step, so a click that moves nothing neither grows the undo stack
  // nor marks the layout unsaved.
  if (changed == layout_) return;
  // before is a copy of layout_ taken now; push runs redo immediately, so layout_ equals changed
  // when apply returns.
  undo_->push(new LayoutCommand(*this, layout_, layout_, changed, [this] { scheduleRebuild(); }, what));
}

void ReportDesigner::scheduleRebuild() {
  // Items may be in the middle of their own mouse event: the scene is rebuilt afterwards.
  if (rebuildPending_) return;
  // Several changes in one pass of the event loop give one rebuild.
  rebuildPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Skips the rebuild when rebuildScene has already run directly in the meantime, since that
    // clears the flag.
    if (rebuildPending_) rebuildScene();
  });
}

void ReportDesigner::rebuildScene() {
  rebuildPending_ = false;
  filling_ = true;
  scene_->clear();
  const report::PageSetup& page = layout_.page;
  // Bands span the printable width: paper 210 with margins 20 and 20 gives 170 mm.
  const double width = page.paperWidth() - page.left - page.right;
  double y = 0;
  for (int b = 0; b < int(layout_.bands.size()); ++b) {
    const report::ReportBand& band = layout_.bands[size_t(b)];
    // Each band sits below a caption strip, and y adds strip and band height so the bands stack
    // top to bottom.
    y += DesignerBandItem::kCaptionHeight;
    auto* item = new DesignerBandItem(*this, b, width, band.height);
    item->setPos(0, y);
    scene_->addItem(item);
    if (b == selectedBand_) item->setSelected(true);
    for (const report::ReportObject& o : band.objects) {
      // Object items are children of their band item, so their positions are relative to the
      // band's top-left corner.
      auto* oi = new DesignerObjectItem(*this, o, item);
      if (selected_.contains(o.id)) oi->setSelected(true);
    }
    y += band.height;
  }
  // A margin around the bands: 5 mm on each side, 2 above and 10 below.
  scene_->setSceneRect(QRectF(-5, -2, width + 10, y + 10));
  filling_ = false;
  // Runs after filling_ is cleared so the panel shows the restored selection.
  fillPanel();
}

// QSet keeps no order, so the ids come in no particular order.
QStringList ReportDesigner::selectedIds() const { return QStringList(selected_.begin(), selected_.end()); }

void ReportDesigner::selectObject(const QString& id) {
  selected_ = {id};
  selectedBand_ = -1;
  // Rebuilt at once rather than queued, so the selection shows before this returns.
  rebuildScene();
}

std::optional<int> ReportDesigner::selectedBand() const {
  // The stored index is checked against the current layout, since deleting a band or undoing can
  // leave it past the end.
  if (selectedBand_ >= 0 && selectedBand_ < int(layout_.bands.size())) return selectedBand_;
  return std::nullopt;
}

void ReportDesigner::commitGeometry() {
  report::ReportLayout changed = layout_;
  // Every object item is read, not only the moved ones; unmoved objects leave the copy equal, so a
  // drag that moves nothing makes no undo step.
  for (QGraphicsItem* item : scene_->items()) {
    auto* o = dynamic_cast<DesignerObjectItem*>(item);
    if (o == nullptr) continue;
    if (report::ReportObject* target = changed.findObject(o->id())) {
      const QRectF g = o->geometryMm();
      target->x = g.x();
      target->y = g.y();
      target->w = g.width();
      target->h = g.height();
    }
  }
  apply(changed, QStringLiteral("移动"));
}

bool ReportDesigner::placeAt(int band, const QPointF& at) {
  if (!placing_) return false;
  report::ReportLayout changed = layout_;
  report::ReportObject o;
  o.id = changed.newObjectId();
  o.type = *placing_;
  o.x = snap(at.x());
  o.y = snap(at.y());
  // Cleared before the switch, so one click places one object and a cancelled picture also ends
  // placing mode.
  placing_.reset();
  switch (o.type) {
    case report::ObjectType::Text: o.text = QStringLiteral("文本"); break;
    // Only the data set's name, for the user to complete with a field.
    case report::ObjectType::Field: o.text = QStringLiteral("DTtable.") ; break;
    case report::ObjectType::Line: o.h = 0; o.w = 40; break;
    case report::ObjectType::PageNumber: o.w = 50; o.align = report::HAlign::Center; break;
    case report::ObjectType::Image: {
      // The picture is chosen first: without one there is nothing to place.
      const report::EmbeddedImage image = pickImageFile();
      if (image.dataUrl.isEmpty()) return true;
      o.text = image.dataUrl;
      // 30 mm wide in the picture's proportions, and no taller than 60 mm.
      const QImage shown = report::decodeImage(image.dataUrl.toLatin1());
      // A 400×200 picture gives ratio 0.5, so 30×15 mm; a 100×400 one gives ratio 4, width min(30,
      // 15) = 15 and height 60. A picture that fails to decode (0×0) counts as ratio 1, giving
      // 30×30.
      const double ratio = double(std::max(1, shown.height())) / std::max(1, shown.width());
      // Rounded to a tenth of a millimetre.
      o.w = std::round(std::min(30.0, 60.0 / ratio) * 10) / 10;
      o.h = std::round(o.w * ratio * 10) / 10;
      break;
    }
    case report::ObjectType::Barcode:
      o.text = QStringLiteral("DTtable.");
      o.symbology = QString::fromLatin1(report::kDefaultSymbology);
      o.w = 50;
      o.h = 15;
      break;
    default: break;
  }
  changed.bands[size_t(band)].objects.push_back(o);
  // Set before apply so the queued rebuild selects the new object.
  selected_ = {o.id};
  apply(changed, QStringLiteral("增加对象"));
  return true;
}

void ReportDesigner::dropField(int band, const QPointF& at, const QString& field) {
  report::ReportLayout changed = layout_;
  report::ReportObject o;
  o.id = changed.newObjectId();
  o.type = report::ObjectType::Field;
  o.text = field;
  o.x = snap(at.x());
  o.y = snap(at.y());
  // Splits at the first dot: "DTtable.photo" looks up set "DTtable" and field "photo"; an unknown
  // set or field keeps a plain field object.
  const RecordSet* rows = data_.find(field.section(u'.', 0, 0));
  const int col = rows != nullptr ? rows->fieldIndex(field.section(u'.', 1)) : -1;
  if (col >= 0 && rows->fieldDef(col).type == FieldType::Blob) {
    o.type = report::ObjectType::Image;
    o.w = o.h = 30;
  }
  changed.bands[size_t(band)].objects.push_back(o);
  selected_ = {o.id};
  apply(changed, QStringLiteral("增加字段"));
}

void ReportDesigner::deleteSelected() {
  report::ReportLayout changed = layout_;
  // Selected objects take priority: a band is deleted, together with all its objects, only when no
  // object is selected.
  if (!selected_.isEmpty()) {
    for (report::ReportBand& b : changed.bands)
      std::erase_if(b.objects, [this](const report::ReportObject& o) { return selected_.contains(o.id); });
    selected_.clear();
  } else if (std::optional<int> band = selectedBand()) {
    changed.bands.erase(changed.bands.begin() + *band);
    selectedBand_ = -1;
  }
  apply(changed, QStringLiteral("删除"));
}

void ReportDesigner::nudge(double dx, double dy) {
  report::ReportLayout changed = layout_;
  for (const QString& id : selected_)
    if (report::ReportObject* o = changed.findObject(id)) {
      // Clamped at 0, so nudging never moves an object past its band's left or top edge.
      o->x = std::max(0.0, o->x + dx);
      o->y = std::max(0.0, o->y + dy);
    }
  apply(changed, QStringLiteral("移动"));
}

void ReportDesigner::addBand(report::BandType type) {
  report::ReportLayout changed = layout_;
  report::ReportBand band;
  band.type = type;
  if (type == report::BandType::Detail) band.dataset = QStringLiteral("DTtable");
  // Bands keep the printed order: a new band goes after the last band of an earlier kind.
  auto at = std::find_if(changed.bands.begin(), changed.bands.end(),
                         [type](const report::ReportBand& b) { return int(b.type) > int(type); });
  changed.bands.insert(at, band);
  apply(changed, QStringLiteral("增加报表带"));
}

void ReportDesigner::saveClick() {
  // With no onSave set, the layout is still marked saved.
  if (onSave && !onSave(layout_)) return;  // still unsaved: leaving asks again
  // Marks the current undo position as the saved one.
  undo_->setClean();
}

void ReportDesigner::pageSetupClick() {
  PageSetupDialog dialog(layout_.page, this);
  if (dialog.exec() != QDialog::Accepted) return;
  report::ReportLayout changed = layout_;
  changed.page = dialog.page();
  apply(changed, QStringLiteral("页面设置"));
}

void ReportDesigner::copySelected() {
  if (selected_.isEmpty()) return;
  QApplication::clipboard()->setMimeData(report::copyObjects(layout_, selectedIds()));
}

void ReportDesigner::pasteClipboard() {
  std::vector<report::ReportObject> objects = report::clipboardObjects(QApplication::clipboard()->mimeData());
  if (objects.empty()) return;
  std::optional<int> band = selectedBand();
  // Without a selected band, the target is the first band, in layout order, that holds a selected
  // object.
  for (int b = 0; !band && b < int(layout_.bands.size()); ++b)
    for (const report::ReportObject& o : layout_.bands[size_t(b)].objects)
      if (selected_.contains(o.id)) band = b;
  if (!band) {
    port_.message(QStringLiteral("请先选中要粘贴到的报表带"));
    return;
  }
  report::ReportLayout changed = layout_;
  // Pasted objects are offset by two grid steps, 2 mm with the 1 mm grid.
  const QStringList pasted = report::pasteObjects(changed, *band, std::move(objects), 2 * grid_);
  // Only the pasted copies stay selected.
  selected_ = QSet<QString>(pasted.begin(), pasted.end());
  selectedBand_ = -1;
  apply(changed, QStringLiteral("粘贴"));
}

void ReportDesigner::alignSelected(report::Alignment how) {
  report::ReportLayout changed = layout_;
  // An undo step is recorded only when alignObjects reports that something moved.
  if (report::alignObjects(changed, selectedIds(), how)) apply(changed, QStringLiteral("对齐"));
}

void ReportDesigner::spaceSelected(report::Spacing how) {
  report::ReportLayout changed = layout_;
  if (report::spaceEvenly(changed, selectedIds(), how)) apply(changed, QStringLiteral("等距"));
}

void ReportDesigner::keyPressEvent(QKeyEvent* event) {
  // Shift moves by 1 mm, otherwise by 0.1 mm.
  const double step = event->modifiers() & Qt::ShiftModifier ? 1.0 : 0.1;
  switch (event->key()) {
    case Qt::Key_Left: nudge(-step, 0); return;
    case Qt::Key_Right: nudge(step, 0); return;
    case Qt::Key_Up: nudge(0, -step); return;
    case Qt::Key_Down: nudge(0, step); return;
    case Qt::Key_Delete: deleteSelected(); return;
    // Other keys go to QDialog, which handles Escape and Enter as usual.
    default: QDialog::keyPressEvent(event);
  }
}

}  // namespace quorin
