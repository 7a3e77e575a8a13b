#pragma once
// What the query panel, its field chooser and its save dialog share: database errors caught
// at the handler and shown in the default error box (the window stays open), and the one
// editor of a grid that may still hold typed text when a button elsewhere is pressed.
#include "engine/user_port.h"
#include "platform/db/db_error.h"
#include "platform/ui/data_grid.h"

#include <QAbstractItemDelegate>
#include <QTableView>

namespace quorin {

// Runs work; a DbError it raises goes to the default error box. False when it raised one.
template <typename Work>
bool reportingDbErrors(UserPort& port, Work&& work) {
  try {
    work();
    return true;
  } catch (const DbError& e) {
    port.error(e.text());
  }
  return false;
}

// Stores the text of an open cell editor and closes it. A tool-bar button takes no focus,
// so without this a value still being typed would be left out.
inline void commitOpenEditor(DataGrid& grid) {
  QTableView* view = grid.tableView();
  const QModelIndex index = view->currentIndex();
  if (!index.isValid()) return;
  QWidget* editor = view->indexWidget(index);
  QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
  if (!editor || !delegate) return;
  emit delegate->commitData(editor);
  emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

}  // namespace quorin
