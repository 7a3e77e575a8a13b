#pragma once
// Saving a detail (or any client dataset a window edits): the current row is posted and every
// logged change is written in one transaction. Rows the database refuses stay pending with
// its reason and the user is told how many and why; the other rows are written. The window
// keeps its changes when the apply as a whole fails.
#include "platform/db/datasets/client_dataset.h"

#include <QString>

namespace quorin {

class UserPort;

// The warning after a save that left refused rows pending: "有 %1 行没有保存：%2", the
// database's reasons each once, in the order the rows came, joined with "；".
QString refusedRowsWarning(const ClientDataset::ApplyResult& result);

// Posts a pending edit and applies the change log (one transaction). Refused rows are
// reported to the port as a warning. Raises DbError when the apply as a whole fails
// (nothing is then committed and every change stays pending).
ClientDataset::ApplyResult saveDetail(ClientDataset& detail, UserPort& port);

}  // namespace quorin
