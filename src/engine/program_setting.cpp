/*
 * Reads a whole-number environment variable, using the fallback when it is unset, unreadable, zero
 * or negative.
 */
#include "engine/program_setting.h"

#include <QtGlobal>

namespace quorin {

int positiveSetting(const char* name, int fallback) {
  bool ok = false;
  const int value = qEnvironmentVariableIntValue(name, &ok);
  return ok && value > 0 ? value : fallback;
}

}  // namespace quorin
