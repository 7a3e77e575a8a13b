#pragma once
// Driving a window's record navigator in tests: pressing its buttons and reading which of
// them are enabled.
#include "templates/common/record_navigator.h"

#include <QApplication>
#include <QString>
#include <QTest>
#include <QToolButton>

namespace quorin::test {

// The four buttons' states, first to last, as "1" (enabled) and "0".
inline QString enabledButtons(RecordNavigator* nav) {
  QString out;
  for (QToolButton* b : {nav->First, nav->Prior, nav->Next, nav->Last}) out += b->isEnabled() ? u'1' : u'0';
  return out;
}

inline void press(QToolButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
  QApplication::processEvents();
}

}  // namespace quorin::test
