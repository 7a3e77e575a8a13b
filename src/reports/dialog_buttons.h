#pragma once
// 确定 and 取消 for the designer's dialogs, wired to the dialog's accept (which may check
// first) and reject.
class QDialog;
class QDialogButtonBox;

namespace quorin {

QDialogButtonBox* okCancelButtons(QDialog* dialog);

}  // namespace quorin
