#include "engine/update_failure.h"

namespace quorin {

bool isLockReason(const QString& reason) {
  // SQLite: "database table is locked" (a wait for another user arrives in Chinese already);
  // PostgreSQL: "could not obtain lock on row …", "canceling statement due to lock timeout".
  return reason.contains(QLatin1String("is locked"), Qt::CaseInsensitive) ||
         reason.contains(QLatin1String("obtain lock"), Qt::CaseInsensitive) ||
         reason.contains(QLatin1String("lock timeout"), Qt::CaseInsensitive);
}

QString updateFailedText(const QString& reason) {
  const QString text = QStringLiteral("更新失败");
  const QString why = reason.trimmed();
  if (why.isEmpty()) return text;
  if (isLockReason(why))
    return text + QStringLiteral("：数据库正被其他用户锁定，请稍后再保存（") + why + QStringLiteral("）");
  return text + QStringLiteral("：") + why;
}

}  // namespace quorin
