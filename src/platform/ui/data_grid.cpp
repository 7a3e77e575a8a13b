/*
 * Shows a RecordSet through a RecordSetModel in a GridTableView that can freeze its leading
 * columns. It adds a footer of sums computed by FooterSums and keeps a GridColumn object per
 * column. columns_, the model's columns and the header's sections are kept in one order, so a
 * column's index means the same thing everywhere. Every record-set operation runs through attempt,
 * which turns a DbError or std::exception into reportFailure. Keys from the table and from
 * delegates after an edit go through handleKey, which maps them to row operations. followDataSet
 * runs after the record set scrolls, after rows are inserted, and after the model resets.
 */
#include "platform/ui/data_grid.h"

#include "platform/db/db_error.h"
#include "platform/db/datasets/record_set.h"
#include "platform/ui/display_format.h"
#include "platform/ui/footer_sums.h"
#include "platform/ui/grid_delegate.h"
#include "platform/ui/grid_find_dialog.h"
#include "platform/ui/grid_footer.h"
#include "platform/ui/grid_header.h"
#include "platform/ui/grid_table_view.h"
#include "platform/ui/record_set_model.h"

#include <QHeaderView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMetaMethod>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace quorin {

namespace {
const char* kGridStyle =
    "QTableView { gridline-color: #D9DCE1; selection-background-color: #CFE2F8;"
    " selection-color: #1B1F24; alternate-background-color: #F6F8FB; background: white; }"
    "QTableView#frozenColumns { border: none; border-right: 1px solid #9AA3AF; }";
}  // namespace

// Returns false when the action threw a DbError or std::exception, after reporting it. Other
// exception types pass through. It is const so that const readers such as selectedBookmark can use
// it.
bool DataGrid::attempt(const std::function<void()>& action) const {
  try {
    action();
    return true;
  } catch (const DbError& e) {
    const_cast<DataGrid*>(this)->reportFailure(e.text());
  } catch (const std::exception& e) {
    const_cast<DataGrid*>(this)->reportFailure(QString::fromUtf8(e.what()));
  }
  return false;
}

DataGrid::DataGrid(QWidget* parent) : QWidget(parent) {
  view_ = new GridTableView(this);
  model_ = new RecordSetModel(this);
  // Two delegates share the one model, one for the scrolling view and one for the frozen view.
  // Both are wired alike below.
  delegate_ = new GridDelegate(model_, this);
  frozenDelegate_ = new GridDelegate(model_, this);
  sums_ = new FooterSums(this);

  view_->setStyleSheet(QString::fromLatin1(kGridStyle));
  view_->setAlternatingRowColors(true);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                         QAbstractItemView::EditKeyPressed);
  view_->setWordWrap(false);
  view_->setCornerButtonEnabled(false);
  view_->verticalHeader()->hide();
  // Fixed row heights keep a million rows as cheap as a hundred.
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Row height is the font height plus 6 pixels, fixed for every row.
  view_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  view_->setup(model_, delegate_, frozenDelegate_);
  // handleKey returning true means the key was used and the table does not handle it.
  view_->keyHandler = [this](QKeyEvent* e) { return handleKey(e); };
  // Whoever gives the grid the focus gives it to the table, which takes the keys.
  setFocusProxy(view_);

  footer_ = new GridFooter(view_, this);
  footer_->textOf = [this](int col) { return footerText(col); };
  footer_->numericOf = [this](int col) { return model_->numericColumn(col); };
  footer_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(view_);
  layout->addWidget(footer_);

  for (GridDelegate* d : {delegate_, frozenDelegate_}) {
    connect(d, &GridDelegate::aboutToEdit, this, &DataGrid::aboutToEdit);
    connect(d, &GridDelegate::editButtonClicked, this, &DataGrid::editButtonClicked);
    // A key that ends an edit in a delegate is replayed through handleKey. If handleKey does not
    // use Up or Down, the current cell moves one row within 0..rowCount-1. Up on row 0 would give
    // -1 and is ignored.
    connect(d, &GridDelegate::keyAfterEdit, this, [this](int key) {
      QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
      if (!handleKey(&e) && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        const QModelIndex cur = view_->currentIndex();
        const int row = cur.row() + (key == Qt::Key_Up ? -1 : 1);
        if (row >= 0 && row < model_->rowCount()) view_->setCurrentIndex(model_->index(row, cur.column()));
      }
    });
  }
  connect(model_, &RecordSetModel::cellAboutToBeStored, this,
          [this](int, int col) { emit columnDataUpdating(col); });
  // Any edited cell marks the new row as typed into, which appendRow and insertRow check.
  connect(model_, &RecordSetModel::cellEdited, this, [this](int, int col) {
    newRowTouched_ = true;
    emit columnDataChanged(col);
  });
  connect(model_, &RecordSetModel::operationFailed, this, &DataGrid::reportFailure);
  connect(model_, &RecordSetModel::rowsReset, this, [this] {
    // A sort made elsewhere (or a reopen) ends the one the titles show.
    RecordSet* rs = dataSet();
    GridColumn* c = column(sortColumn_);
    // The mark is cleared when the record set's index field no longer equals the marked column's
    // field name (ignoring case), or when there is no record set or column.
    if (sortColumn_ >= 0 && (!rs || !c || rs->indexFieldNames().compare(c->fieldName(), Qt::CaseInsensitive) != 0))
      showSortMark(-1, true);
    followDataSet();
  });
  connect(model_, &QAbstractItemModel::rowsInserted, this, &DataGrid::followDataSet);
  connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, &DataGrid::onViewCurrentChanged);
  connect(sums_, &FooterSums::changed, footer_, qOverload<>(&QWidget::update));

  for (QHeaderView* h : {static_cast<QHeaderView*>(view_->gridHeader()),
                         static_cast<QHeaderView*>(view_->frozenHeader())}) {
    connect(h, &QHeaderView::sectionClicked, this, &DataGrid::onTitleClicked);
  }
  QHeaderView* header = view_->horizontalHeader();
  connect(header, &QHeaderView::sectionResized, this, [this, header](int logical, int, int size) {
    // Hiding a section reports width 0: the column keeps its own width to show again with.
    GridColumn* c = column(logical);
    // During moveColumn the sections are rearranged on purpose, and those widths must not
    // overwrite the columns' own.
    if (movingColumn_) return;
    if (c && !(size == 0 && (header->isSectionHidden(logical) || !c->visible()))) c->setWidth(size);
    footer_->update();
  });
  connect(header, &QHeaderView::geometriesChanged, footer_, qOverload<>(&QWidget::update));
  // A title dragged to another place moves the column itself: the view's order and the
  // columns' order never differ, so everything that walks the columns sees what the user sees.
  header->setSectionsMovable(true);
  // The header's own move is undone first, with its signals blocked. moveColumn then reorders the
  // model and columns_ so that visual and logical indices stay equal.
  connect(header, &QHeaderView::sectionMoved, this, [this, header](int, int oldVisual, int newVisual) {
    if (movingColumn_) return;
    {
      const QSignalBlocker quiet(header);
      header->moveSection(newVisual, oldVisual);
    }
    moveColumn(oldVisual, newVisual);
  });
  connect(view_->horizontalScrollBar(), &QAbstractSlider::valueChanged, footer_, qOverload<>(&QWidget::update));
  // The filters let the footer repaint when the view resizes, and let postBeforeClick see mouse
  // presses on both viewports first.
  view_->installEventFilter(this);
  view_->viewport()->installEventFilter(this);
  if (view_->frozenView()) view_->frozenView()->viewport()->installEventFilter(this);
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataSet(RecordSet* rs) {
  // Only the old set's connections to this grid are dropped. The sort mark is cleared because the
  // new set has its own order.
  if (RecordSet* old = model_->recordSet()) disconnect(old, nullptr, this, nullptr);
  showSortMark(-1, true);
  model_->setRecordSet(rs);
  sums_->setRecordSet(rs);
  if (rs) {
    connect(rs, &RecordSet::afterScroll, this, &DataGrid::followDataSet);
    // A fresh insert starts untouched, and any field change marks it touched.
    connect(rs, &RecordSet::afterInsert, this, [this] { newRowTouched_ = false; });
    connect(rs, &RecordSet::fieldChanged, this, [this] { newRowTouched_ = true; });
  }
  followDataSet();
}

RecordSet* DataGrid::dataSet() const { return model_->recordSet(); }

// ----- columns -----

GridColumn* DataGrid::addColumn(const QString& fieldName, const QString& title) {
  auto* c = new GridColumn(this);
  c->setFieldName(fieldName);
  // An empty title falls back to the field name. The new column always goes last, at index equal
  // to the old count.
  c->setTitle(title.isEmpty() ? fieldName : title);
  const int index = int(columns_.size());
  columns_ << c;
  model_->insertGridColumn(index, c);
  view_->setColumnWidth(index, c->width());
  wireColumn(c);
  view_->syncFrozenColumns();
  view_->relayout();
  return c;
}

void DataGrid::wireColumn(GridColumn* c) {
  // The width is set only when it differs, which stops a loop with the header's sectionResized
  // handler.
  connect(c, &GridColumn::widthChanged, this, [this, c](int w) {
    int i = columnIndex(c);
    if (i >= 0 && view_->columnWidth(i) != w) view_->setColumnWidth(i, w);
  });
  connect(c, &GridColumn::visibilityChanged, this, [this, c](bool on) {
    int i = columnIndex(c);
    if (i < 0) return;
    view_->setColumnHidden(i, !on);
    if (on) view_->setColumnWidth(i, c->width());  // a hidden section forgets its width
    view_->syncFrozenColumns();
    view_->relayout();
    footer_->update();
  });
  connect(c, &GridColumn::changed, this, [this] {
    refreshFooterFields();
    view_->relayout();
    footer_->update();
  });
  refreshFooterFields();
}

int DataGrid::columnCount() const { return int(columns_.size()); }
GridColumn* DataGrid::column(int index) const { return columns_.value(index); }
// Returns -1 for a column that is not in the grid.
int DataGrid::columnIndex(const GridColumn* c) const { return int(columns_.indexOf(const_cast<GridColumn*>(c))); }

GridColumn* DataGrid::columnByFieldName(const QString& fieldName) const {
  // The name is trimmed, the comparison ignores case, and the first match wins.
  const QString name = fieldName.trimmed();
  for (GridColumn* c : columns_)
    if (c->fieldName().compare(name, Qt::CaseInsensitive) == 0) return c;
  return nullptr;
}

void DataGrid::removeColumn(int index) {
  if (index < 0 || index >= columns_.size()) return;
  GridColumn* c = model_->takeGridColumn(index);
  columns_.removeAt(index);
  // The mark follows the removal. Removing the sorted column clears it, and a sorted column after
  // the removed one shifts down by one: sort on 3, remove 1 gives 2.
  showSortMark(sortColumn_ == index ? -1 : sortColumn_ > index ? sortColumn_ - 1 : sortColumn_, sortAscending_);
  delete c;
  refreshFooterFields();
  view_->syncFrozenColumns();
  view_->relayout();
  footer_->update();
}

void DataGrid::moveColumn(int from, int to) {
  const int n = int(columns_.size());
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
  // The sorted and current columns are remembered as objects, so their new indices can be found
  // after the move. Example: sort on 2, move 0 to 2, and the sorted column is now at 1.
  GridColumn* sorted = column(sortColumn_);
  GridColumn* current = column(currentColumn());
  movingColumn_ = true;
  model_->moveGridColumn(from, to);
  columns_.move(from, to);
  // The sections take their widths and visibility from the columns again, whatever the
  // header made of the move.
  QHeaderView* header = view_->horizontalHeader();
  for (int i = 0; i < n; ++i) {
    // Every section goes back to its own logical place, and it takes visibility and width from its
    // column.
    if (header->visualIndex(i) != i) header->moveSection(header->visualIndex(i), i);
    view_->setColumnHidden(i, !columns_[i]->visible());
    if (columns_[i]->visible()) view_->setColumnWidth(i, columns_[i]->width());
  }
  movingColumn_ = false;
  showSortMark(sorted != nullptr ? columnIndex(sorted) : -1, sortAscending_);
  view_->syncFrozenColumns();
  view_->relayout();
  footer_->update();
  if (current != nullptr) setCurrentColumn(columnIndex(current));
}

void DataGrid::clearColumns() {
  while (!columns_.isEmpty()) removeColumn(int(columns_.size()) - 1);
}

// ----- footer -----

void DataGrid::refreshFooterFields() {
  QStringList fields;
  bool any = false;
  for (GridColumn* c : columns_) {
    if (c->footerKind() == GridColumn::FooterKind::Sum) {
      fields << c->footerFieldName();
      any = true;
    }
  }
  if (fields != sums_->fields()) sums_->setFields(fields);
  footer_->setVisible(any);
}

void DataGrid::setFooterColor(const QColor& c) { footer_->setColor(c); }
QColor DataGrid::footerColor() const { return footer_->color(); }
bool DataGrid::footerVisible() const { return !footer_->isHidden(); }

double DataGrid::footerValue(const QString& fieldName) const { return sums_->sum(fieldName); }

QString DataGrid::footerText(int col) const {
  GridColumn* c = column(col);
  // A column without a sum, or a grid without a record set, gets an empty footer text.
  if (!c || c->footerKind() != GridColumn::FooterKind::Sum || !dataSet()) return {};
  return formatNumberForDisplay(sums_->sum(c->footerFieldName()), c->footerDisplayFormat());
}

// ----- operations -----

void DataGrid::setAllowedOperations(GridOperations ops) {
  model_->setAllowedOperations(ops);
  view_->viewport()->update();
}

GridOperations DataGrid::allowedOperations() const { return model_->allowedOperations(); }

void DataGrid::setButtonsWhenReadOnly(bool on) { model_->setButtonsWhenReadOnly(on); }

QString DataGrid::deleteQuestion() { return QStringLiteral("删除当前记录吗？"); }

bool DataGrid::confirmDelete(const QString& question) {
  // A confirm_ callback replaces the message box. The box defaults to No.
  if (confirm_) return confirm_(question);
  return QMessageBox::question(this, QStringLiteral("提示"), question, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void DataGrid::reportFailure(const QString& text) {
  // refused_ is set on every failure. When anyone listens to operationFailed the text goes only to
  // them, and the message box appears only when nobody listens.
  refused_ = true;
  if (isSignalConnected(QMetaMethod::fromSignal(&DataGrid::operationFailed))) {
    emit operationFailed(text);
    return;
  }
  QMessageBox::warning(this, QStringLiteral("错误"), text);
}

bool DataGrid::deleteCurrentRow() {
  RecordSet* rs = dataSet();
  // Deleting needs an active, non-empty set with Delete allowed. The user is asked before anything
  // changes.
  if (!rs || !rs->active() || rs->isEmpty() || !(allowedOperations() & GridOperation::Delete)) return false;
  if (!confirmDelete(deleteQuestion())) return false;
  return attempt([rs] { rs->deleteRecord(); });
}

bool DataGrid::appendRow() {
  RecordSet* rs = dataSet();
  if (!rs || !rs->active() || !(allowedOperations() & GridOperation::Append)) return false;
  // A new row nobody typed into yet is not followed by another one.
  if (rs->state() == RecordSet::State::Insert && !newRowTouched_) return false;
  return attempt([rs] { rs->append(); });
}

bool DataGrid::insertRow() {
  RecordSet* rs = dataSet();
  if (!rs || !rs->active() || !(allowedOperations() & GridOperation::Insert)) return false;
  if (rs->state() == RecordSet::State::Insert && !newRowTouched_) return false;
  return attempt([rs] { rs->insert(); });
}

// ----- keyboard -----

bool DataGrid::handleKey(QKeyEvent* e) {
  // keyDown sees the key first. KeypadModifier is ignored so that keypad Enter and Insert act like
  // the main keys. A handled key returns true even when its operation was refused.
  if (keyDown && keyDown(e)) return true;
  const auto mods = e->modifiers() & ~Qt::KeypadModifier;
  RecordSet* rs = dataSet();
  switch (e->key()) {
    case Qt::Key_Insert:
      if (mods != Qt::NoModifier) return false;
      insertRow();
      return true;
    case Qt::Key_Delete:
      if (mods != Qt::ControlModifier) return false;
      deleteCurrentRow();
      return true;
    case Qt::Key_F:
      if (mods != Qt::ControlModifier) return false;
      showFindDialog();
      return true;
    case Qt::Key_Down:
      if (mods != Qt::NoModifier || !rs) return false;
      // Down on an empty set or on the last row appends a row. On any other row it returns false,
      // so the table moves down by itself.
      if (rs->recordCount() == 0 || rs->currentRow() == rs->recordCount() - 1) {
        appendRow();
        return true;
      }
      return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (mods != Qt::NoModifier) return false;
      moveToNextColumn();
      return true;
    case Qt::Key_Escape:
      // Outside an editor Escape drops the pending changes of the row, as data grids do.
      if (mods != Qt::NoModifier || !rs || !rs->isEditing()) return false;
      attempt([rs] { rs->cancel(); });
      return true;
    default: return false;
  }
}

// Returns the first non-hidden column after from, or -1 when there is none.
int DataGrid::nextVisibleColumn(int from) const {
  for (int c = from + 1; c < columns_.size(); ++c)
    if (!view_->isColumnHidden(c)) return c;
  return -1;
}

int DataGrid::firstEditableColumn() const {
  // Prefers the first visible column that is writable and bound to a field (fieldIndexOf at least
  // 0). Failing that it gives the first visible column, and -1 when all columns are hidden.
  int firstVisible = -1;
  for (int c = 0; c < columns_.size(); ++c) {
    if (view_->isColumnHidden(c)) continue;
    if (firstVisible < 0) firstVisible = c;
    if (!columns_[c]->readOnly() && model_->fieldIndexOf(c) >= 0) return c;
  }
  return firstVisible;
}

void DataGrid::moveToNextColumn() {
  RecordSet* rs = dataSet();
  if (!rs || columns_.isEmpty()) return;
  const int col = currentColumn();
  const int next = nextVisibleColumn(col);
  if (next >= 0) {
    setCurrentColumn(next);
    return;
  }
  // Past the last visible column, Enter goes to the target column of the next row. On the last row
  // it appends a row, and if the append is refused it stays where it is. lastColumn_ is set before
  // the move.
  const int target = firstEditableColumn();
  const int row = rs->currentRow();
  if (row + 1 < rs->recordCount()) {
    lastColumn_ = target;
    attempt([rs, row] { rs->moveTo(row + 1); });
  } else if (!appendRow()) {
    return;
  }
  setCurrentColumn(target);
}

// ----- multi-select -----

void DataGrid::setMultiSelect(bool on) {
  multiSelect_ = on;
  view_->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  if (view_->frozenView()) view_->frozenView()->setSelectionMode(view_->selectionMode());
}

std::vector<int> DataGrid::selectedRows() const {
  // A std::set merges overlapping ranges into sorted, unique row numbers.
  std::set<int> rows;
  const QItemSelection sel = view_->selectionModel()->selection();
  for (const QItemSelectionRange& r : sel)
    for (int row = r.top(); row <= r.bottom(); ++row) rows.insert(row);
  return {rows.begin(), rows.end()};
}

int DataGrid::selectedRowCount() const { return int(selectedRows().size()); }

int DataGrid::selectedBookmark(int i) const {
  RecordSet* rs = dataSet();
  const std::vector<int> rows = selectedRows();
  if (!rs || i < 0 || size_t(i) >= rows.size() || rows[size_t(i)] >= rs->recordCount()) return -1;
  // A pending edit is posted first, and a failing post gives -1. With the set's signals blocked
  // the visit stays unnoticed, and the cursor returns to the saved row.
  if (rs->isEditing()) {
    if (!attempt([rs] { rs->post(); })) return -1;
  }
  // Visit the row without anyone noticing: the cursor ends where it was.
  const int saved = rs->currentRow();
  QSignalBlocker block(rs);
  rs->moveTo(rows[size_t(i)]);
  const int bm = rs->bookmark();
  rs->moveTo(saved);
  return bm;
}

void DataGrid::gotoBookmark(int bookmark) {
  RecordSet* rs = dataSet();
  if (!rs) return;
  attempt([rs, bookmark] { rs->gotoBookmark(bookmark); });
}

void DataGrid::selectRow(int row, bool add) {
  if (row < 0 || row >= model_->rowCount()) return;
  QItemSelectionModel::SelectionFlags f = QItemSelectionModel::Rows | QItemSelectionModel::Select;
  // The selection is replaced unless the row is added in multi-select mode.
  if (!add || !multiSelect_) f |= QItemSelectionModel::Clear;
  view_->selectionModel()->select(model_->index(row, 0), f);
}

void DataGrid::clearSelection() { view_->selectionModel()->clearSelection(); }

// ----- frozen columns -----

void DataGrid::setFrozenColumnCount(int n) {
  view_->setFrozenColumnCount(n);
  footer_->update();
}

int DataGrid::frozenColumnCount() const { return view_->frozenColumnCount(); }

// ----- sorting -----

void DataGrid::onTitleClicked(int logical) {
  // titleClicked is always emitted, but only columns with a title button sort. Clicking the same
  // column again reverses the order, and a new column starts ascending.
  emit titleClicked(logical);
  GridColumn* c = column(logical);
  if (!c || !c->titleButton()) return;
  sortByColumn(logical, sortColumn_ == logical ? !sortAscending_ : true);
}

void DataGrid::sortByColumn(int col, bool ascending) {
  RecordSet* rs = dataSet();
  const int field = model_->fieldIndexOf(col);
  if (!rs || field < 0) return;
  // The mark goes first: the sort resets the rows, and the reset checks the mark.
  showSortMark(col, ascending);
  // If the sort fails, the mark set just before is cleared again.
  if (!attempt([rs, field, ascending] { rs->sortByColumn(field, ascending); })) showSortMark(-1, true);
}

void DataGrid::showSortMark(int col, bool ascending) {
  sortColumn_ = col;
  sortAscending_ = ascending;
  view_->gridHeader()->setSortMark(col, ascending);
  if (view_->frozenHeader()) view_->frozenHeader()->setSortMark(col, ascending);
}

// ----- reading -----

bool DataGrid::findNext(const QString& text, int column) {
  RecordSet* rs = dataSet();
  const int rows = model_->rowCount();
  if (!rs || text.isEmpty() || rows == 0) return false;
  QList<int> searched;
  for (int c = 0; c < columns_.size(); ++c)
    if ((column < 0 || c == column) && !view_->isColumnHidden(c)) searched << c;
  // The search starts at the row after the current one and wraps, so the current row comes last.
  // With 5 rows and current 3 the order is 4, 0, 1, 2, 3. No current row (-1) starts from 0, so
  // row 1 comes first and row 0 last. Only visible columns are searched, all of them when column
  // is negative. Matching is a case-insensitive substring of the display text.
  const int start = std::max(rs->currentRow(), 0);
  for (int step = 1; step <= rows; ++step) {
    const int row = (start + step) % rows;
    for (int c : searched) {
      if (!model_->displayText(row, c).contains(text, Qt::CaseInsensitive)) continue;
      if (!attempt([rs, row] { rs->moveTo(row); })) return false;
      // Like a plain click on the row: a multi-row selection gives way to the found row.
      view_->selectionModel()->select(model_->index(row, c),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      setCurrentColumn(c);
      return true;
    }
  }
  return false;
}

void DataGrid::showFindDialog() {
  // One dialog is made on first use and reused afterwards. prepare readies it on every show.
  if (findDialog_ == nullptr) findDialog_ = new GridFindDialog(this);
  findDialog_->prepare();
  findDialog_->show();
  findDialog_->raise();
  findDialog_->activateWindow();
}

QString DataGrid::cellText(int row, int col) const { return model_->displayText(row, col); }
int DataGrid::rowCount() const { return model_->rowCount(); }
QTableView* DataGrid::tableView() const { return view_; }
GridHeaderView* DataGrid::headerView() const { return view_->gridHeader(); }

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
  // Mouse presses and double-clicks on either viewport first go to postBeforeClick, and the press
  // is dropped when that returns true.
  if (watched == view_ && event->type() == QEvent::Resize) footer_->update();
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
    for (QTableView* view : {static_cast<QTableView*>(view_), view_->frozenView()}) {
      if (view != nullptr && watched == view->viewport() && postBeforeClick(view, static_cast<QMouseEvent*>(event)))
        return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace quorin
