#pragma once
// Paints and edits the cells of a data grid: check boxes drawn and toggled in place (click or
// space), a drop-down for pick-list columns (typing allowed), an ellipsis button for columns
// that ask for one, a plain line edit otherwise. Enter, Up and Down finish an edit and are
// handed back to the grid, which moves on.
#include <QStyledItemDelegate>

namespace quorin {

class RecordSetModel;

class GridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit GridDelegate(RecordSetModel* model, QObject* parent = nullptr);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The check box area of a check-box cell.
  static QRect checkRect(const QStyleOptionViewItem& option);

 signals:
  void aboutToEdit(int column) const;        // before the editor opens: refill pick lists now
  void editButtonClicked(int column) const;  // after the typed text was stored
  void keyAfterEdit(int key) const;          // Enter / Up / Down that closed an editor

 protected:
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  bool eventFilter(QObject* editor, QEvent* event) override;

 private:
  RecordSetModel* model_;
};

}  // namespace quorin
