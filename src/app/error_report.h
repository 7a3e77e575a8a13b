#pragma once
// The default error display: an exception that escapes an event handler is shown in the
// error box with the database's (or the exception's) own text, and the program goes on.
#include <exception>
#include <functional>
#include <QString>

namespace quorin {

class UserPort;

// The text shown for a caught exception: DbError's database text, what() of other standard
// exceptions, a fixed text for anything else.
QString exceptionText(std::exception_ptr error);

// Runs work; an exception it throws is shown through port.error and swallowed.
// Returns false when it threw.
bool runReportingErrors(UserPort& port, const std::function<void()>& work);

}  // namespace quorin
