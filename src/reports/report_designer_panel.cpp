// The designer's property panel: the page (a summary and 页面设置), the selected band, or the
// selected object, each edit one undo step; and the two dialogs it opens for an object, the
// expression editor and the picture file.
#include "engine/user_port.h"
#include "platform/db/datasets/record_set.h"
#include "reports/expression_editor.h"
#include "reports/report_designer.h"

#include "reports/report_barcode.h"
#include "reports/report_image.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace quorin {
namespace {

// Indexes into panel_, in the order buildPanel adds the three pages. fillPanel and panelEdited
// compare currentIndex() against these values, so the order of the addWidget calls must stay the
// same.
enum PanelPage { kPagePanel, kBandPanel, kObjectPanel };

// A millimetre spin box from 0 to max (2000 unless given), shown to 0.1 and stepped by 0.5.
QDoubleSpinBox* mmBox(QWidget* parent, double max = 2000) {
  auto* box = new QDoubleSpinBox(parent);
  box->setRange(0, max);
  box->setDecimals(1);
  box->setSingleStep(0.5);
  // A value typed is one change when it is finished, not one per digit.
  box->setKeyboardTracking(false);
  return box;
}

// A field and a button after it, on one row of a form.
QWidget* withButton(QWidget* field, QToolButton* button) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  // Both widgets are moved into the row, so they may be created without a parent, as propText is.
  field->setParent(row);
  layout->addWidget(field, 1);
  button->setParent(row);
  layout->addWidget(button);
  return row;
}

// A tool button with the given caption and an object name, so it can be found by name among the
// panel's children.
QToolButton* toolButton(const QString& text, const char* name) {
  auto* b = new QToolButton;
  b->setText(text);
  b->setObjectName(QLatin1String(name));
  return b;
}

// The page summary shows the paper name, with "Custom" shown as 自定义 and 横向 appended when
// landscape. Then come the size from paperWidth() and paperHeight(), and the four margins in left,
// top, right, bottom order.
QString pageText(const report::PageSetup& p) {
  return QStringLiteral("纸张 %1%2，%3 × %4 毫米\n页边距 左 %5 上 %6 右 %7 下 %8 毫米")
      .arg(p.size == QLatin1String("Custom") ? QStringLiteral("自定义") : p.size,
           p.landscape ? QStringLiteral(" 横向") : QString())
      .arg(p.paperWidth())
      .arg(p.paperHeight())
      .arg(p.left)
      .arg(p.top)
      .arg(p.right)
      .arg(p.bottom);
}

}  // namespace

// Builds the stacked panel and its three pages, keeping a member pointer to every editor so
// fillPanel and panelEdited can reach them. Every edit signal is routed to panelEdited, and panel_
// is returned for the caller to place.
QWidget* ReportDesigner::buildPanel() {
  panel_ = new QStackedWidget;
  auto* pagePage = new QWidget;
  auto* pageColumn = new QVBoxLayout(pagePage);
  pageSummary = new QLabel(pagePage);
  pageSummary->setWordWrap(true);
  auto* setup = new QPushButton(QStringLiteral("页面设置..."), pagePage);
  connect(setup, &QPushButton::clicked, this, [this] { pageSetupClick(); });
  pageColumn->addWidget(pageSummary);
  pageColumn->addWidget(setup);
  pageColumn->addStretch(1);

  auto* bandPage = new QWidget;
  auto* bandForm = new QFormLayout(bandPage);
  bandHeight = mmBox(bandPage);
  bandDataset = new QComboBox(bandPage);
  bandDataset->setEditable(true);
  // The set names from data_ are offered, but the box is editable, so any name can be typed and is
  // stored as written.
  bandDataset->addItems(data_.names());
  bandGroupBy = new QLineEdit(bandPage);
  bandHideHeader = new QCheckBox(QStringLiteral("无数据时不打印表头表尾"), bandPage);
  bandRepeat = new QCheckBox(QStringLiteral("换页时重复打印"), bandPage);
  bandForm->addRow(QStringLiteral("高度"), bandHeight);
  bandForm->addRow(QStringLiteral("数据集"), bandDataset);
  bandForm->addRow(QStringLiteral("分组字段"), bandGroupBy);
  bandForm->addRow(QString(), bandHideHeader);
  bandForm->addRow(QString(), bandRepeat);

  auto* objectPage = new QWidget;
  objectForm_ = new QFormLayout(objectPage);
  propText = new QLineEdit;
  BT_expression = toolButton(QStringLiteral("..."), "BT_expression");
  BT_expression->setToolTip(QStringLiteral("表达式编辑"));
  connect(BT_expression, &QToolButton::clicked, this, [this] { editExpression(); });
  propImageField = new QComboBox;
  propImageField->setEditable(true);
  propImageField->lineEdit()->setPlaceholderText(QStringLiteral("内嵌图片"));
  // The empty first entry stands for no field, which leaves an embedded picture as it is. The
  // entries after it name every field of every set as "set.field".
  propImageField->addItem(QString());
  for (const QString& name : data_.names())
    if (RecordSet* rows = data_.find(name))
      for (const QString& field : rows->fieldNames()) propImageField->addItem(name + u'.' + field);
  BT_imageFile = toolButton(QStringLiteral("从文件..."), "BT_imageFile");
  connect(BT_imageFile, &QToolButton::clicked, this, [this] { chooseImageFile(); });
  propX = mmBox(objectPage);
  propY = mmBox(objectPage);
  propW = mmBox(objectPage);
  propH = mmBox(objectPage);
  propFont = new QLineEdit(objectPage);
  propSize = new QDoubleSpinBox(objectPage);
  propSize->setRange(4, 72);
  propSize->setSingleStep(0.5);
  propSize->setKeyboardTracking(false);
  auto* style = new QWidget(objectPage);
  auto* styleRow = new QHBoxLayout(style);
  styleRow->setContentsMargins(0, 0, 0, 0);
  propBold = new QCheckBox(QStringLiteral("粗体"), style);
  propItalic = new QCheckBox(QStringLiteral("斜体"), style);
  propUnderline = new QCheckBox(QStringLiteral("下划线"), style);
  for (QCheckBox* c : {propBold, propItalic, propUnderline}) styleRow->addWidget(c);
  styleRow->addStretch(1);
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
  // propText was made without a parent; withButton puts it and the expression button into one row.
  objectForm_->addRow(QStringLiteral("文本"), withButton(propText, BT_expression));
  // The row widget is kept in a member so fillPanel can show that row only for pictures.
  imageRow_ = withButton(propImageField, BT_imageFile);
  objectForm_->addRow(QStringLiteral("图片"), imageRow_);
  objectForm_->addRow(QStringLiteral("左"), propX);
  objectForm_->addRow(QStringLiteral("上"), propY);
  objectForm_->addRow(QStringLiteral("宽"), propW);
  objectForm_->addRow(QStringLiteral("高"), propH);
  objectForm_->addRow(QStringLiteral("字体"), propFont);
  objectForm_->addRow(QStringLiteral("字号"), propSize);
  objectForm_->addRow(QStringLiteral("字形"), style);
  objectForm_->addRow(QStringLiteral("对齐"), propAlign);
  objectForm_->addRow(QStringLiteral("格式"), propFormat);
  objectForm_->addRow(QStringLiteral("边框"), propBorder);
  objectForm_->addRow(QString(), propWrap);
  objectForm_->addRow(QString(), propAutoHeight);
  objectForm_->addRow(QStringLiteral("条码类型"), propSymbology);
  objectForm_->addRow(QString(), propShowText);
  panel_->addWidget(pagePage);
  panel_->addWidget(bandPage);
  panel_->addWidget(objectPage);

  // Text fields commit when editing finishes and combo boxes when the user picks an entry, so
  // typing gives one change. Spin boxes, check boxes and the align and symbology lists also signal
  // when fillPanel sets them, and panelEdited ignores those signals while filling_ is set.
  for (QLineEdit* e : {propText, propFont, propFormat, propBorder, bandDataset->lineEdit(), bandGroupBy,
                       propImageField->lineEdit()})
    connect(e, &QLineEdit::editingFinished, this, [this] { panelEdited(); });
  for (QComboBox* c : {bandDataset, propImageField})
    connect(c, &QComboBox::activated, this, [this] { panelEdited(); });
  for (QDoubleSpinBox* b : {propX, propY, propW, propH, propSize, bandHeight})
    connect(b, &QDoubleSpinBox::valueChanged, this, [this] { panelEdited(); });
  for (QCheckBox* c : {propBold, propItalic, propUnderline, propWrap, propAutoHeight, bandHideHeader, bandRepeat,
                       propShowText})
    connect(c, &QCheckBox::toggled, this, [this] { panelEdited(); });
  for (QComboBox* c : {propAlign, propSymbology})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { panelEdited(); });
  return panel_;
}

// Looks up, in layout_, the first id the selected_ container yields. The result is null when
// nothing is selected or the id names no object, and when several objects are selected only that
// first one is shown.
const report::ReportObject* ReportDesigner::panelObject() const {
  return selected_.isEmpty() ? nullptr : layout_.findObject(*selected_.begin());
}

// Shows the object page when an object is selected, otherwise the band page for a selected band,
// otherwise the page summary, and loads that page's widgets from layout_. filling_ stays true
// throughout, so the signals raised by setValue, setChecked and the like are not taken as edits.
void ReportDesigner::fillPanel() {
  filling_ = true;
  if (const report::ReportObject* o = panelObject()) {
    panel_->setCurrentIndex(kObjectPanel);
    const bool image = o->type == report::ObjectType::Image;
    const bool embedded = image && report::isEmbeddedImage(o->text);
    // A picture kept inside is no text to edit: the panel names what it is.
    propText->setText(embedded ? report::describeEmbeddedImage(o->text) : o->text);
    // Every picture's text is read-only: it shows either the embedded picture's description or the
    // field reference, and pictures are changed through the picture row instead.
    propText->setReadOnly(image);
    // The expression editor serves only Text and Field objects, the same check editExpression
    // makes.
    BT_expression->setEnabled(o->type == report::ObjectType::Text || o->type == report::ObjectType::Field);
    objectForm_->setRowVisible(imageRow_, image);
    // The field box shows the reference only for a picture taken from a field; for an embedded
    // picture it stays empty, so its 内嵌图片 placeholder shows.
    propImageField->setCurrentText(image && !embedded ? o->text : QString());
    propX->setValue(o->x);
    propY->setValue(o->y);
    propW->setValue(o->w);
    propH->setValue(o->h);
    propFont->setText(o->font.family);
    propSize->setValue(o->font.size);
    propBold->setChecked(o->font.bold);
    propItalic->setChecked(o->font.italic);
    propUnderline->setChecked(o->font.underline);
    // The combo's items are listed in HAlign order, so the enum value is the index, here and in
    // panelEdited.
    propAlign->setCurrentIndex(int(o->align));
    propFormat->setText(o->format);
    propBorder->setText(o->border);
    propWrap->setChecked(o->wrap);
    propAutoHeight->setChecked(o->autoHeight);
    const bool barcode = o->type == report::ObjectType::Barcode;
    objectForm_->setRowVisible(propSymbology, barcode);
    objectForm_->setRowVisible(propShowText, barcode);
    // findData gives -1 for an empty or unlisted symbology, and the first entry is shown then.
    propSymbology->setCurrentIndex(std::max(0, propSymbology->findData(o->symbology)));
    propShowText->setChecked(o->showText);
  } else if (std::optional<int> b = selectedBand()) {
    panel_->setCurrentIndex(kBandPanel);
    // selectedBand() gives an index into layout_.bands.
    const report::ReportBand& band = layout_.bands[size_t(*b)];
    bandHeight->setValue(band.height);
    bandDataset->setCurrentText(band.dataset);
    // A detail band naming no set lists "DTtable".
    bandDataset->lineEdit()->setPlaceholderText(
        band.type == report::BandType::Detail ? QString::fromLatin1(report::kDetailSet) : QString());
    bandGroupBy->setText(band.groupBy);
    bandHideHeader->setChecked(band.hideHeaderIfEmpty);
    // These two options can be edited only on the band types they apply to, detail and group
    // header. Other bands still show, and write back, their stored values.
    bandHideHeader->setEnabled(band.type == report::BandType::Detail);
    bandRepeat->setChecked(band.repeatOnNewPage);
    bandRepeat->setEnabled(band.type == report::BandType::GroupHeader);
  } else {
    panel_->setCurrentIndex(kPagePanel);
    pageSummary->setText(pageText(layout_.page));
  }
  filling_ = false;
}

// Copies layout_, writes every editor of the shown page into the copy, and passes the copy to
// apply under the label 修改属性. Nothing happens while fillPanel is filling, or when the selected
// object is no longer in the layout.
void ReportDesigner::panelEdited() {
  if (filling_) return;
  report::ReportLayout changed = layout_;
  // Each branch writes only when the shown page still matches a current selection; otherwise the
  // copy goes to apply unchanged.
  if (panel_->currentIndex() == kObjectPanel && !selected_.isEmpty()) {
    report::ReportObject* o = changed.findObject(*selected_.begin());
    if (o == nullptr) return;
    // For a picture, the text is replaced only when the field box holds a name that is not empty
    // after trimming.
    if (o->type != report::ObjectType::Image) {
      o->text = propText->text();
    } else if (const QString field = propImageField->currentText().trimmed(); !field.isEmpty()) {
      o->text = field;  // a picture kept inside stays until a field or another file replaces it
    }
    o->x = propX->value();
    o->y = propY->value();
    o->w = propW->value();
    o->h = propH->value();
    o->font.family = propFont->text();
    o->font.size = propSize->value();
    o->font.bold = propBold->isChecked();
    o->font.italic = propItalic->isChecked();
    o->font.underline = propUnderline->isChecked();
    o->align = report::HAlign(propAlign->currentIndex());
    o->format = propFormat->text();
    o->border = propBorder->text();
    o->wrap = propWrap->isChecked();
    o->autoHeight = propAutoHeight->isChecked();
    // Symbology and showText are written only for barcodes, so other objects keep whatever they
    // hold.
    if (o->type == report::ObjectType::Barcode) {
      o->symbology = propSymbology->currentData().toString();
      o->showText = propShowText->isChecked();
    }
  } else if (panel_->currentIndex() == kBandPanel && selectedBand()) {
    report::ReportBand& band = changed.bands[size_t(*selectedBand())];
    band.height = bandHeight->value();
    band.dataset = bandDataset->currentText();
    band.groupBy = bandGroupBy->text();
    band.hideHeaderIfEmpty = bandHideHeader->isChecked();
    band.repeatOnNewPage = bandRepeat->isChecked();
  }
  apply(changed, QStringLiteral("修改属性"));
}

// Opens the editor on the line edit's current text, which may hold typing not yet committed. The
// second argument is true for Text objects and false for Field.
void ReportDesigner::editExpression() {
  const report::ReportObject* o = panelObject();
  if (o == nullptr || (o->type != report::ObjectType::Text && o->type != report::ObjectType::Field)) return;
  ExpressionEditor editor(propText->text(), o->type == report::ObjectType::Text, data_, this);
  if (editor.exec() != QDialog::Accepted) return;
  // setText raises no editingFinished, so the accepted text is committed by calling panelEdited
  // directly.
  propText->setText(editor.text());
  panelEdited();
}

// Asks for a PNG or JPEG file and embeds it. A cancelled dialog gives an empty result with no
// message. A refused file shows its problem as a warning and also comes back with an empty
// dataUrl.
report::EmbeddedImage ReportDesigner::pickImageFile() {
  const QString path = port_.chooseOpenFile(QStringLiteral("选择图片"), QStringLiteral("图片 (*.png *.jpg *.jpeg)"));
  if (path.isEmpty()) return {};
  report::EmbeddedImage image = report::embedImageFile(path);
  if (!image.problem.isEmpty()) port_.warning(image.problem);
  return image;
}

// Replaces the selected picture's text with a newly embedded file, as one step labelled 更换图片.
// Returns true only when a picture was applied.
bool ReportDesigner::chooseImageFile() {
  const report::ReportObject* o = panelObject();
  if (o == nullptr || o->type != report::ObjectType::Image) return false;
  // The id is kept rather than the pointer, and the object is found again in the copy of layout_
  // that gets changed.
  const QString id = o->id;
  const report::EmbeddedImage image = pickImageFile();
  if (image.dataUrl.isEmpty()) return false;
  report::ReportLayout changed = layout_;
  changed.findObject(id)->text = image.dataUrl;
  apply(changed, QStringLiteral("更换图片"));
  return true;
}

}  // namespace quorin
