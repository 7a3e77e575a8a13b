/*
 * Builds the find dialog over a DataGrid and maps its column choice to grid columns. prepare
 * rebuilds the combo box from the grid's shown columns, recording in columnIndexes_ the grid
 * column behind each entry after the leading all-columns entry. It also keeps the earlier choice
 * by its title. findNext turns the chosen entry back into a grid column, -1 for all, asks the grid
 * to search and reports a miss in status; typing in the text field clears that note.
 */
#include "platform/ui/grid_find_dialog.h"

#include "platform/ui/data_grid.h"
#include "platform/ui/grid_column.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace quorin {

// grid_ is a QPointer, so the checks in prepare and findNext see null once the grid is destroyed.
GridFindDialog::GridFindDialog(DataGrid* grid) : QDialog(grid), grid_(grid) {
  setWindowTitle(QStringLiteral("查找"));
  setObjectName(QStringLiteral("gridFind"));
  findText = new QLineEdit(this);
  findText->setMinimumWidth(200);
  columns = new QComboBox(this);
  findButton = new QPushButton(QStringLiteral("查找下一个"), this);
  // As the default button, it runs findNext when Enter is pressed in the text field.
  findButton->setDefault(true);
  closeButton = new QPushButton(QStringLiteral("关闭"), this);
  status = new QLabel(this);

  auto* form = new QGridLayout;
  form->addWidget(new QLabel(QStringLiteral("查找内容"), this), 0, 0);
  form->addWidget(findText, 0, 1);
  form->addWidget(new QLabel(QStringLiteral("查找列"), this), 1, 0);
  form->addWidget(columns, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(status, 1);
  buttons->addWidget(findButton);
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  connect(findButton, &QPushButton::clicked, this, &GridFindDialog::findNext);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
  connect(findText, &QLineEdit::textEdited, status, &QLabel::clear);
}

void GridFindDialog::prepare() {
  status->clear();
  // The choice is kept by title, not index, because hiding or showing columns shifts the entries;
  // the all-columns entry is kept as an empty string.
  const QString chosen = columns->currentIndex() > 0 ? columns->currentText() : QString();
  columns->clear();
  columnIndexes_.clear();
  columns->addItem(QStringLiteral("全部列"));
  if (grid_) {
    for (int i = 0; i < grid_->columnCount(); ++i) {
      if (grid_->tableView()->isColumnHidden(i)) continue;
      // Two-level captions read as one line here: a caption "A|B" is listed as "A B".
      columns->addItem(QString(grid_->column(i)->title()).replace(u'|', u' '));
      columnIndexes_ << i;
    }
  }
  const int again = chosen.isEmpty() ? 0 : columns->findText(chosen);
  // A title that is no longer shown gives -1 from findText and falls back to all columns.
  columns->setCurrentIndex(again < 0 ? 0 : again);
  findText->selectAll();
  findText->setFocus();
}

void GridFindDialog::findNext() {
  const QString text = findText->text();
  if (!grid_ || text.isEmpty()) return;
  const int entry = columns->currentIndex();
  // value() with default -1 turns an entry without a recorded column into a search of all columns.
  const int column = entry > 0 ? columnIndexes_.value(entry - 1, -1) : -1;
  status->setText(grid_->findNext(text, column) ? QString()
                                                : QStringLiteral("找不到“%1”").arg(text));
}

}  // namespace quorin
