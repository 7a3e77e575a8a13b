#pragma once
// What the user reads when a save fails as a whole: "更新失败" and the database's reason, so
// a lock held by another user, a missing table or a refused value can be told apart. A lock
// is said in words first; the database's own text follows in brackets.
#include <QString>

namespace quorin {

QString updateFailedText(const QString& reason);

// True for the database's texts that mean another connection holds a lock.
bool isLockReason(const QString& reason);

}  // namespace quorin
