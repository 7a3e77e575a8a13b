/*
 * Serves a record set to Qt views without copying cells: every data() call reads the record set
 * directly, and editing goes from writeCell to storeValue, which moves the record set to the row,
 * puts it into edit state and sets the field. rows_ is the row count the view has been told about.
 * The record set's row signals adjust it one row at a time, and any count that does not fit falls
 * back to a full reset. fieldIdx_ maps each grid column to a field by name and is rebuilt after
 * every column or field change. posting_ holds the row captured at beforePost, so that a reset
 * caused by a post can become a layout move instead.
 */
#include "platform/ui/record_set_model.h"

#include "platform/db/date_conventions.h"
#include "platform/db/db_error.h"
#include "platform/db/datasets/record_set.h"
#include "platform/db/value.h"
#include "platform/ui/display_format.h"

#include <QBrush>
#include <cmath>

namespace quorin {

namespace {
bool numericType(FieldType t) { return t == FieldType::Integer || t == FieldType::Float; }

// A date typed into a date cell, in the stored ISO form: a full date (with or without a
// time), or the short form with a two-digit year read through the century window of the
// date conventions ("26-1-5" is 2026-01-05). Empty when the text is no date.
QString typedDate(const QString& text) {
  const QDateTime full = parseDateTime(text);
  if (full.isValid()) return isoDateTime(full);
  const QDate shortDate = parseShortDate(text);
  // A short date is stored as that day at 00:00, so both forms reach isoDateTime as a full
  // date-time.
  return shortDate.isValid() ? isoDateTime(QDateTime(shortDate, QTime(0, 0))) : QString();
}
}  // namespace

RecordSetModel::RecordSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordSetModel::setRecordSet(RecordSet* rs) {
  // Setting the same record set again returns early, so there is no reset and the connections are
  // not duplicated.
  if (rs_ == rs) return;
  // Removes every connection to the old set, including the lambdas below, so a set left behind no
  // longer drives this model.
  if (rs_) disconnect(rs_, nullptr, this, nullptr);
  rs_ = rs;
  if (rs_) {
    connect(rs_, &RecordSet::dataReset, this, &RecordSetModel::resetAll);
    connect(rs_, &RecordSet::rowInserted, this, &RecordSetModel::onRowInserted);
    connect(rs_, &RecordSet::rowRemoved, this, &RecordSetModel::onRowRemoved);
    connect(rs_, &RecordSet::rowChanged, this, &RecordSetModel::onRowChanged);
    // Opening and closing may change the fields and the rows together.
    connect(rs_, &RecordSet::stateChanged, this, [this] {
      // Skipped while the record set reports updating(); a state change that leaves the row count
      // equal to rows_ does not reset the view.
      if (rs_ && !rs_->updating() && rs_->recordCount() != rows_) resetAll();
    });
    // Resets the view when the record set is destroyed, so it does not keep rows of an object that
    // is going away.
    connect(rs_, &QObject::destroyed, this, [this] { resetAll(); });
    // Posting a row of a sorted or filtered set re-orders the rows: the place and identity
    // of the posted row tell afterwards where it went.
    connect(rs_, &RecordSet::beforePost, this, [this] {
      posting_ = PostedRow();
      if (!rs_ || rs_->fieldCount() == 0 || rs_->currentRow() < 0) return;
      posting_.row = rs_->currentRow();
      // The address of the row's first cell serves as its identity; moveRowInPlace later compares
      // it with the cell at the new current row.
      posting_.cells = &rs_->cell(posting_.row, 0);
    });
    // Both the end of a post and a cancel clear the capture, so only a reset arriving between
    // beforePost and one of these can be turned into a move.
    for (auto done : {&RecordSet::afterPost, &RecordSet::afterCancel})
      connect(rs_, done, this, [this] { posting_ = PostedRow(); });
  }
  // Also dropped when switching sets, so a capture taken from the old set is never matched against
  // the new one.
  posting_ = PostedRow();
  resetAll();
}

namespace {
// Scoped counter behind changingRows(): it is raised for the whole begin…end span and lowered by
// the destructor on every way out, including early returns.
struct Changing {
  int& n;
  explicit Changing(int& c) : n(c) { ++n; }
  ~Changing() { --n; }
};
}  // namespace

bool RecordSetModel::moveRowInPlace() {
  if (!rs_ || posting_.cells == nullptr || rs_->recordCount() != rows_ || rs_->fieldCount() == 0) return false;
  const int from = posting_.row;
  const int to = rs_->currentRow();
  // The record set keeps the posted row current; every other row keeps its order.
  if (from < 0 || from >= rows_ || to < 0 || to >= rows_ || &rs_->cell(to, 0) != posting_.cells) return false;
  // Cleared before the signals are emitted, so a reset triggered while the layout changes cannot
  // replay the same move.
  posting_ = PostedRow();
  Changing guard(changing_);
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const auto moved = [from, to](int row) {
    if (row == from) return to;
    // With from=2 and to=5: row 2 goes to 5, row 3 to 2, row 5 to 4 and row 6 stays 6. With from=5
    // and to=1: row 1 goes to 2, row 4 to 5 and row 0 stays 0.
    const int without = row > from ? row - 1 : row;  // the others close the gap it left …
    return without >= to ? without + 1 : without;   // … and open one where it went
  };
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before)
    after << (index.isValid() ? this->index(moved(index.row()), index.column()) : index);
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  return true;
}

void RecordSetModel::resetAll() {
  if (moveRowInPlace()) return;
  Changing guard(changing_);
  beginResetModel();
  // The row count is re-read from the record set; a null set gives an empty view.
  rows_ = rs_ ? rs_->recordCount() : 0;
  resolveFields();
  endResetModel();
  // Emitted only after endResetModel, so listeners already see the new rows.
  emit rowsReset();
}

void RecordSetModel::resolveFields() {
  // Keeps fieldIdx_ parallel to columns_. With no record set, every column stays unbound at -1,
  // and every cell accessor then returns empty.
  fieldIdx_.assign(size_t(columns_.size()), -1);
  if (!rs_) return;
  for (qsizetype i = 0; i < columns_.size(); ++i)
    fieldIdx_[size_t(i)] = rs_->fieldIndex(columns_[i]->fieldName());
}

void RecordSetModel::onRowInserted(int row) {
  // row == rows_ is accepted as an append. A wrong count or a row out of range means the
  // single-row step would mislead the view, so the whole model is reset.
  if (!rs_ || rs_->recordCount() != rows_ + 1 || row < 0 || row > rows_) return resetAll();
  Changing guard(changing_);
  beginInsertRows({}, row, row);
  ++rows_;
  endInsertRows();
}

void RecordSetModel::onRowRemoved(int row) {
  if (!rs_ || rs_->recordCount() != rows_ - 1 || row < 0 || row >= rows_) return resetAll();
  Changing guard(changing_);
  beginRemoveRows({}, row, row);
  --rows_;
  endRemoveRows();
}

void RecordSetModel::onRowChanged(int row) {
  // Repaints the whole row. An unknown row, or a model with no columns, is ignored instead of
  // reset.
  if (row < 0 || row >= rows_ || columns_.isEmpty()) return;
  emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
}

void RecordSetModel::insertGridColumn(int pos, GridColumn* column) {
  // An out-of-range position is clamped, so inserting at 99 into three columns appends the column
  // at 3.
  pos = qBound(0, pos, int(columns_.size()));
  beginInsertColumns({}, pos, pos);
  columns_.insert(pos, column);
  // Fields are resolved before endInsertColumns, so the view reads the new column already bound to
  // its field.
  resolveFields();
  endInsertColumns();
  connect(column, &GridColumn::fieldChanged, this, [this] { resolveFields(); onColumnChanged(); });
  connect(column, &GridColumn::changed, this, &RecordSetModel::onColumnChanged);
}

GridColumn* RecordSetModel::takeGridColumn(int pos) {
  if (pos < 0 || pos >= columns_.size()) return nullptr;
  beginRemoveColumns({}, pos, pos);
  GridColumn* c = columns_.takeAt(pos);
  // Drops both connections made in insertGridColumn; a removed column no longer reaches
  // onColumnChanged.
  disconnect(c, nullptr, this, nullptr);
  resolveFields();
  endRemoveColumns();
  return c;
}

void RecordSetModel::moveGridColumn(int from, int to) {
  const int n = int(columns_.size());
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
  // Qt's destination is the index the column goes before, so moving right needs to+1: moving 1 to
  // 3 passes 4, and QList::move then leaves it at 3.
  beginMoveColumns({}, from, from, {}, to > from ? to + 1 : to);
  columns_.move(from, to);
  resolveFields();
  endMoveColumns();
}

void RecordSetModel::onColumnChanged() {
  auto* c = qobject_cast<GridColumn*>(sender());
  int col = int(columns_.indexOf(c));
  // A signal from a column that is no longer in the list changes nothing.
  if (col < 0) return;
  emit headerDataChanged(Qt::Horizontal, col, col);
  if (rows_ > 0) emit dataChanged(index(0, col), index(rows_ - 1, col));
}

int RecordSetModel::fieldIndexOf(int col) const {
  return col >= 0 && size_t(col) < fieldIdx_.size() ? fieldIdx_[size_t(col)] : -1;
}

bool RecordSetModel::numericColumn(int col) const {
  int f = fieldIndexOf(col);
  if (f < 0 || !rs_) return false;
  if (numericType(rs_->fieldDef(f).type)) return true;
  // Computed columns have no declared type: judge by the first row's value.
  if (rs_->fieldDef(f).type == FieldType::Unknown && rs_->recordCount() > 0) {
    const Cell& c = rs_->cell(0, f);
    // A computed column with no rows, or whose first value is not a number, is treated as text.
    return c.kind == Cell::Int || c.kind == Cell::Real;
  }
  return false;
}

bool RecordSetModel::cellEditable(int row, int col) const {
  GridColumn* c = gridColumn(col);
  int f = fieldIndexOf(col);
  if (!rs_ || !c || f < 0 || c->readOnly() || row < 0 || row >= rs_->recordCount()) return false;
  // With updates allowed, any row can be edited. Otherwise only the current row of a record set in
  // Insert state can be, and only when inserting or appending is allowed.
  if (ops_ & GridOperation::Update) return true;
  bool newRow = rs_->state() == RecordSet::State::Insert && row == rs_->currentRow();
  return newRow && (ops_ & (GridOperation::Insert | GridOperation::Append));
}

QString RecordSetModel::editText(int row, int col) const {
  int f = fieldIndexOf(col);
  if (!rs_ || f < 0 || row < 0 || row >= rs_->recordCount()) return {};
  QString text = rs_->text(row, f);
  GridColumn* c = columns_[col];
  // Stored keys map to pick items by position: with keys {"A","B"} and picks {"x","y"}, a stored
  // "B" shows "y". A key that is not listed, or one beyond the pick list, shows as stored.
  if (!c->checkBoxes() && !c->keyList().isEmpty() && !c->pickList().isEmpty()) {
    qsizetype k = c->keyList().indexOf(text);
    if (k >= 0 && k < c->pickList().size()) return c->pickList()[k];
  }
  return text;
}

QString RecordSetModel::displayText(int row, int col) const {
  int f = fieldIndexOf(col);
  if (!rs_ || f < 0 || row < 0 || row >= rs_->recordCount()) return {};
  GridColumn* c = columns_[col];
  // Check-box columns show no text; their state comes through Qt::CheckStateRole.
  if (c->checkBoxes()) return {};
  if (!c->keyList().isEmpty() && !c->pickList().isEmpty()) return editText(row, col);
  return formatCellForDisplay(rs_->cell(row, f), rs_->fieldDef(f).type, c->displayFormat());
}

bool RecordSetModel::isChecked(int row, int col) const {
  int f = fieldIndexOf(col);
  if (!rs_ || f < 0 || row < 0 || row >= rs_->recordCount()) return false;
  // Only a trimmed match with the ticked key counts as checked; any other text, empty included,
  // reads as clear.
  return rs_->text(row, f).trimmed() == columns_[col]->checkedKey();
}

int RecordSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int RecordSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(columns_.size());
}

QVariant RecordSetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !rs_) return {};
  int row = index.row(), col = index.column();
  // Rows are bounded by the record set's live count rather than rows_, so a view that lags behind
  // a change gets empty values instead of a bad read.
  if (row >= rs_->recordCount() || col >= columns_.size()) return {};
  GridColumn* c = columns_[col];
  switch (role) {
    case Qt::DisplayRole: return displayText(row, col);
    case Qt::EditRole: return editText(row, col);
    case Qt::CheckStateRole:
      if (!c->checkBoxes()) return {};
      return isChecked(row, col) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
      // A column's own alignment keeps its horizontal part and is always centred vertically.
      if (c->hasAlignment()) return int(c->alignment() | Qt::AlignVCenter);
      if (c->checkBoxes()) return int(Qt::AlignCenter);
      return int((numericColumn(col) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
      return c->color().isValid() ? QVariant(QBrush(c->color())) : QVariant();
    case NumericRole: return numericColumn(col);
    default: return {};
  }
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    // The row header shows 1-based numbers.
    if (role == Qt::DisplayRole) return section + 1;
    return {};
  }
  GridColumn* c = gridColumn(section);
  if (!c) return {};
  switch (role) {
    case Qt::DisplayRole: return c->title();
    case GroupTitleRole: return c->groupTitle();
    case OwnTitleRole: return c->ownTitle();
    default: return {};
  }
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  GridColumn* c = gridColumn(index.column());
  // Check boxes change by click or space, never through a text editor.
  if (c && !c->checkBoxes() &&
      (cellEditable(index.row(), index.column()) || (buttonsWhenReadOnly_ && c->editButton() && rs_)))
    f |= Qt::ItemIsEditable;
  return f;
}

bool RecordSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid()) return false;
  if (role == Qt::CheckStateRole)
    return setChecked(index.row(), index.column(), value.toInt() == Qt::Checked);
  if (role == Qt::EditRole) return writeCell(index.row(), index.column(), value.toString());
  return false;
}

bool RecordSetModel::setChecked(int row, int col, bool checked) {
  GridColumn* c = gridColumn(col);
  if (!c || !cellEditable(row, col)) return false;
  // An unchanged tick returns true without storing. A blank cell still gets its key written, so
  // clearing an empty box stores the clear key explicitly.
  if (isChecked(row, col) == checked && !rs_->text(row, fieldIndexOf(col)).isEmpty()) return true;
  return storeValue(row, col, checked ? c->checkedKey() : c->uncheckedKey());
}

bool RecordSetModel::writeCell(int row, int col, const QString& typed) {
  GridColumn* c = gridColumn(col);
  if (!c || !cellEditable(row, col)) return false;
  int f = fieldIndexOf(col);
  QString text = typed;
  // Pick items map back to their keys by position. Text that is not in the pick list is stored as
  // typed.
  if (!c->keyList().isEmpty() && !c->pickList().isEmpty()) {
    qsizetype k = c->pickList().indexOf(text);
    if (k >= 0 && k < c->keyList().size()) text = c->keyList()[k];
  }
  const Cell& current = rs_->cell(row, f);
  FieldType type = rs_->fieldDef(f).type;
  QVariant value;
  if (numericType(type)) {
    double d = 0;
    // Blank input in a number field leaves value null, which stores a null.
    if (!text.trimmed().isEmpty()) {
      // Integer fields refuse fractions: "2.5" fails, "3" is stored as 3. The message quotes the
      // user's own text, not the mapped key.
      if (!parseUserNumber(text, d) || (type == FieldType::Integer && d != std::floor(d))) {
        emit operationFailed(QStringLiteral("“%1”不是有效的数值").arg(typed));
        return false;
      }
      value = type == FieldType::Integer ? QVariant(qlonglong(d)) : QVariant(d);
    }
    bool same = value.isNull() ? current.isNull()
                               : !current.isNull() && cellToDouble(current) == d;
    if (same) return true;
  } else if (type == FieldType::DateTime) {
    if (!text.trimmed().isEmpty()) {
      const QString date = typedDate(text);
      if (date.isEmpty()) {
        emit operationFailed(QStringLiteral("“%1”不是有效的日期").arg(typed));
        return false;
      }
      value = date;
    }
    bool same = value.isNull() ? current.isNull()
                               : !current.isNull() && cellToString(current, type) == value.toString();
    if (same) return true;
  } else {
    value = text;
    // An empty editor over an empty (null) cell changed nothing.
    bool same = current.isNull() ? text.isEmpty() : cellToString(current, type) == text;
    if (same) return true;
  }
  return storeValue(row, col, value);
}

bool RecordSetModel::storeValue(int row, int col, const QVariant& value) {
  int f = fieldIndexOf(col);
  try {
    // moveTo may not land on the row; storing is then refused without a message.
    if (rs_->currentRow() != row) rs_->moveTo(row);
    if (rs_->currentRow() != row) return false;
    if (!rs_->isEditing()) rs_->edit();
    // Emitted after the record set is current and editing but before the field changes, so
    // listeners still read the old value.
    emit cellAboutToBeStored(row, col);
    rs_->setCellValue(f, value);
  } catch (const DbError& e) {
    // Refusals by the record set become operationFailed, and cellEdited is emitted only when the
    // value was set.
    emit operationFailed(e.text());
    return false;
  } catch (const std::exception& e) {
    emit operationFailed(QString::fromUtf8(e.what()));
    return false;
  }
  emit cellEdited(row, col);
  return true;
}

}  // namespace quorin
