#pragma once
// Errors raised by the database layer carry the database's own text so the app's default
// error box can show it unchanged.
#include <QString>
#include <stdexcept>

namespace quorin {

class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

}  // namespace quorin
