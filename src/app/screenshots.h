#pragma once
// Renders the shell's windows to PNG files for the documentation: the login window, the main
// strip with the menu window, the first form the menu can open (when a template exists), and
// the other kinds of window (header and detail, a document, the stock balance, a print layout in
// the preview and the designer) and the dialog of a first start.
#include <QString>

namespace quorin {

// Writes first_start.png, login.png, main.png and, when their forms open, form.png,
// headdetail.png, document.png, stock_balance.png, statistics.png, chart.png, preview.png and designer.png into dir.
// Returns the process exit status: 0 on success, 1 with a message on standard error otherwise.
int takeScreenshots(const QString& dbPath, const QString& dir);

}  // namespace quorin
