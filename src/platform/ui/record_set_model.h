#pragma once
// The table model of a data grid: one row per visible row of a record set, one column per
// grid column. Nothing is copied: every cell is read from the record set when the view asks
// for it, so a grid over a million rows costs no more than the rows on the screen.
// User edits go through writeCell: the record set is moved to the row, put into edit state
// and the field set, which raises the record set's own change signals.
#include "platform/db/datasets/record_set.h"
#include "platform/ui/grid_column.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <vector>

namespace quorin {

class RecordSetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Role {
    GroupTitleRole = Qt::UserRole + 1,  // header: the title over a group of columns
    OwnTitleRole,                       // header: the column's own title
    NumericRole,                        // cell: the column shows numbers
  };

  explicit RecordSetModel(QObject* parent = nullptr);

  void setRecordSet(RecordSet* rs);
  RecordSet* recordSet() const { return rs_; }

  // Columns are owned by the grid; the model only keeps them in order.
  void insertGridColumn(int pos, GridColumn* column);
  GridColumn* takeGridColumn(int pos);
  void moveGridColumn(int from, int to);
  GridColumn* gridColumn(int pos) const { return columns_.value(pos); }
  const QList<GridColumn*>& gridColumns() const { return columns_; }
  int fieldIndexOf(int col) const;  // -1 when the record set has no such field

  void setAllowedOperations(GridOperations ops) { ops_ = ops; }
  GridOperations allowedOperations() const { return ops_; }
  // A cell with an ellipsis button opens its editor even where it cannot be changed: the
  // button is reached, the text stays as it is (look-ups of a read-only list).
  void setButtonsWhenReadOnly(bool on) { buttonsWhenReadOnly_ = on; }

  // True when the user may change this cell: the column is writable, the field exists and
  // either updates are allowed or the row is a new row not yet posted.
  bool cellEditable(int row, int col) const;
  QString displayText(int row, int col) const;
  QString editText(int row, int col) const;
  bool numericColumn(int col) const;
  // True while rows are being inserted, removed or reset after a record set change: the
  // view's current row moves then by itself and must not move the record set.
  bool changingRows() const { return changing_ > 0; }

  // A value typed by the user (texts as shown: pick items, thousands separators). Refuses
  // non-numbers in number fields and read-only cells; leaves an unchanged cell alone.
  bool writeCell(int row, int col, const QString& text);
  // A check-box cell: stores the column's ticked or clear key.
  bool setChecked(int row, int col, bool checked);
  bool isChecked(int row, int col) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  // A user edit is about to store a new value: the row is current and being edited, the
  // field still holds its old value.
  void cellAboutToBeStored(int row, int col);
  void cellEdited(int row, int col);           // after a user edit stored a new value
  void operationFailed(const QString& text);   // an edit the record set or the input refused
  void rowsReset();                            // after a model reset (sort, reopen)

 private:
  void resolveFields();
  void resetAll();
  // A post that sorted the posted row to another place: the view's indexes (current cell,
  // open editor, pressed cell, selection) follow their rows. False when the rows changed in
  // any other way.
  bool moveRowInPlace();
  void onRowInserted(int row);
  void onRowRemoved(int row);
  void onRowChanged(int row);
  void onColumnChanged();
  bool storeValue(int row, int col, const QVariant& value);

  QPointer<RecordSet> rs_;
  QList<GridColumn*> columns_;
  std::vector<int> fieldIdx_;
  int rows_ = 0;
  int changing_ = 0;  // the row count the view knows; follows the record set's signals
  // The row being posted (its place and its cells in the record set's store, which sorting
  // never moves), from beforePost until afterPost.
  struct PostedRow {
    int row = -1;
    const Cell* cells = nullptr;
  };
  PostedRow posting_;
  bool buttonsWhenReadOnly_ = false;
  GridOperations ops_ = GridOperation::Insert | GridOperation::Update | GridOperation::Delete |
                        GridOperation::Append;
};

}  // namespace quorin
