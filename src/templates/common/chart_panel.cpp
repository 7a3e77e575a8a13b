/*
 * Draws the grid's visible rows as a chart beside the grid and lets the user pick the category
 * column, value columns, kind, swapping and show-all. refresh drives the flow: followRows hooks
 * the grid's current record set, readColumns rebuilds the category box and values menu from the
 * grid's shown columns while keeping earlier picks, and draw builds a ChartRequest, computes the
 * figures, replaces the view's chart and sets the note. Record set signals only start a
 * zero-interval single-shot timer, so a burst of changes redraws once. Nothing redraws while the
 * panel is hidden. chosenCategory_ and chosenValues_ carry the user's picks across column
 * re-reads.
 */
#include "templates/common/chart_panel.h"

#include "engine/user_port.h"
#include "platform/db/datasets/record_set.h"
#include "platform/ui/data_grid.h"
#include "templates/common/chart_output.h"
#include "templates/common/excel_export.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorin {

namespace {

// One visible grid column bound to a field: field is the record set's spelling of the name,
// numeric decides value versus category, and summed marks a footer sum, preferred as the default
// value.
struct ShownColumn {
  QString field;
  QString caption;
  bool numeric = false;
  bool summed = false;
};

QString captionOf(const GridColumn& column) {
  const QString group = column.groupTitle();
  const QString own = column.ownTitle();
  // E.g. group "Sales" and own "Qty" give "Sales Qty"; a column with no titles at all falls back
  // to its field name, so no entry is blank.
  const QString caption = group.isEmpty() ? own : group + u' ' + own;
  return caption.isEmpty() ? column.fieldName() : caption;
}

// The grid's visible columns bound to a field of its rows, in the order the user sees them.
std::vector<ShownColumn> shownColumns(const DataGrid& grid) {
  std::vector<ShownColumn> shown;
  const RecordSet* rows = grid.dataSet();
  // Without a data set there are no fields to bind, so nothing is offered.
  if (rows == nullptr) return shown;
  for (int logical : exportedColumns(grid)) {
    const GridColumn* column = grid.column(logical);
    const int field = rows->fieldIndex(column->fieldName());
    // Columns not bound to a field of the rows are never offered.
    if (field < 0) continue;
    const FieldType type = rows->fieldDef(field).type;
    ShownColumn c;
    c.field = rows->fieldDef(field).name;
    c.caption = captionOf(*column);
    // A column that shows words for stored codes is a category, whatever it stores.
    c.numeric = (type == FieldType::Integer || type == FieldType::Float) && column->keyList().isEmpty() &&
                !column->checkBoxes();
    c.summed = column->footerKind() == GridColumn::FooterKind::Sum;
    shown.push_back(c);
  }
  return shown;
}

// Captions for a title or a button: the first two, and how many more.
QString shortList(QStringList captions) {
  // Empty captions, from chosen fields no longer shown, are dropped before counting. E.g. A, B, C
  // gives "A、B 等 3 列": the count is the total, not the rest.
  captions.removeAll(QString());
  if (captions.size() <= 2) return captions.join(u'、');
  return QStringLiteral("%1 等 %2 列").arg(captions.mid(0, 2).join(u'、')).arg(captions.size());
}

}  // namespace

ChartPanel::ChartPanel(DataGrid& grid, UserPort& port, QWidget* parent)
    : QWidget(parent), grid_(grid), port_(port) {
  setObjectName(QStringLiteral("chartPanel"));
  categoryBox_ = new QComboBox(this);
  categoryBox_->setObjectName(QStringLiteral("chartCategory"));
  categoryBox_->setMinimumContentsLength(6);
  categoryBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  valuesMenu_ = new QMenu(this);
  valuesButton_ = new QToolButton(this);
  valuesButton_->setObjectName(QStringLiteral("chartValues"));
  valuesButton_->setPopupMode(QToolButton::InstantPopup);
  valuesButton_->setMenu(valuesMenu_);
  valuesButton_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  valuesButton_->setMinimumWidth(90);
  kindBox_ = new QComboBox(this);
  kindBox_->setObjectName(QStringLiteral("chartKind"));
  kindBox_->addItems({QStringLiteral("柱状图"), QStringLiteral("折线图")});
  swapBox_ = new QCheckBox(QStringLiteral("行列互换"), this);
  allBox_ = new QCheckBox(QStringLiteral("显示全部分组"), this);
  auto* save = new QPushButton(QStringLiteral("保存图表"), this);
  auto* print = new QPushButton(QStringLiteral("打印图表"), this);
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("chartNote"));
  view_ = new QChartView(this);
  view_->setRenderHint(QPainter::Antialiasing);
  // The view starts with an empty chart, so draw() always has an old chart to replace and chart()
  // never returns null.
  view_->setChart(new QChart);

  // Two short rows, so that the chart fits beside the grid of a window at its opening size.
  auto* what = new QHBoxLayout;
  what->addWidget(new QLabel(QStringLiteral("分类"), this));
  what->addWidget(categoryBox_, 1);
  what->addWidget(valuesButton_, 1);
  what->addWidget(kindBox_);
  auto* how = new QHBoxLayout;
  how->addWidget(swapBox_);
  how->addWidget(allBox_);
  how->addStretch(1);
  how->addWidget(save);
  how->addWidget(print);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(what);
  layout->addLayout(how);
  layout->addWidget(note_);
  layout->addWidget(view_, 1);

  // Several record set signals in one pass only restart this zero-interval single-shot timer, and
  // refresh runs once when control returns to the event loop.
  refreshTimer_.setSingleShot(true);
  refreshTimer_.setInterval(0);
  connect(&refreshTimer_, &QTimer::timeout, this, [this] { refresh(); });
  // activated fires only on the user's picks, so only those are remembered; index changes made in
  // readColumns do not overwrite chosenCategory_.
  connect(categoryBox_, &QComboBox::activated, this, [this] {
    chosenCategory_ = categoryBox_->currentData().toString();
    draw();
  });
  // The columns have not changed, so a redraw is enough; no re-read is needed.
  connect(kindBox_, &QComboBox::activated, this, [this] { draw(); });
  connect(swapBox_, &QCheckBox::toggled, this, [this] { draw(); });
  connect(allBox_, &QCheckBox::toggled, this, [this] { draw(); });
  connect(save, &QPushButton::clicked, this, [this] { saveClicked(); });
  connect(print, &QPushButton::clicked, this, [this] { printClicked(); });
}

ChartPanel::~ChartPanel() = default;

void ChartPanel::followRows() {
  RecordSet* rows = grid_.dataSet();
  // rows_ is a QPointer and reads null once its record set is destroyed, so a new set is still
  // told apart and a destroyed one is never disconnected.
  if (rows == rows_) return;
  // Every connection from the old set to this panel goes, so its signals stop scheduling
  // refreshes.
  if (rows_) disconnect(rows_, nullptr, this, nullptr);
  rows_ = rows;
  if (!rows_) return;
  for (auto signal : {&RecordSet::dataReset, &RecordSet::afterOpen, &RecordSet::afterPost, &RecordSet::afterDelete})
    connect(rows_, signal, this, [this] { scheduleRefresh(); });
  connect(rows_, &RecordSet::rowChanged, this, [this] { scheduleRefresh(); });
}

void ChartPanel::scheduleRefresh() {
  // Hidden, the chart waits: showing it again refreshes it.
  if (isVisible()) refreshTimer_.start();
}

void ChartPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Showing redraws at once, catching up on the changes skipped while the panel was hidden.
  refresh();
}

void ChartPanel::refresh() {
  // A refresh already scheduled would redraw again right after this one, so it is cancelled.
  refreshTimer_.stop();
  followRows();
  readColumns();
  draw();
}

void ChartPanel::readColumns() {
  const std::vector<ShownColumn> columns = shownColumns(grid_);
  // Clearing and refilling may move the current index, but only activated stores a choice, so
  // chosenCategory_ survives the rebuild.
  categoryBox_->clear();
  for (const ShownColumn& c : columns)
    if (!c.numeric) categoryBox_->addItem(c.caption, c.field);
  // With no text-like column, the first column becomes the only category even though it is
  // numeric, so a chart can still be drawn.
  if (categoryBox_->count() == 0 && !columns.empty()) categoryBox_->addItem(columns.front().caption, columns.front().field);
  const int category = categoryBox_->findData(chosenCategory_);
  // A remembered category that is no longer shown falls back to the first entry, while
  // chosenCategory_ keeps the old field, so that column is picked again once it shows.
  categoryBox_->setCurrentIndex(category >= 0 ? category : 0);

  // The values chosen before stay chosen while their columns are still shown; else the
  // first summed column, else the first number.
  QStringList kept;
  for (const ShownColumn& c : columns)
    if (c.numeric && chosenValues_.contains(c.field, Qt::CaseInsensitive)) kept << c.field;
  // The first pass takes only summed columns, the second any number; kept.isEmpty() stops each
  // pass after one pick and skips both when earlier picks survived. E.g. Qty (number) and Amount
  // (number, summed), with nothing kept, give Amount.
  for (bool summedOnly : {true, false})
    for (const ShownColumn& c : columns)
      if (kept.isEmpty() && c.numeric && (c.summed || !summedOnly)) kept << c.field;
  // Surviving picks are stored in the record set's spelling, since c.field is kept rather than the
  // old name.
  chosenValues_ = kept;

  // Clearing deletes the old actions the menu created, and their toggled connections go with them.
  valuesMenu_->clear();
  for (const ShownColumn& c : columns) {
    if (!c.numeric) continue;
    QAction* action = valuesMenu_->addAction(c.caption);
    action->setCheckable(true);
    action->setChecked(chosenValues_.contains(c.field));
    action->setData(c.field);
    // Any toggle rebuilds the whole choice from the checked actions in menu order, so the series
    // follow the column order, not the order of the clicks.
    connect(action, &QAction::toggled, this, [this] {
      QStringList chosen;
      for (QAction* a : valuesMenu_->actions())
        if (a->isChecked()) chosen << a->data().toString();
      chosenValues_ = chosen;
      draw();
    });
  }
}

QStringList ChartPanel::categoryChoices() const {
  QStringList fields;
  for (int i = 0; i < categoryBox_->count(); ++i) fields << categoryBox_->itemData(i).toString();
  return fields;
}

QStringList ChartPanel::valueChoices() const {
  QStringList fields;
  for (const QAction* a : valuesMenu_->actions()) fields << a->data().toString();
  return fields;
}

QString ChartPanel::categoryField() const { return categoryBox_->currentData().toString(); }

void ChartPanel::setCategoryField(const QString& field) {
  chosenCategory_ = field;
  const int index = categoryBox_->findData(field);
  // An unknown field is still remembered; the box keeps its entry until readColumns finds that
  // column.
  if (index >= 0) categoryBox_->setCurrentIndex(index);
  draw();
}

QStringList ChartPanel::valueFields() const { return chosenValues_; }

void ChartPanel::setValueFields(const QStringList& fields) {
  chosenValues_ = fields;
  // Blocking keeps each setChecked from firing the toggled handler, which would rebuild
  // chosenValues_ from a half-updated menu and redraw once per action; `fields` is stored as
  // given, even names with no action.
  const QSignalBlocker quiet(valuesMenu_);
  for (QAction* a : valuesMenu_->actions()) {
    const QSignalBlocker quietAction(a);
    a->setChecked(fields.contains(a->data().toString(), Qt::CaseInsensitive));
  }
  draw();
}

ChartKind ChartPanel::kind() const { return kindBox_->currentIndex() == 1 ? ChartKind::Lines : ChartKind::Bars; }

void ChartPanel::setKind(ChartKind kind) {
  kindBox_->setCurrentIndex(kind == ChartKind::Lines ? 1 : 0);
  draw();
}

// These only set the boxes; their toggled connections redraw, and setting the value already shown
// redraws nothing.
void ChartPanel::setSwapped(bool on) { swapBox_->setChecked(on); }
void ChartPanel::setShowAll(bool on) { allBox_->setChecked(on); }

ChartRequest ChartPanel::request() const {
  ChartRequest request;
  request.categoryField = categoryField();
  const std::vector<ShownColumn> columns = shownColumns(grid_);
  // A chosen field with no shown column gets an empty caption, which shortList later drops from
  // titles.
  for (const QString& field : chosenValues_) {
    request.valueFields << field;
    QString caption;
    for (const ShownColumn& c : columns)
      if (c.field.compare(field, Qt::CaseInsensitive) == 0) caption = c.caption;
    request.valueCaptions << caption;
  }
  // 0 is sent when 显示全部分组 is checked, and kGroupLimit otherwise.
  request.limit = allBox_->isChecked() ? 0 : kGroupLimit;
  request.swapped = swapBox_->isChecked();
  return request;
}

void ChartPanel::draw() {
  const ChartRequest asked = request();
  // Without a record set, the chart is drawn from empty figures.
  figures_ = rows_ ? chartData(*rows_, asked) : ChartData{};
  const QString values = shortList(asked.valueCaptions);
  QString title;
  if (!figures_.empty()) title = QStringLiteral("%1（按 %2）").arg(values, categoryBox_->currentText());
  // The old chart is deleted only after the view holds its replacement.
  QChart* old = view_->chart();
  view_->setChart(makeChart(figures_, kind(), title));
  delete old;

  valuesButton_->setText(values.isEmpty() ? QStringLiteral("数值") : QStringLiteral("数值：") + values);
  // Show-all is offered only with more groups than kGroupLimit, e.g. 25 against 20; a disabled box
  // keeps its checked state, and request() still reads it.
  allBox_->setEnabled(figures_.groups > kGroupLimit);
  // The checks run in order: no value column, then no rows, then folding. E.g. 30 groups with 10
  // folded read "共 30 组，单独显示最大的 20 组，其余 10 组合计为…".
  if (asked.valueFields.isEmpty())
    note_->setText(QStringLiteral("请选择要画的数值列。"));
  else if (figures_.groups == 0)
    note_->setText(QStringLiteral("没有数据。"));
  else if (figures_.foldedGroups > 0)
    note_->setText(QStringLiteral("共 %1 组，单独显示最大的 %2 组，其余 %3 组合计为“%4”。")
                       .arg(figures_.groups)
                       .arg(figures_.groups - figures_.foldedGroups)
                       .arg(figures_.foldedGroups)
                       .arg(otherGroupCaption()));
  else
    note_->setText(QStringLiteral("共 %1 组。").arg(figures_.groups));
}

QChart* ChartPanel::chart() const { return view_->chart(); }
QString ChartPanel::note() const { return note_->text(); }

// Both write the chart the view holds now, which is what draw() last produced.
bool ChartPanel::saveTo(const QString& path, QString& error) { return saveChart(*chart(), path, error); }
bool ChartPanel::printOn(QPrinter& printer, QString& error) { return printChart(*chart(), printer, error); }

void ChartPanel::saveClicked() {
  const QString path = port_.chooseSaveFile(QStringLiteral("保存图表"), chartFileFilter(), QStringLiteral("图表.png"));
  if (path.isEmpty()) return;
  QString error;
  if (!saveTo(path, error)) port_.warning(error);
}

void ChartPanel::printClicked() {
  // High resolution and landscape are only the dialog's starting values; the chart is laid out at
  // its fixed size and scaled to whatever page is chosen.
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  QString error;
  if (!printOn(printer, error)) port_.warning(error);
}

}  // namespace quorin
