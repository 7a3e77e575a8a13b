/*
 * Implements the in-memory record set. Rows are allocated in fixed chunks of cells cut from
 * growing slabs, and view_ lists the visible row ids in order. Filtering, sorting and deleting
 * therefore only rebuild or edit that list, while the store keeps every row, with deleted ones
 * flagged. Loading runs beginLoad, then appendStoredRow for each row, then endLoad. An edit writes
 * straight into the stored row and keeps a copy in editBefore_ so that cancel can restore it; post
 * passes the old cells to the rowPosted hook. Field is a light handle that reads the current row
 * through the record set's private members.
 */
#include "platform/db/datasets/record_set.h"

#include "platform/db/db_error.h"
#include "platform/db/datasets/filter_expression.h"

#include <algorithm>
#include <new>

namespace quorin {

namespace {
// cell() returns this for any out-of-range row or column, including cur_ of -1, so reading an
// empty set gives null.
const Cell kNullCell;

// Example: "f1; f2;" gives ["f1","f2"]; parts are trimmed and empty ones dropped.
QStringList splitNames(const QString& text) {
  QStringList out;
  for (const QString& part : text.split(u';')) {
    QString t = part.trimmed();
    if (!t.isEmpty()) out << t;
  }
  return out;
}
}  // namespace

// ----- Field -----

const QString& Field::fieldName() const { return rs_->fields_[size_t(index_)].name; }
FieldType Field::dataType() const { return rs_->fields_[size_t(index_)].type; }
const FieldDef& Field::def() const { return rs_->fields_[size_t(index_)]; }

bool Field::isNull() const { return rs_->cell(rs_->cur_, index_).isNull(); }
QString Field::asString() const { return rs_->text(rs_->cur_, index_); }
int64_t Field::asInteger() const { return cellToInt(rs_->cell(rs_->cur_, index_)); }
double Field::asFloat() const { return cellToDouble(rs_->cell(rs_->cur_, index_)); }
QDateTime Field::asDateTime() const { return cellToDateTime(rs_->cell(rs_->cur_, index_)); }
QVariant Field::value() const { return rs_->value(rs_->cur_, index_); }
QVariant Field::rawValue() const {
  const Cell& c = rs_->cell(rs_->cur_, index_);
  return c.isNull() ? QVariant() : rs_->value(rs_->cur_, index_);
}
void Field::setValue(const QVariant& v) const { rs_->setCellValue(index_, v); }
void Field::clear() const { rs_->setCellValue(index_, QVariant()); }

// ----- RecordSet -----

RecordSet::RecordSet(QObject* parent) : QObject(parent) {}
RecordSet::~RecordSet() = default;

int RecordSet::fieldIndex(const QString& name) const {
  // The name is trimmed and lowercased to match the keys built by setFields.
  auto it = fieldIndexByLowerName_.constFind(name.trimmed().toLower());
  return it == fieldIndexByLowerName_.constEnd() ? -1 : it.value();
}

Field RecordSet::fieldByName(const QString& name) {
  int i = fieldIndex(name);
  if (i < 0) throw DbError(QStringLiteral("找不到字段: %1").arg(name));
  return Field(this, i);
}

Field RecordSet::findField(const QString& name) {
  int i = fieldIndex(name);
  return i < 0 ? Field() : Field(this, i);
}

QStringList RecordSet::fieldNames() const {
  QStringList out;
  for (const auto& f : fields_) out << f.name;
  return out;
}

void RecordSet::setFields(std::vector<FieldDef> fields) {
  fields_ = std::move(fields);
  fieldIndexByLowerName_.clear();
  for (int i = 0; i < int(fields_.size()); ++i) {
    QString key = fields_[size_t(i)].name.toLower();
    // When names differ only in case, lookups find the first of them.
    if (!fieldIndexByLowerName_.contains(key)) fieldIndexByLowerName_.insert(key, i);
  }
}

void RecordSet::addField(const QString& name, FieldType type, int size) {
  if (active()) throw DbError(QStringLiteral("数据集已打开，不能再增加字段"));
  FieldDef f;
  f.name = name;
  f.type = type;
  f.size = size;
  // Re-setting the whole list rebuilds the name index. Adding is refused while active because
  // stored rows have the old width.
  auto fields = fields_;
  fields.push_back(f);
  setFields(std::move(fields));
}

void RecordSet::createDataSet() {
  beginLoad();
  endLoad();
}

void RecordSet::close() {
  // Rows go, but fields, filter and sort keys stay for the next open.
  beginLoad();
  editBefore_.clear();
  pendingInsert_ = false;
  setState(State::Inactive);
  if (!updating()) emit dataReset();
}

// ----- loading -----

void RecordSet::beginLoad() {
  // Clearing slabs_ frees every chunk. Resetting slabChunks_ makes the next load size its first
  // slab from zero again.
  chunks_.clear();
  slabs_.clear();
  slabChunks_ = slabChunksLeft_ = 0;
  status_.clear();
  deleted_.clear();
  view_.clear();
  arena_.clear();
  cur_ = -1;
  eof_ = bof_ = true;
}

uint32_t RecordSet::allocateRow() {
  uint32_t id = uint32_t(status_.size());
  // Width is at least 1, so a set with no fields still steps through distinct, non-empty chunks.
  size_t width = std::max<size_t>(fields_.size(), 1);
  // Example: 5 fields of 16-byte cells give 1024 * 5 * 16 = 81,920 bytes per chunk.
  const size_t chunkBytes = size_t(kChunkMask + 1) * width * sizeof(Cell);
  // A new chunk starts only at ids that are multiples of 1024 (0, 1024, 2048 and so on).
  if ((id & kChunkMask) == 0) {
    if (slabChunksLeft_ == 0) {
      // When the newest slab has no chunks left, nextBulkSize computes the next slab's chunk count
      // from the previous one.
      slabChunks_ = nextBulkSize(slabChunks_, 1, 64);
      slabs_.push_back(allocateBulk(slabChunks_ * chunkBytes));
      slabChunksLeft_ = slabChunks_;
    }
    // The k-th chunk of the newest slab starts k * chunkBytes in, where k counts the chunks
    // already handed out from it.
    std::byte* at = slabs_.back().get() + (slabChunks_ - slabChunksLeft_) * chunkBytes;
    chunks_.push_back(reinterpret_cast<Cell*>(at));
    --slabChunksLeft_;
  }
  Cell* row = storedRow(id);
  // Slab memory is raw, so each cell is constructed in place before use.
  for (size_t i = 0; i < fields_.size(); ++i) new (row + i) Cell();
  status_.push_back(RowStatus::Unchanged);
  deleted_.push_back(0);
  return id;
}

Cell* RecordSet::appendStoredRow() {
  uint32_t id = allocateRow();
  view_.push_back(id);
  return storedRow(id);
}

void RecordSet::endLoad() {
  state_ = State::Browse;
  // With a filter on or sort keys set, rebuildView recomputes view_, goes to the first row and
  // sends the reset itself.
  if (filtered_ || !sortKeys_.empty()) {
    rebuildView(false);
  } else {
    resetCursor();
    // Inside beginUpdate the reset is held back and resetPending_ marks it.
    if (!updating()) emit dataReset(); else resetPending_ = true;
  }
  emit stateChanged();
  emit afterOpen();
  emit afterScroll();
}

void RecordSet::resetCursor() {
  // bof_ is always set after a reset; eof_ is set only when there are no rows.
  cur_ = view_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = view_.empty();
}

void RecordSet::setState(State s) {
  if (state_ == s) return;
  state_ = s;
  emit stateChanged();
}

// ----- navigation -----

void RecordSet::emitScroll() { emit afterScroll(); }

void RecordSet::moveTo(int row) {
  // On an empty view, moveTo only resets the cursor: it does not post and does not scroll.
  if (view_.empty()) {
    cur_ = -1;
    eof_ = bof_ = true;
    return;
  }
  if (isEditing()) post();
  // Out-of-range rows clamp, so moveTo(99) on 10 rows goes to row 9. afterScroll fires only when
  // the row actually changed.
  row = std::clamp(row, 0, int(view_.size()) - 1);
  bool moved = row != cur_;
  cur_ = row;
  eof_ = bof_ = false;
  if (moved) emitScroll();
}

void RecordSet::first() {
  moveTo(0);
  // moveTo clears both flags, so first() sets bof_ again afterwards.
  bof_ = true;
  eof_ = view_.empty();
}

void RecordSet::last() {
  moveTo(int(view_.size()) - 1);
  eof_ = view_.empty();
}

void RecordSet::next() {
  if (isEditing()) post();
  if (cur_ + 1 < int(view_.size())) {
    moveTo(cur_ + 1);
  } else {
    // At the last row, next() does not move but sets eof_. A loop of first() and then
    // process-and-next() until eof() therefore visits each row once.
    eof_ = true;
  }
}

void RecordSet::prior() {
  if (isEditing()) post();
  if (cur_ > 0) {
    moveTo(cur_ - 1);
  } else {
    bof_ = true;
  }
}

// A bookmark is the store id, not the position, so it stays valid across sorts while the row is
// visible and not deleted.
int RecordSet::bookmark() const { return cur_ < 0 ? -1 : int(view_[size_t(cur_)]); }

bool RecordSet::bookmarkValid(int bm) const { return rowIndexOfId(uint32_t(bm)) >= 0; }

void RecordSet::gotoBookmark(int bm) {
  int row = bm < 0 ? -1 : rowIndexOfId(uint32_t(bm));
  if (row < 0) throw DbError(QStringLiteral("书签指向的记录不存在"));
  moveTo(row);
}

int RecordSet::rowIndexOfId(uint32_t id) const {
  // The current row is checked before a linear scan of view_. A row hidden by the filter gives -1.
  if (id >= status_.size() || deleted_[id]) return -1;
  if (cur_ >= 0 && view_[size_t(cur_)] == id) return cur_;
  auto it = std::find(view_.begin(), view_.end(), id);
  return it == view_.end() ? -1 : int(it - view_.begin());
}

const Cell& RecordSet::cell(int row, int col) const {
  if (row < 0 || row >= int(view_.size()) || col < 0 || col >= int(fields_.size())) return kNullCell;
  return storedRow(view_[size_t(row)])[col];
}

// ----- editing -----

void RecordSet::append() { startNewRow(true); }

void RecordSet::insert() { startNewRow(false); }

// A new row of nulls at the end, or before the current row, in state Insert.
void RecordSet::startNewRow(bool atEnd) {
  if (!active()) throw DbError(QStringLiteral("数据集没有打开"));
  if (isEditing()) post();
  uint32_t id = allocateRow();
  // On an empty set cur_ is -1, so insert() puts the row at position 0.
  int at = atEnd ? int(view_.size()) : std::max(cur_, 0);
  view_.insert(view_.begin() + at, id);
  cur_ = at;
  eof_ = bof_ = false;
  pendingInsert_ = true;
  editBefore_.clear();
  if (!updating()) emit rowInserted(cur_);
  setState(State::Insert);
  emit afterInsert();
  emitScroll();
}

void RecordSet::edit() {
  if (isEditing()) return;
  if (!active()) throw DbError(QStringLiteral("数据集没有打开"));
  if (cur_ < 0) {
    // Editing an empty set starts a new row instead.
    append();  // editing an empty set starts a row, as the grids expect
    return;
  }
  const Cell* row = storedRow(currentId());
  editBefore_.assign(row, row + fields_.size());
  pendingInsert_ = false;
  setState(State::Edit);
}

void RecordSet::setCellValue(int col, const QVariant& v) {
  if (!isEditing()) {
    // Setting a field on an inactive set, or on an empty one, throws; in Browse with a current row
    // it calls edit first.
    if (state_ == State::Browse && cur_ >= 0) {
      edit();  // a field set while browsing starts editing, as bound controls do
    } else {
      throw DbError(QStringLiteral("数据集不在编辑或插入状态"));
    }
  }
  if (col < 0 || col >= int(fields_.size())) throw DbError(QStringLiteral("字段序号越界"));
  const FieldDef& f = fields_[size_t(col)];
  storedRow(currentId())[col] = cellFromVariant(v, f.type, arena_);
  if (!updating()) emit rowChanged(cur_);
  emit fieldChanged(f.name);
}

void RecordSet::post() {
  if (!isEditing()) return;
  emit beforePost();
  // Checking again stops post from reporting a row that a beforePost handler has already
  // cancelled.
  if (!isEditing()) return;  // a handler may have cancelled
  uint32_t id = currentId();
  bool wasInsert = state_ == State::Insert;
  std::vector<Cell> before;
  // The snapshot is moved out, so editBefore_ is already empty when the hook runs. For an insert
  // it is empty anyway, since startNewRow cleared it.
  before.swap(editBefore_);
  pendingInsert_ = false;
  setState(State::Browse);
  rowPosted(id, wasInsert, before);
  // The view is rebuilt keeping the row by id. If the posted row no longer passes the filter, the
  // cursor falls back to the first row.
  if (filtered_ || !sortKeys_.empty()) rebuildView(true);
  emit afterPost();
}

void RecordSet::cancel() {
  if (!isEditing()) return;
  uint32_t id = currentId();
  if (state_ == State::Insert) {
    // A cancelled insert stays in the store, flagged as deleted; store ids are never reused.
    markRowDeleted(id, true);
    int row = cur_;
    view_.erase(view_.begin() + row);
    if (!updating()) emit rowRemoved(row);
    // The cursor keeps its position or moves to the new last row. Example: cancelling at row 4 of
    // 5 leaves 4 rows, so the cursor goes to row 3.
    cur_ = view_.empty() ? -1 : std::min(row, int(view_.size()) - 1);
    eof_ = bof_ = view_.empty();
  } else if (!editBefore_.empty()) {
    std::copy(editBefore_.begin(), editBefore_.end(), storedRow(id));
    if (!updating()) emit rowChanged(cur_);
  }
  editBefore_.clear();
  pendingInsert_ = false;
  setState(State::Browse);
  emit afterCancel();
  emitScroll();
}

void RecordSet::deleteRecord() {
  if (cur_ < 0) return;
  // Deleting a pending insert only cancels it, so rowDeleting never sees a row that was not
  // posted.
  if (state_ == State::Insert) {
    cancel();
    return;
  }
  // The edit is cancelled first, so the hook sees the row's original cells.
  if (state_ == State::Edit) cancel();
  uint32_t id = currentId();
  rowDeleting(id);
  markRowDeleted(id, true);
  int row = cur_;
  view_.erase(view_.begin() + row);
  if (!updating()) emit rowRemoved(row);
  cur_ = view_.empty() ? -1 : std::min(row, int(view_.size()) - 1);
  eof_ = view_.empty();
  bof_ = view_.empty();
  emit afterDelete();
  emitScroll();
}

void RecordSet::clearAll() {
  if (isEditing()) cancel();
  // Every row goes, also those a filter hides.
  for (uint32_t id = 0; id < uint32_t(status_.size()); ++id) {
    if (deleted_[id]) continue;
    rowDeleting(id);
    markRowDeleted(id, true);
  }
  view_.clear();
  resetCursor();
  if (!updating()) emit dataReset(); else resetPending_ = true;
  emit afterDelete();
  emitScroll();
}

// ----- filter, locate, sort -----

void RecordSet::setFilter(const QString& expression) {
  if (expression.trimmed().isEmpty()) {
    filterExpr_.reset();
  } else {
    // compile throws on bad text before anything is assigned, so the previous filter and its text
    // stay in force.
    filterExpr_ = FilterExpression::compile(expression, fields_);
  }
  filterText_ = expression;
  // While filtering is off, the text is only stored; it applies when setFiltered(true) rebuilds
  // the view.
  if (filtered_ && active()) rebuildView(false);
}

void RecordSet::setFiltered(bool on) {
  if (isEditing()) post();
  if (on == filtered_) return;
  filtered_ = on;
  if (active()) rebuildView(false);
}

bool RecordSet::rowPasses(uint32_t id) const {
  if (deleted_[id]) return false;
  // Filtering with no expression (an empty text) passes every row that is not deleted.
  if (!filtered_ || !filterExpr_) return true;
  return filterExpr_->matches(storedRow(id));
}

bool RecordSet::locate(const QString& fields, const QVariantList& values) {
  QStringList names = splitNames(fields);
  if (names.isEmpty()) return false;
  std::vector<int> cols;
  for (const QString& n : names) {
    int i = fieldIndex(n);
    if (i < 0) throw DbError(QStringLiteral("找不到字段: %1").arg(n));
    cols.push_back(i);
  }
  TextArena scratch;
  std::vector<Cell> wanted;
  for (size_t k = 0; k < cols.size(); ++k) {
    // Fields given without a value are searched as null.
    QVariant v = k < size_t(values.size()) ? values[int(k)] : QVariant();
    // Compare as the user typed it: the value keeps its own type, so "01" finds "01".
    FieldType t = v.typeId() == QMetaType::QString ? FieldType::Text : fields_[size_t(cols[k])].type;
    wanted.push_back(cellFromVariant(v, t, scratch));
  }
  for (size_t r = 0; r < view_.size(); ++r) {
    const Cell* row = storedRow(view_[r]);
    bool all = true;
    for (size_t k = 0; k < cols.size() && all; ++k) {
      const Cell& c = row[cols[k]];
      if (wanted[k].isNull()) {
        // A null value also matches empty text.
        all = c.isNull() || (c.kind == Cell::Text && c.len == 0);
      } else {
        all = cellsEqual(c, wanted[k]);
      }
    }
    if (all) {
      moveTo(int(r));
      eof_ = bof_ = false;
      return true;
    }
  }
  return false;
}

void RecordSet::setIndexFieldNames(const QString& fields) {
  std::vector<std::pair<int, bool>> keys;
  for (const QString& n : splitNames(fields)) {
    int i = fieldIndex(n);
    if (i < 0) throw DbError(QStringLiteral("找不到字段: %1").arg(n));
    // Names from this list always sort ascending. An unknown name throws before the sort keys
    // change.
    keys.emplace_back(i, true);
  }
  indexFields_ = fields;
  sortKeys_ = std::move(keys);
  if (active()) rebuildView(true);
}

void RecordSet::sortByColumn(int col, bool ascending) {
  if (col < 0 || col >= int(fields_.size())) return;
  indexFields_ = fields_[size_t(col)].name;
  sortKeys_ = {{col, ascending}};
  if (active()) rebuildView(true);
}

void RecordSet::sortView() {
  if (sortKeys_.empty()) return;
  // The view is built in id order and stable_sort keeps that order among equal keys, so ties stay
  // in load order.
  std::stable_sort(view_.begin(), view_.end(), [this](uint32_t a, uint32_t b) {
    const Cell* ra = storedRow(a);
    const Cell* rb = storedRow(b);
    for (const auto& [col, asc] : sortKeys_) {
      int c = compareCells(ra[col], rb[col]);
      if (c != 0) return asc ? c < 0 : c > 0;
    }
    return false;
  });
}

void RecordSet::rebuildView(bool keepCurrent) {
  if (isEditing()) post();
  // The current id is captured before view_ is cleared, so the row can be found again after the
  // rebuild.
  int keepId = keepCurrent && cur_ >= 0 ? int(view_[size_t(cur_)]) : -1;
  view_.clear();
  uint32_t n = uint32_t(status_.size());
  view_.reserve(n);
  if (!filtered_ || !filterExpr_) {
    for (uint32_t id = 0; id < n; ++id)
      if (!deleted_[id]) view_.push_back(id);
  } else {
    for (uint32_t id = 0; id < n; ++id)
      if (rowPasses(id)) view_.push_back(id);
  }
  sortView();
  resetCursor();
  if (keepId >= 0) {
    int row = rowIndexOfId(uint32_t(keepId));
    // If the kept row is no longer visible, the cursor stays on the first row set by resetCursor.
    if (row >= 0) {
      cur_ = row;
      bof_ = eof_ = false;
    }
  }
  if (!updating()) emit dataReset(); else resetPending_ = true;
  emitScroll();
}

void RecordSet::beginUpdate() { ++updateDepth_; }

void RecordSet::endUpdate() {
  if (updateDepth_ == 0) return;
  // An unmatched endUpdate is ignored. Leaving the outermost level always sends one dataReset,
  // even when nothing changed.
  if (--updateDepth_ == 0) {
    resetPending_ = false;
    emit dataReset();
  }
}

size_t RecordSet::memoryBytes() const {
  size_t width = std::max<size_t>(fields_.size(), 1);
  // Chunks handed out and those still free in the newest slab: all of it is allocated.
  return (chunks_.size() + slabChunksLeft_) * size_t(kChunkMask + 1) * width * sizeof(Cell) +
         arena_.bytesUsed() +
         status_.capacity() + deleted_.capacity() + view_.capacity() * sizeof(uint32_t);
}

}  // namespace quorin
