// DataGrid: the current cell — where the keyboard goes, how the table and the record set
// follow each other, and what happens to the row being edited when the user goes elsewhere.
#include "platform/ui/data_grid.h"

#include "platform/db/datasets/record_set.h"
#include "platform/ui/grid_table_view.h"
#include "platform/ui/record_set_model.h"

#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>

namespace quorin {

void DataGrid::focusFirstEditableCell() {
  const int col = firstEditableColumn();
  if (col >= 0) setCurrentColumn(col);
  view_->setFocus();
}

bool DataGrid::focusField(const QString& fieldName) {
  GridColumn* c = columnByFieldName(fieldName);
  const int col = c ? columnIndex(c) : -1;
  if (col < 0 || view_->isColumnHidden(col)) return false;
  setCurrentColumn(col);
  view_->setFocus();
  return true;
}

// ----- cursor -----

int DataGrid::currentColumn() const {
  const QModelIndex cur = view_->currentIndex();
  return cur.isValid() ? cur.column() : lastColumn_;
}

void DataGrid::setCurrentColumn(int col) {
  if (col < 0 || col >= columns_.size()) return;
  lastColumn_ = col;
  RecordSet* rs = dataSet();
  const int row = rs ? rs->currentRow() : -1;
  if (row < 0 || row >= model_->rowCount()) return;
  syncing_ = true;
  view_->selectionModel()->setCurrentIndex(model_->index(row, col), followingSelection());
  view_->scrollTo(model_->index(row, col));
  syncing_ = false;
}

QWidget* DataGrid::openEditor(QModelIndex* index, QAbstractItemDelegate** delegate) const {
  const QModelIndex current = view_->currentIndex();
  if (!current.isValid()) return nullptr;
  for (QTableView* view : {static_cast<QTableView*>(view_), view_->frozenView()}) {
    QWidget* editor = view != nullptr ? view->indexWidget(current) : nullptr;
    if (editor == nullptr) continue;
    if (index) *index = current;
    if (delegate) *delegate = view->itemDelegateForIndex(current);
    return editor;
  }
  return nullptr;
}

bool DataGrid::commitEdit() {
  QAbstractItemDelegate* delegate = nullptr;
  QWidget* editor = openEditor(nullptr, &delegate);
  if (editor == nullptr || delegate == nullptr) return true;
  refused_ = false;
  emit delegate->commitData(editor);
  if (refused_) {
    // The text stays for the user to put right, where the message said.
    editor->setFocus();
    return false;
  }
  emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
  return true;
}

void DataGrid::discardEdit() {
  QAbstractItemDelegate* delegate = nullptr;
  if (QWidget* editor = openEditor(nullptr, &delegate); editor && delegate)
    emit delegate->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void DataGrid::followDataSet() {
  RecordSet* rs = dataSet();
  if (syncing_ || !rs || rs->updating()) return;
  const int row = rs->currentRow();
  if (row < 0 || row >= model_->rowCount()) return;
  int col = lastColumn_;
  if (col < 0 || col >= columns_.size() || view_->isColumnHidden(col)) col = firstEditableColumn();
  if (col < 0) return;
  const QModelIndex target = model_->index(row, col);
  if (view_->currentIndex() == target) return;
  // The record set has gone to another row: an editor still open on the row it left would
  // store its text when the table moves, and drag the record set back. It closes unstored.
  QModelIndex editing;
  QAbstractItemDelegate* delegate = nullptr;
  if (QWidget* editor = openEditor(&editing, &delegate); editor && delegate && editing.row() != row)
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
  syncing_ = true;
  view_->selectionModel()->setCurrentIndex(target, followingSelection());
  view_->scrollTo(target);
  syncing_ = false;
}

QItemSelectionModel::SelectionFlags DataGrid::followingSelection() const {
  // The highlight follows the current row, except while the user holds several rows
  // selected: those stay as they are until the user changes them.
  if (multiSelect_ && view_->selectionModel()->selectedRows().size() > 1)
    return QItemSelectionModel::NoUpdate;
  return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void DataGrid::onViewCurrentChanged(const QModelIndex& current, const QModelIndex&) {
  if (!current.isValid()) return;
  lastColumn_ = current.column();
  RecordSet* rs = dataSet();
  if (syncing_ || !rs || model_->changingRows() || current.row() == rs->currentRow()) return;
  syncing_ = true;
  // The row being left is posted first: in a sorted list it may move, and the rows between
  // its old and new place move by one. The table's current index follows the row the user
  // went to, wherever that is now; the record set goes to that row.
  bool ok = !rs->isEditing() || attempt([rs] { rs->post(); });
  const QModelIndex target = view_->currentIndex();
  const int row = target.isValid() ? target.row() : -1;
  if (ok && row >= 0 && row != rs->currentRow()) ok = attempt([rs, row] { rs->moveTo(row); });
  syncing_ = false;
  // A refused move (a failed post) leaves the table on the record set's row.
  if (!ok || row < 0 || rs->currentRow() != row)
    QMetaObject::invokeMethod(this, &DataGrid::followDataSet, Qt::QueuedConnection);
}

bool DataGrid::postBeforeClick(QTableView* view, QMouseEvent* event) {
  RecordSet* rs = dataSet();
  if (!rs || !rs->isEditing() || event->button() != Qt::LeftButton) return false;
  const QPoint pos = event->position().toPoint();
  const QModelIndex clicked = view->indexAt(pos);
  if (!clicked.isValid() || clicked.row() == rs->currentRow()) return false;
  // Posting sorts the row being left into its place before the click is handled, so the
  // click acts on rows that no longer move. The clicked cell is followed by its index.
  const QPersistentModelIndex target(clicked);
  syncing_ = true;  // the table stays where it is while the rows settle
  const bool ok = attempt([rs] { rs->post(); });
  syncing_ = false;
  if (!ok) return true;  // the row stays; the click is dropped
  if (!target.isValid()) return true;  // the clicked row went (a filter): nothing to click
  if (target.row() == clicked.row()) return false;
  // The clicked row moved by a line: the list scrolls by that line when it can, so the row
  // stays under the mouse; otherwise the click goes to where the row is now.
  QScrollBar* bar = view_->verticalScrollBar();
  const int scrolled = bar->value() + target.row() - clicked.row();
  if (scrolled >= bar->minimum() && scrolled <= bar->maximum()) bar->setValue(scrolled);
  if (view->indexAt(pos) == QModelIndex(target)) return false;
  view->scrollTo(target);
  const QPoint moved(pos.x(), view->visualRect(target).center().y());
  QMouseEvent again(event->type(), QPointF(moved), view->viewport()->mapToGlobal(QPointF(moved)),
                    event->button(), event->buttons(), event->modifiers());
  QCoreApplication::sendEvent(view->viewport(), &again);
  return true;
}

}  // namespace quorin
