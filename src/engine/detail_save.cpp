/*
 * Saves a client dataset's change log and turns any refused rows into one warning that counts them
 * and lists each distinct reason once.
 */
#include "engine/detail_save.h"

#include "engine/user_port.h"

#include <QStringList>

namespace quorin {

QString refusedRowsWarning(const ClientDataset::ApplyResult& result) {
  QStringList reasons;
  for (const ClientDataset::RefusedChange& r : result.refused)
    if (!reasons.contains(r.reason)) reasons << r.reason;
  return QStringLiteral("有 %1 行没有保存：%2").arg(result.errorCount()).arg(reasons.join(QStringLiteral("；")));
}

ClientDataset::ApplyResult saveDetail(ClientDataset& detail, UserPort& port) {
  // An edit still open is posted first so it is part of the applied log.
  if (detail.isEditing()) detail.post();
  ClientDataset::ApplyResult result = detail.applyUpdates();
  if (!result.refused.empty()) port.warning(refusedRowsWarning(result));
  return result;
}

}  // namespace quorin
