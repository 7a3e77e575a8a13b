/*
 * Turns a Statement's high-level calls into calls on its StatementBackend. Named parameters are
 * found from a map, and each QVariant is mapped to one typed backend bind (null, 64-bit integer,
 * double, UTF-8 text or blob). Column text is converted from UTF-8 and columns are looked up by
 * name. Every call goes to impl_, so the Statement must be valid() first.
 */
#include "platform/db/statement.h"

#include "platform/db/value.h"

namespace quorin {

// Positional "?" parameters have empty names and are skipped, so they keep whatever was bound to
// them before. Parameters bound before the first missing one stay bound when the DbError is
// thrown.
void Statement::bind(const Params& params) {
  const int n = impl_->parameterCount();
  for (int i = 1; i <= n; ++i) {
    const QString raw = impl_->parameterName(i);
    if (raw.isEmpty()) continue;
    // Exactly one character is dropped, so ":qty", "@qty" and "$qty" all look up "qty".
    const QString name = raw.mid(1);  // without ":" / "@" / "$"
    auto it = params.constFind(name);
    if (it == params.constEnd()) {
      // This runs only when the exact lookup fails. It scans in key order and takes the first key
      // equal to the name with case ignored.
      for (auto j = params.constBegin(); j != params.constEnd(); ++j)
        if (j.key().compare(name, Qt::CaseInsensitive) == 0) { it = j; break; }
    }
    if (it == params.constEnd()) throw DbError(QStringLiteral("参数 %1 没有值").arg(raw));
    bindValue(i, it.value());
  }
}

// The match is exact, prefix and case included, so ":qv1" does not find "@qv1" or ":QV1".
// Positions start at 1, which leaves 0 free to mean absent.
int Statement::parameterIndex(std::string_view nameWithPrefix) const {
  const QString wanted = QString::fromUtf8(nameWithPrefix.data(), qsizetype(nameWithPrefix.size()));
  for (int i = 1, n = impl_->parameterCount(); i <= n; ++i)
    if (impl_->parameterName(i) == wanted) return i;
  return 0;
}

// An invalid QVariant and a null QVariant both bind SQL null. Bool goes through toLongLong, so
// true binds 1. A QDate becomes a QDateTime at midnight, which isoDateTime writes as a date alone.
// Any other type binds its toString() text.
void Statement::bindValue(int i, const QVariant& v) {
  if (!v.isValid() || v.isNull()) {
    impl_->bindNull(i);
    return;
  }
  switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
      impl_->bindInt64(i, v.toLongLong());
      return;
    case QMetaType::Double:
    case QMetaType::Float:
      impl_->bindDouble(i, v.toDouble());
      return;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      bindText(i, isoDateTime(v.toDateTime()));
      return;
    case QMetaType::QByteArray:
      impl_->bindBlob(i, v.toByteArray());
      return;
    default:
      bindText(i, v.toString());
  }
}

void Statement::bindText(int i, const QString& text) {
  // The view points into b. The backend copies the bytes before b goes out of scope.
  const QByteArray b = text.toUtf8();
  impl_->bindText(i, std::string_view(b.constData(), size_t(b.size())));
}

QString Statement::columnText(int i) const {
  // Checking the type first makes a null column read as a null QString, not an empty one.
  if (impl_->columnType(i) == ValueType::Null) return QString();
  const std::string_view v = impl_->columnText(i);
  return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

// The first column matching with case ignored wins when names repeat.
int Statement::columnIndex(const QString& name) const {
  for (int i = 0, n = impl_->columnCount(); i < n; ++i)
    if (impl_->columnName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace quorin
