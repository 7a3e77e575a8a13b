/*
 * Turns any caught exception into display text, and wraps work so that an exception becomes an
 * error box and a false return.
 */
#include "app/error_report.h"

#include "engine/user_port.h"
#include "platform/db/db_error.h"

namespace quorin {

QString exceptionText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const DbError& e) {
    return e.text();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    // Reached for throws that do not derive from std::exception, such as a thrown int.
    return QStringLiteral("未知错误");
  }
}

bool runReportingErrors(UserPort& port, const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (...) {
    port.error(exceptionText(std::current_exception()));
    return false;
  }
}

}  // namespace quorin
