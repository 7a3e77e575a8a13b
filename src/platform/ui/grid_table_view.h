#pragma once
// The table of a data grid. Frozen columns use the usual Qt technique: a second table view
// laid over the left edge, sharing the model and the selection, showing only the first N
// columns and following the vertical scrolling; the main view keeps its current cell out
// from under it. Keys go to the grid's handler first.
#include <QTableView>
#include <functional>

namespace quorin {

class GridHeaderView;

class GridTableView : public QTableView {
  Q_OBJECT
 public:
  explicit GridTableView(QWidget* parent = nullptr);

  // Sets the model on both views and the overlay's delegate; call once.
  void setup(QAbstractItemModel* model, QAbstractItemDelegate* mainDelegate,
             QAbstractItemDelegate* frozenDelegate);

  void setFrozenColumnCount(int n);
  int frozenColumnCount() const { return frozenCount_; }
  QTableView* frozenView() const;
  GridHeaderView* gridHeader() const;
  GridHeaderView* frozenHeader() const;
  int frozenWidth() const;

  // Re-reads column widths and hidden states into the overlay and the header height.
  void syncFrozenColumns();
  void relayout();

  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  // Returns true when it handled the key; the view's own handling follows otherwise.
  std::function<bool(QKeyEvent*)> keyHandler;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void updateGeometries() override;

 private:
  class FrozenView;
  void updateFrozenGeometry();
  void keepClearOfFrozen(const QModelIndex& index);

  FrozenView* frozen_ = nullptr;
  int frozenCount_ = 0;
};

}  // namespace quorin
