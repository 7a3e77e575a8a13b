#pragma once
// The column titles of a data grid on one or two levels: a caption "数量|入库" puts "数量" in
// an upper band spanning every neighbouring column of the same group and "入库" below it;
// captions without "|" fill both levels. Titles are painted in a light grey with the sort
// direction of the sorted column.
#include <QHeaderView>

namespace quorin {

class GridHeaderView : public QHeaderView {
  Q_OBJECT
 public:
  explicit GridHeaderView(QWidget* parent = nullptr);

  // Marks the column the rows are sorted by (-1: none).
  void setSortMark(int logicalIndex, bool ascending);
  int sortMarkColumn() const { return sortColumn_; }
  bool sortMarkAscending() const { return sortAscending_; }

  bool twoLevels() const;
  QSize sizeHint() const override;

  // The span of visible sections sharing the group title of `logicalIndex`, in visual order.
  void groupSpan(int logicalIndex, int& firstVisual, int& lastVisual) const;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  QString group(int logical) const;
  int levelHeight() const;
  void paintCell(QPainter* p, const QRect& r, const QString& text, bool sortMark) const;

  int sortColumn_ = -1;
  bool sortAscending_ = true;
};

}  // namespace quorin
