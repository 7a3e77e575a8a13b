#include "reports/report_designer.h"

#include "engine/user_port.h"
#include "platform/db/datasets/record_set.h"
#include "reports/designer_items.h"
#include "reports/report_barcode.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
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
  report::ReportLayout& target_;
  report::ReportLayout before_, after_;
  std::function<void()> changed_;
};

QDoubleSpinBox* mmBox(QWidget* parent, double max = 2000) {
  auto* box = new QDoubleSpinBox(parent);
  box->setRange(0, max);
  box->setDecimals(1);
  box->setSingleStep(0.5);
  return box;
}

double pixelsPerMm(const QWidget* w) {
  const QScreen* screen = w->screen();
  return (screen != nullptr ? screen->logicalDotsPerInchX() : 96.0) / 25.4;
}

}  // namespace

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

void ReportDesigner::buildUi() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QToolBar(this);
  BT_save = bar->addAction(QStringLiteral("保存"), this, [this] { saveClick(); });
  BT_preview = bar->addAction(QStringLiteral("预览"), this, [this] {
    if (onPreview) onPreview(layout_);
  });
  bar->addSeparator();
  BT_undo = undo_->createUndoAction(this, QStringLiteral("撤销"));
  BT_redo = undo_->createRedoAction(this, QStringLiteral("重做"));
  BT_undo->setShortcut(QKeySequence::Undo);
  BT_redo->setShortcut(QKeySequence::Redo);
  bar->addAction(BT_undo);
  bar->addAction(BT_redo);
  BT_zoomIn = bar->addAction(QStringLiteral("放大"), this, [this] { setZoom(zoom_ * 1.25); });
  BT_zoomOut = bar->addAction(QStringLiteral("缩小"), this, [this] { setZoom(zoom_ / 1.25); });
  bar->addSeparator();
  const std::pair<const char*, report::ObjectType> kinds[] = {
      {"文本", report::ObjectType::Text},     {"字段", report::ObjectType::Field},
      {"线", report::ObjectType::Line},       {"框", report::ObjectType::Rect},
      {"页码", report::ObjectType::PageNumber}, {"日期", report::ObjectType::Date},
      {"条码", report::ObjectType::Barcode}};
  for (const auto& [caption, type] : kinds) {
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
  if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(bands))) b->setPopupMode(QToolButton::InstantPopup);
  BT_delete = bar->addAction(QStringLiteral("删除"), this, [this] { deleteSelected(); });
  BT_close = bar->addAction(QStringLiteral("关闭"), this, [this] { reject(); });
  outer->addWidget(bar);

  auto* split = new QSplitter(this);
  fields_ = new DesignerFieldTree(split);
  scene_ = new QGraphicsScene(this);
  view_ = new QGraphicsView(scene_, split);
  view_->setObjectName(QStringLiteral("designerView"));
  view_->setBackgroundBrush(QColor(150, 150, 150));
  view_->setDragMode(QGraphicsView::RubberBandDrag);
  view_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  connect(scene_, &QGraphicsScene::selectionChanged, this, [this] {
    if (rebuildPending_ || filling_) return;
    selected_.clear();
    selectedBand_ = -1;
    for (QGraphicsItem* item : scene_->selectedItems()) {
      if (auto* o = dynamic_cast<DesignerObjectItem*>(item)) selected_.insert(o->id());
      if (auto* b = dynamic_cast<DesignerBandItem*>(item)) selectedBand_ = b->band();
    }
    fillPanel();
  });

  panel_ = new QStackedWidget(split);
  auto* pagePage = new QWidget;
  auto* pageForm = new QFormLayout(pagePage);
  pagePaper = new QComboBox(pagePage);
  pagePaper->addItems({QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("B5"), QStringLiteral("A3"),
                       QStringLiteral("Letter")});
  pageLandscape = new QCheckBox(QStringLiteral("横向"), pagePage);
  pageForm->addRow(QStringLiteral("纸张"), pagePaper);
  pageForm->addRow(QString(), pageLandscape);
  auto* bandPage = new QWidget;
  auto* bandForm = new QFormLayout(bandPage);
  bandHeight = mmBox(bandPage);
  bandDataset = new QComboBox(bandPage);
  bandDataset->setEditable(true);
  bandDataset->addItems(data_.names());
  bandGroupBy = new QLineEdit(bandPage);
  bandHideHeader = new QCheckBox(QStringLiteral("无数据时不打印表头表尾"), bandPage);
  bandForm->addRow(QStringLiteral("高度"), bandHeight);
  bandForm->addRow(QStringLiteral("数据集"), bandDataset);
  bandForm->addRow(QStringLiteral("分组字段"), bandGroupBy);
  bandForm->addRow(QString(), bandHideHeader);
  auto* objectPage = new QWidget;
  auto* form = new QFormLayout(objectPage);
  propText = new QLineEdit(objectPage);
  propX = mmBox(objectPage);
  propY = mmBox(objectPage);
  propW = mmBox(objectPage);
  propH = mmBox(objectPage);
  propFont = new QLineEdit(objectPage);
  propSize = new QDoubleSpinBox(objectPage);
  propSize->setRange(4, 72);
  propSize->setSingleStep(0.5);
  propBold = new QCheckBox(QStringLiteral("粗体"), objectPage);
  propAlign = new QComboBox(objectPage);
  propAlign->addItems({QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右")});
  propFormat = new QLineEdit(objectPage);
  propBorder = new QLineEdit(objectPage);
  propBorder->setPlaceholderText(QStringLiteral("ltrb"));
  propWrap = new QCheckBox(QStringLiteral("自动换行"), objectPage);
  propAutoHeight = new QCheckBox(QStringLiteral("自动高度"), objectPage);
  propSymbology = new QComboBox(objectPage);
  for (const report::BarcodeSymbology& s : report::barcodeSymbologies()) propSymbology->addItem(s.caption, s.name);
  propShowText = new QCheckBox(QStringLiteral("显示条码文字"), objectPage);
  form->addRow(QStringLiteral("文本"), propText);
  form->addRow(QStringLiteral("左"), propX);
  form->addRow(QStringLiteral("上"), propY);
  form->addRow(QStringLiteral("宽"), propW);
  form->addRow(QStringLiteral("高"), propH);
  form->addRow(QStringLiteral("字体"), propFont);
  form->addRow(QStringLiteral("字号"), propSize);
  form->addRow(QString(), propBold);
  form->addRow(QStringLiteral("对齐"), propAlign);
  form->addRow(QStringLiteral("格式"), propFormat);
  form->addRow(QStringLiteral("边框"), propBorder);
  form->addRow(QString(), propWrap);
  form->addRow(QString(), propAutoHeight);
  form->addRow(QStringLiteral("条码类型"), propSymbology);
  form->addRow(QString(), propShowText);
  panel_->addWidget(pagePage);
  panel_->addWidget(bandPage);
  panel_->addWidget(objectPage);
  split->setSizes({180, 700, 220});
  outer->addWidget(split, 1);

  for (QLineEdit* e : {propText, propFont, propFormat, propBorder, bandDataset->lineEdit(), bandGroupBy})
    connect(e, &QLineEdit::editingFinished, this, [this] { panelEdited(); });
  connect(bandDataset, &QComboBox::activated, this, [this] { panelEdited(); });
  for (QDoubleSpinBox* b : {propX, propY, propW, propH, propSize, bandHeight})
    connect(b, &QDoubleSpinBox::valueChanged, this, [this] { panelEdited(); });
  for (QCheckBox* c : {propBold, propWrap, propAutoHeight, pageLandscape, bandHideHeader, propShowText})
    connect(c, &QCheckBox::toggled, this, [this] { panelEdited(); });
  for (QComboBox* c : {propAlign, pagePaper, propSymbology})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { panelEdited(); });
}

void ReportDesigner::fillFieldTree() {
  for (const QString& name : data_.names()) {
    auto* set = new QTreeWidgetItem(fields_, {name});
    if (RecordSet* rows = data_.find(name))
      for (const QString& field : rows->fieldNames()) new QTreeWidgetItem(set, {field});
  }
  fields_->expandToDepth(0);
}

void ReportDesigner::setZoom(double zoom) {
  zoom_ = std::clamp(zoom, 0.25, 6.0);
  const double s = zoom_ * pixelsPerMm(this);
  view_->setTransform(QTransform::fromScale(s, s));
}

double ReportDesigner::snap(double mm) const { return grid_ > 0 ? std::round(mm / grid_) * grid_ : mm; }

void ReportDesigner::apply(const report::ReportLayout& changed, const QString& what) {
  if (changed == layout_) return;
  undo_->push(new LayoutCommand(*this, layout_, layout_, changed, [this] { scheduleRebuild(); }, what));
}

void ReportDesigner::scheduleRebuild() {
  // Items may be in the middle of their own mouse event: the scene is rebuilt afterwards.
  if (rebuildPending_) return;
  rebuildPending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (rebuildPending_) rebuildScene();
  });
}

void ReportDesigner::rebuildScene() {
  rebuildPending_ = false;
  filling_ = true;
  scene_->clear();
  const report::PageSetup& page = layout_.page;
  const double width = page.paperWidth() - page.left - page.right;
  double y = 0;
  for (int b = 0; b < int(layout_.bands.size()); ++b) {
    const report::ReportBand& band = layout_.bands[size_t(b)];
    y += DesignerBandItem::kCaptionHeight;
    auto* item = new DesignerBandItem(*this, b, width, band.height);
    item->setPos(0, y);
    scene_->addItem(item);
    if (b == selectedBand_) item->setSelected(true);
    for (const report::ReportObject& o : band.objects) {
      auto* oi = new DesignerObjectItem(*this, o, item);
      if (selected_.contains(o.id)) oi->setSelected(true);
    }
    y += band.height;
  }
  scene_->setSceneRect(QRectF(-5, -2, width + 10, y + 10));
  filling_ = false;
  fillPanel();
}

QStringList ReportDesigner::selectedIds() const { return QStringList(selected_.begin(), selected_.end()); }

void ReportDesigner::selectObject(const QString& id) {
  selected_ = {id};
  selectedBand_ = -1;
  rebuildScene();
}

std::optional<int> ReportDesigner::selectedBand() const {
  if (selectedBand_ >= 0 && selectedBand_ < int(layout_.bands.size())) return selectedBand_;
  return std::nullopt;
}

void ReportDesigner::commitGeometry() {
  report::ReportLayout changed = layout_;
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
  switch (o.type) {
    case report::ObjectType::Text: o.text = QStringLiteral("文本"); break;
    case report::ObjectType::Field: o.text = QStringLiteral("DTtable.") ; break;
    case report::ObjectType::Line: o.h = 0; o.w = 40; break;
    case report::ObjectType::PageNumber: o.w = 50; o.align = report::HAlign::Center; break;
    case report::ObjectType::Barcode:
      o.text = QStringLiteral("DTtable.");
      o.symbology = QString::fromLatin1(report::kDefaultSymbology);
      o.w = 50;
      o.h = 15;
      break;
    default: break;
  }
  changed.bands[size_t(band)].objects.push_back(o);
  placing_.reset();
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
  changed.bands[size_t(band)].objects.push_back(o);
  selected_ = {o.id};
  apply(changed, QStringLiteral("增加字段"));
}

void ReportDesigner::deleteSelected() {
  report::ReportLayout changed = layout_;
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
  if (onSave && !onSave(layout_)) return;  // still unsaved: leaving asks again
  undo_->setClean();
}

void ReportDesigner::keyPressEvent(QKeyEvent* event) {
  const double step = event->modifiers() & Qt::ShiftModifier ? 1.0 : 0.1;
  switch (event->key()) {
    case Qt::Key_Left: nudge(-step, 0); return;
    case Qt::Key_Right: nudge(step, 0); return;
    case Qt::Key_Up: nudge(0, -step); return;
    case Qt::Key_Down: nudge(0, step); return;
    case Qt::Key_Delete: deleteSelected(); return;
    default: QDialog::keyPressEvent(event);
  }
}

void ReportDesigner::fillPanel() {
  filling_ = true;
  const report::ReportObject* o = nullptr;
  if (!selected_.isEmpty()) o = layout_.findObject(*selected_.begin());
  if (o != nullptr) {
    panel_->setCurrentIndex(2);
    propText->setText(o->text);
    propX->setValue(o->x);
    propY->setValue(o->y);
    propW->setValue(o->w);
    propH->setValue(o->h);
    propFont->setText(o->font.family);
    propSize->setValue(o->font.size);
    propBold->setChecked(o->font.bold);
    propAlign->setCurrentIndex(int(o->align));
    propFormat->setText(o->format);
    propBorder->setText(o->border);
    propWrap->setChecked(o->wrap);
    propAutoHeight->setChecked(o->autoHeight);
    const bool barcode = o->type == report::ObjectType::Barcode;
    propSymbology->setCurrentIndex(std::max(0, propSymbology->findData(o->symbology)));
    propShowText->setChecked(o->showText);
    propSymbology->setEnabled(barcode);
    propShowText->setEnabled(barcode);
  } else if (std::optional<int> b = selectedBand()) {
    panel_->setCurrentIndex(1);
    const report::ReportBand& band = layout_.bands[size_t(*b)];
    bandHeight->setValue(band.height);
    bandDataset->setCurrentText(band.dataset);
    // A detail band naming no set lists "DTtable".
    bandDataset->lineEdit()->setPlaceholderText(
        band.type == report::BandType::Detail ? QString::fromLatin1(report::kDetailSet) : QString());
    bandGroupBy->setText(band.groupBy);
    bandHideHeader->setChecked(band.hideHeaderIfEmpty);
    bandHideHeader->setEnabled(band.type == report::BandType::Detail);
  } else {
    panel_->setCurrentIndex(0);
    pagePaper->setCurrentText(layout_.page.size);
    pageLandscape->setChecked(layout_.page.landscape);
  }
  filling_ = false;
}

void ReportDesigner::panelEdited() {
  if (filling_) return;
  report::ReportLayout changed = layout_;
  if (panel_->currentIndex() == 2 && !selected_.isEmpty()) {
    report::ReportObject* o = changed.findObject(*selected_.begin());
    if (o == nullptr) return;
    o->text = propText->text();
    o->x = propX->value();
    o->y = propY->value();
    o->w = propW->value();
    o->h = propH->value();
    o->font.family = propFont->text();
    o->font.size = propSize->value();
    o->font.bold = propBold->isChecked();
    o->align = report::HAlign(propAlign->currentIndex());
    o->format = propFormat->text();
    o->border = propBorder->text();
    o->wrap = propWrap->isChecked();
    o->autoHeight = propAutoHeight->isChecked();
    if (o->type == report::ObjectType::Barcode) {
      o->symbology = propSymbology->currentData().toString();
      o->showText = propShowText->isChecked();
    }
  } else if (panel_->currentIndex() == 1 && selectedBand()) {
    report::ReportBand& band = changed.bands[size_t(*selectedBand())];
    band.height = bandHeight->value();
    band.dataset = bandDataset->currentText();
    band.groupBy = bandGroupBy->text();
    band.hideHeaderIfEmpty = bandHideHeader->isChecked();
  } else if (panel_->currentIndex() == 0) {
    report::PageSetup& page = changed.page;
    page.size = pagePaper->currentText();
    report::paperSize(page.size, page.width, page.height);
    page.landscape = pageLandscape->isChecked();
  }
  apply(changed, QStringLiteral("修改属性"));
}

}  // namespace quorin
