#pragma once
// An in-memory set of rows with a cursor: the reading and editing interface every dataset of
// the program shares (query datasets, client datasets, record sets made from declared fields).
//
// Rows live in a flat store of 16-byte cells; the visible order (after sorting and filtering)
// is a vector of store indices, so sorting and filtering never move row data. Signals tell
// views (the data grid, bound edits) what changed; beginUpdate/endUpdate batch them.
#include "platform/db/datasets/field_def.h"
#include "platform/db/datasets/bulk_memory.h"
#include "platform/db/value.h"

#include <QObject>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace quorin {

class RecordSet;
class FilterExpression;
class Statement;

// A field of the current row of a record set, found by name; cheap to copy.
class Field {
 public:
  Field() = default;
  Field(RecordSet* rs, int index) : rs_(rs), index_(index) {}
  explicit operator bool() const { return rs_ != nullptr && index_ >= 0; }
  int index() const { return index_; }
  const QString& fieldName() const;
  FieldType dataType() const;
  bool isFloat() const { return dataType() == FieldType::Float; }
  const FieldDef& def() const;

  bool isNull() const;
  QString asString() const;     // null reads as empty text
  int64_t asInteger() const;    // null and non-numbers read as 0
  double asFloat() const;
  QDateTime asDateTime() const;
  QVariant value() const;       // null reads as empty text
  QVariant rawValue() const;    // null reads as an invalid QVariant

  // Writing needs the record set in edit or insert state (DbError otherwise).
  void setValue(const QVariant& v) const;
  void setAsString(const QString& s) const { setValue(s); }
  void clear() const;           // sets null

 private:
  RecordSet* rs_ = nullptr;
  int index_ = -1;
};

class RecordSet : public QObject {
  Q_OBJECT
 public:
  enum class State { Inactive, Browse, Edit, Insert };
  enum class RowStatus : uint8_t { Unchanged, Inserted, Modified };

  explicit RecordSet(QObject* parent = nullptr);
  ~RecordSet() override;

  // ----- fields -----
  int fieldCount() const { return int(fields_.size()); }
  const FieldDef& fieldDef(int i) const { return fields_[size_t(i)]; }
  FieldDef& fieldDef(int i) { return fields_[size_t(i)]; }
  const std::vector<FieldDef>& fieldDefs() const { return fields_; }
  int fieldIndex(const QString& name) const;          // -1 when absent; ignores case
  Field fieldByName(const QString& name);             // DbError when absent
  Field findField(const QString& name);               // a false Field when absent
  Field field(int index) { return Field(this, index); }
  QStringList fieldNames() const;

  // Record sets made from declared fields: add fields, then createDataSet().
  void addField(const QString& name, FieldType type, int size = 0);
  void createDataSet();

  // ----- state -----
  bool active() const { return state_ != State::Inactive; }
  State state() const { return state_; }
  bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }
  virtual void close();

  // ----- navigation over the visible rows -----
  int recordCount() const { return int(view_.size()); }
  bool isEmpty() const { return view_.empty(); }
  int currentRow() const { return cur_; }  // 0-based, -1 when empty
  int recNo() const { return cur_ + 1; }   // 1-based, as the legacy datasets count
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  void first();
  void last();
  void next();
  void prior();
  void moveTo(int row);                    // posts a pending edit first
  int bookmark() const;                    // identity of the current row, stable over sorts
  bool bookmarkValid(int bm) const;
  void gotoBookmark(int bm);

  // ----- reading any visible row without moving (views) -----
  const Cell& cell(int row, int col) const;
  QVariant value(int row, int col) const { return cellToVariant(cell(row, col), fields_[size_t(col)].type); }
  QString text(int row, int col) const { return cellToString(cell(row, col), fields_[size_t(col)].type); }

  // ----- editing -----
  void append();        // new row at the end, state Insert
  void insert();        // new row before the current one, state Insert
  void edit();          // state Edit on the current row
  void post();          // keeps the pending row; fires afterPost
  void cancel();        // drops the pending change
  void deleteRecord();  // removes the current row
  void setCellValue(int col, const QVariant& v);  // current row; needs Edit or Insert
  void clearAll();      // removes every row (record sets without a change log)

  // ----- filter, locate, sort -----
  // Filter expression: = <> < > <= >= like, and or not, parentheses, 'texts', numbers;
  // 'abc*' compared with = matches a prefix. Field names ignore case.
  void setFilter(const QString& expression);  // DbError on a malformed expression
  QString filter() const { return filterText_; }
  void setFiltered(bool on);
  bool filtered() const { return filtered_; }
  // Positions on the first visible row whose fields equal the values, ignoring case.
  // fields: "name" or "f1;f2"; one value per field.
  bool locate(const QString& fields, const QVariantList& values);
  bool locate(const QString& fields, const QVariant& value) { return locate(fields, QVariantList{value}); }
  // Sorts the visible rows by "f1;f2" (empty: natural order). Stays in force after edits.
  void setIndexFieldNames(const QString& fields);
  QString indexFieldNames() const { return indexFields_; }
  void sortByColumn(int col, bool ascending);

  // Batches view signals: inside, only one dataReset() is sent at the end.
  void beginUpdate();
  void endUpdate();
  bool updating() const { return updateDepth_ > 0; }

  // Memory held by the row store (cells, text, indices), for the benchmarks.
  size_t memoryBytes() const;

  // Replaces fields and rows with a prepared statement's result, stepping it to the end.
  // Field types come from the declared column types, else from the first non-null value.
  void loadFromStatement(Statement& st);

 signals:
  void afterOpen();
  void afterScroll();
  void afterInsert();   // a new row was started (append or insert)
  void beforePost();
  void afterPost();
  void afterCancel();
  void afterDelete();
  void fieldChanged(const QString& fieldName);  // a field of the current row was set
  void stateChanged();
  // For views: row-level changes of the visible rows.
  void dataReset();
  void rowInserted(int row);
  void rowRemoved(int row);
  void rowChanged(int row);

 protected:
  // ----- for subclasses that fill and log changes -----
  void setFields(std::vector<FieldDef> fields);
  void beginLoad();              // clears rows; fields stay
  Cell* appendStoredRow();       // a row of nulls in the store, appended to the view
  void reserveRows(size_t n) { view_.reserve(n); status_.reserve(n); deleted_.reserve(n); }
  TextArena& arena() { return arena_; }
  void endLoad();                // applies sort and filter, goes to the first row, Browse
  size_t storeRowCount() const { return status_.size(); }
  const Cell* storedRow(uint32_t id) const {
    return chunks_[id >> kChunkShift] + size_t(id & kChunkMask) * fields_.size();
  }
  Cell* storedRow(uint32_t id) {
    return chunks_[id >> kChunkShift] + size_t(id & kChunkMask) * fields_.size();
  }
  uint32_t currentId() const { return view_[size_t(cur_)]; }
  RowStatus rowStatus(uint32_t id) const { return status_[id]; }
  void setRowStatus(uint32_t id, RowStatus s) { status_[id] = s; }
  bool rowDeleted(uint32_t id) const { return deleted_[id] != 0; }
  void markRowDeleted(uint32_t id, bool d) { deleted_[id] = d ? 1 : 0; }
  void rebuildView(bool keepCurrent);
  void setState(State s);
  // Hooks for the change log of client datasets.
  virtual void rowPosted(uint32_t id, bool wasInsert, const std::vector<Cell>& before) {}
  virtual void rowDeleting(uint32_t id) {}
  void resetCursor();

 private:
  friend class Field;
  friend class RecordSetLoader;
  uint32_t allocateRow();
  void startNewRow(bool atEnd);
  void emitScroll();
  bool rowPasses(uint32_t id) const;
  void sortView();
  int rowIndexOfId(uint32_t id) const;

  std::vector<FieldDef> fields_;
  QHash<QString, int> fieldIndexByLowerName_;
  // The store: rows x fields in chunks of 1024 rows, so growing never copies rows. Chunks
  // are cut from slabs that double in size: one chunk for a small set, huge-page blocks for
  // a big one.
  static constexpr uint32_t kChunkShift = 10;
  static constexpr uint32_t kChunkMask = (1u << kChunkShift) - 1;
  std::vector<Cell*> chunks_;
  std::vector<BulkBlock> slabs_;
  size_t slabChunks_ = 0;      // chunks in the newest slab
  size_t slabChunksLeft_ = 0;  // of those, not yet handed out
  std::vector<RowStatus> status_;  // per stored row
  std::vector<uint8_t> deleted_;   // per stored row
  std::vector<uint32_t> view_;     // visible rows, in order
  TextArena arena_;

  State state_ = State::Inactive;
  int cur_ = -1;
  bool eof_ = true;
  bool bof_ = true;
  // Pending edit: the row's cells before editing (to cancel) and, for Insert, its id.
  std::vector<Cell> editBefore_;
  bool pendingInsert_ = false;

  QString filterText_;
  bool filtered_ = false;
  std::unique_ptr<FilterExpression> filterExpr_;
  QString indexFields_;
  std::vector<std::pair<int, bool>> sortKeys_;  // column, ascending
  int updateDepth_ = 0;
  bool resetPending_ = false;
};

}  // namespace quorin
