#pragma once
// The footer row under a data grid's table: one cell per visible column, lined up with the
// columns above it (frozen ones included), showing each column's footer text.
#include <QColor>
#include <QWidget>
#include <functional>

namespace quorin {

class GridTableView;

class GridFooter : public QWidget {
  Q_OBJECT
 public:
  GridFooter(GridTableView* view, QWidget* parent);

  // Supplies the text of column `col` (empty: no footer there) and whether it is a number.
  std::function<QString(int col)> textOf;
  std::function<bool(int col)> numericOf;

  void setColor(const QColor& c) { color_ = c; update(); }
  const QColor& color() const { return color_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintColumn(QPainter& p, int col, int x, int width);
  GridTableView* view_;
  QColor color_{0xFB, 0xF6, 0xE3};
};

}  // namespace quorin
