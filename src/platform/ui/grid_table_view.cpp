/*
 * Implements a table whose first frozenCount_ columns stay in place, using a FrozenView laid over
 * the viewport's left edge. setup must run first. It creates the overlay on the same model and
 * selection model, links column widths and vertical scroll bars in both directions, and resyncs on
 * column and reset changes; until it runs, frozen_ is null and the sync and geometry code returns
 * early. syncFrozenColumns and updateFrozenGeometry keep the overlay's shown columns and size
 * matching the main view. moveCursor and scrollTo scroll horizontally so that a current cell in a
 * scrolling column is not left under the overlay.
 */
#include "platform/ui/grid_table_view.h"

#include "platform/ui/grid_header.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace quorin {

// The overlay: never takes the keyboard (the main view does), but opens editors for its own
// cells so that they are not hidden under it.
class GridTableView::FrozenView : public QTableView {
 public:
  // Created as a child of the main view, so it is placed in the main view's coordinates.
  explicit FrozenView(GridTableView* main) : QTableView(main), main_(main) {}
  // Makes the protected QTableView::edit available to GridTableView::edit.
  bool editCell(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    return QTableView::edit(index, trigger, event);
  }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QTableView::focusInEvent(event);
    // If the overlay gets focus anyway, it passes it straight back after the base handling.
    main_->setFocus();
  }
  // Keys go to the main view, so keyHandler and its cursor movement apply here as well.
  void keyPressEvent(QKeyEvent* event) override { QCoreApplication::sendEvent(main_, event); }

 private:
  GridTableView* main_;
};

GridTableView::GridTableView(QWidget* parent) : QTableView(parent) {
  // gridHeader and updateGeometries cast the horizontal header to GridHeaderView, which holds only
  // while this header stays in place.
  setHorizontalHeader(new GridHeaderView(this));
  setHorizontalScrollMode(ScrollPerPixel);
  setVerticalScrollMode(ScrollPerItem);
}

QTableView* GridTableView::frozenView() const { return frozen_; }
GridHeaderView* GridTableView::gridHeader() const { return static_cast<GridHeaderView*>(horizontalHeader()); }
GridHeaderView* GridTableView::frozenHeader() const {
  return frozen_ ? static_cast<GridHeaderView*>(frozen_->horizontalHeader()) : nullptr;
}

void GridTableView::setup(QAbstractItemModel* model, QAbstractItemDelegate* mainDelegate,
                          QAbstractItemDelegate* frozenDelegate) {
  setModel(model);
  setItemDelegate(mainDelegate);
  frozen_ = new FrozenView(this);
  frozen_->setHorizontalHeader(new GridHeaderView(frozen_));
  frozen_->setModel(model);
  frozen_->setItemDelegate(frozenDelegate);
  // Sharing the selection model makes a selection show in both views at once.
  frozen_->setSelectionModel(selectionModel());
  frozen_->setFocusPolicy(Qt::NoFocus);
  frozen_->verticalHeader()->hide();
  frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setVerticalScrollMode(verticalScrollMode());
  frozen_->setFrameShape(QFrame::NoFrame);
  // Edit triggers, selection and grid settings are copied once here; later changes on the main
  // view do not reach the overlay.
  frozen_->setEditTriggers(editTriggers());
  frozen_->setSelectionBehavior(selectionBehavior());
  frozen_->setSelectionMode(selectionMode());
  frozen_->setAlternatingRowColors(alternatingRowColors());
  frozen_->setShowGrid(showGrid());
  frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
  // A thin line at the right edge shows where the frozen part ends.
  frozen_->setObjectName(QStringLiteral("frozenColumns"));
  // Keeps the overlay stacked above the main viewport.
  viewport()->stackUnder(frozen_);
  frozen_->hide();

  // Main widths are copied onto the overlay, and its geometry follows, since frozenWidth may have
  // changed.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    if (frozen_) frozen_->setColumnWidth(logical, size);
    updateFrozenGeometry();
  });
  connect(frozen_->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int logical, int, int size) {
            // The equality test stops the two width handlers from calling each other endlessly.
            if (columnWidth(logical) != size) setColumnWidth(logical, size);
          });
  // Each bar sets the other; setValue with an unchanged value emits nothing, which ends the round
  // trip.
  connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(model, &QAbstractItemModel::columnsInserted, this, &GridTableView::syncFrozenColumns);
  connect(model, &QAbstractItemModel::columnsRemoved, this, &GridTableView::syncFrozenColumns);
  connect(model, &QAbstractItemModel::modelReset, this, &GridTableView::syncFrozenColumns);
}

void GridTableView::setFrozenColumnCount(int n) {
  const int cols = model() ? model()->columnCount() : 0;
  // Clamped to the model's columns: 5 requested with 3 columns gives 3, and a negative count gives
  // 0.
  frozenCount_ = qBound(0, n, cols);
  syncFrozenColumns();
  if (frozenCount_ > 0 && currentIndex().isValid()) keepClearOfFrozen(currentIndex());
}

void GridTableView::syncFrozenColumns() {
  if (!frozen_ || !model()) return;
  const int cols = model()->columnCount();
  // Removed columns can shrink the frozen count.
  frozenCount_ = qMin(frozenCount_, cols);
  for (int c = 0; c < cols; ++c) {
    // The overlay shows only frozen columns that are also shown in the main view; widths are
    // copied only for those.
    frozen_->setColumnHidden(c, c >= frozenCount_ || isColumnHidden(c));
    if (c < frozenCount_) frozen_->setColumnWidth(c, columnWidth(c));
  }
  frozen_->setVisible(frozenCount_ > 0);
  updateFrozenGeometry();
}

// Sum of the shown frozen widths: columns of 80 and 120 px with the second hidden give 80.
int GridTableView::frozenWidth() const {
  int w = 0;
  for (int c = 0; c < frozenCount_; ++c)
    if (!isColumnHidden(c)) w += columnWidth(c);
  return w;
}

void GridTableView::relayout() {
  updateGeometries();
  horizontalHeader()->viewport()->update();
  if (frozen_) frozen_->horizontalHeader()->viewport()->update();
}

void GridTableView::updateGeometries() {
  // The header height follows the title levels.
  const int h = static_cast<GridHeaderView*>(horizontalHeader())->sizeHint().height();
  // Set only when the height changes, following a one- or two-level header.
  if (horizontalHeader()->minimumHeight() != h) horizontalHeader()->setFixedHeight(h);
  QTableView::updateGeometries();
  updateFrozenGeometry();
}

void GridTableView::updateFrozenGeometry() {
  if (!frozen_ || frozenCount_ == 0) return;
  const int headerHeight = horizontalHeader()->height();
  frozen_->horizontalHeader()->setFixedHeight(headerHeight);
  // Covers the header plus the viewport height, starts at the viewport's left and is exactly as
  // wide as the shown frozen columns; the scroll value is matched again after the resize.
  frozen_->setGeometry(viewport()->x(), frameWidth(), frozenWidth(), viewport()->height() + headerHeight);
  frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void GridTableView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  updateFrozenGeometry();
}

void GridTableView::keyPressEvent(QKeyEvent* event) {
  // keyHandler gets the key first; true ends the handling there.
  if (keyHandler && keyHandler(event)) return;
  QTableView::keyPressEvent(event);
}

void GridTableView::keepClearOfFrozen(const QModelIndex& index) {
  if (frozenCount_ == 0 || index.column() < frozenCount_) return;
  const int left = visualRect(index).left();
  // Horizontal scrolling is per pixel, so the bar value moves by the overlap: with a frozen width
  // of 200 and a cell starting at 150, the value drops by 50.
  if (left < frozenWidth())
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - frozenWidth());
}

QModelIndex GridTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  QModelIndex current = QTableView::moveCursor(action, modifiers);
  keepClearOfFrozen(current);
  return current;
}

void GridTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (frozenCount_ > 0 && index.column() < frozenCount_) {
    // A frozen column is always in sight: only the row needs scrolling.
    const int h = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(h);
    return;
  }
  QTableView::scrollTo(index, hint);
  keepClearOfFrozen(index);
}

bool GridTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (frozen_ && frozenCount_ > 0 && index.isValid() && index.column() < frozenCount_ && frozen_->isVisible())
    return frozen_->editCell(index, trigger, event);
  return QTableView::edit(index, trigger, event);
}

}  // namespace quorin
