#pragma once
// The record navigator of a status strip: first, previous, next and last row of a dataset.
// A button is enabled only where it can move (neither at the first row for the first two,
// nor at the last for the other two), and none while the dataset is closed or empty. A row
// being edited is posted by the move, as any change of row does.
#include <QPointer>
#include <QWidget>

class QToolButton;

namespace quorin {

class RecordSet;

class RecordNavigator : public QWidget {
  Q_OBJECT
 public:
  explicit RecordNavigator(QWidget* parent = nullptr);

  // The dataset it moves through; none disables every button.
  void setDataSet(RecordSet* rows);
  // Enables the buttons for where the dataset stands now.
  void refresh();

  QToolButton* First;
  QToolButton* Prior;
  QToolButton* Next;
  QToolButton* Last;

 signals:
  // A move the dataset refused (the row being edited could not be posted): the reason.
  void operationFailed(const QString& text);

 private:
  QToolButton* addButton(const QString& name, const QString& hint, int icon);
  void move(void (RecordSet::*step)());

  QPointer<RecordSet> rows_;
};

}  // namespace quorin
