#pragma once
// Drives the modal 导入 dialog of a window: triggers the action and, once the dialog is up,
// hands it to the test; closes it afterwards unless the import closed it.
#include "templates/common/import_dialog.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace quorin::test {

inline void driveImportDialog(QAction* importAction, const std::function<void(ImportDialog&)>& drive) {
  bool driven = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<ImportDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    driven = true;
    drive(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  importAction->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(driven);
}

}  // namespace quorin::test
