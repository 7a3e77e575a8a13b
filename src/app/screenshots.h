#pragma once
// Renders the shell's windows to PNG files for the documentation: the login window, the main
// strip with the menu window, the first form the menu can open (when a template exists), and
// the material list's print layout in the preview and the designer.
#include <QString>

namespace quorin {

// Writes login.png, main.png, (when a form opens) form.png, preview.png and designer.png into dir. Returns the process
// exit status: 0 on success, 1 with a message on standard error otherwise.
int takeScreenshots(const QString& dbPath, const QString& dir);

}  // namespace quorin
