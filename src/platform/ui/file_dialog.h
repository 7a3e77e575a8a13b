#pragma once
// The program's file dialogs, made in one place because SQLite's locks on the database file
// are the process's: any descriptor of that file opened and closed by the process drops them
// (open_database_files.h). A dialog made here
//   - is Qt's own dialog, never the desktop's (GTK's chooser reads files to tell their types);
//   - lists files by name only (NameOnlyIconProvider): its folder model, its side bar and the
//     completion of the file-name box, which shares that model, never open a listed file;
//   - refuses a database file this process uses, or its -wal/-shm/-journal, and stays open.
// guardFileListings covers the file lists Qt makes for itself (the print dialog's output file
// box and its browse dialog).
#include <QFileDialog>
#include <QString>
#include <memory>

class QCoreApplication;

namespace quorin {

enum class FileDialogPurpose { Save, Open };
class ProgramFileDialog;

// suggested: the proposed file name, or a path whose folder the dialog opens in; without a
// folder the dialog opens where the last one was left (else in the working folder).
std::unique_ptr<ProgramFileDialog> makeFileDialog(QWidget* parent, FileDialogPurpose purpose,
                                                  const QString& caption, const QString& filter,
                                                  const QString& suggested = QString());

// Made by makeFileDialog only: Qt picks the desktop's dialog or its own already while the
// base is constructed, so the choice has to be made before.
class ProgramFileDialog : public QFileDialog {
  Q_OBJECT
 public:
  void accept() override;

 private:
  friend std::unique_ptr<ProgramFileDialog> makeFileDialog(QWidget*, FileDialogPurpose, const QString&,
                                                           const QString&, const QString&);
  ProgramFileDialog(QWidget* parent, FileDialogPurpose purpose, const QString& caption, const QString& filter,
                    const QString& suggested);
};

// Runs such a dialog modally: the chosen file, empty when the user cancels.
QString chooseFile(QWidget* parent, FileDialogPurpose purpose, const QString& caption, const QString& filter,
                   const QString& suggested = QString());

// Every folder model under window (file dialogs, file-name completers) lists by name only
// from now on.
void listFilesByNameOnly(QWidget* window);

// Once at start: no dialog is the desktop's, and every window gets listFilesByNameOnly when it
// is shown, before its lists are filled.
void guardFileListings(QCoreApplication& app);

}  // namespace quorin
