#pragma once
// Errors raised by the database layer carry the database's own text so the app's default
// error box can show it unchanged. The reason tells callers which failures are worth running
// the transaction again for (another client held a lock, or the server chose this one as the
// victim of a conflict) and which mean the connection itself is gone.
#include <QString>
#include <stdexcept>

namespace quorin {

class DbError : public std::runtime_error {
 public:
  enum class Reason {
    Other,
    Busy,                  // the embedded file is locked by another client
    SerializationFailure,  // server SQLSTATE 40001
    Deadlock,              // server SQLSTATE 40P01
    ConnectionLost,        // the server closed the connection or cannot be reached
  };

  explicit DbError(const QString& text, Reason reason = Reason::Other, const QString& sqlState = QString())
      : std::runtime_error(text.toStdString()), text_(text), reason_(reason), sqlState_(sqlState) {}
  const QString& text() const { return text_; }
  Reason reason() const { return reason_; }
  // The server's five-character SQLSTATE; empty for the embedded database.
  const QString& sqlState() const { return sqlState_; }
  // Running the same transaction again may succeed.
  bool isTransient() const {
    return reason_ == Reason::Busy || reason_ == Reason::SerializationFailure || reason_ == Reason::Deadlock;
  }

 private:
  QString text_;
  Reason reason_;
  QString sqlState_;
};

}  // namespace quorin
