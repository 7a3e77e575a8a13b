/*
 * Builds the program's Qt-drawn file dialogs and keeps their folder models on the name-only icon
 * provider. makeFileDialog turns native dialogs off for the application before the dialog exists,
 * then the constructor sets the provider, the mode and the starting file. accept() checks every
 * selected file against the open database files before closing. guardFileListings installs an
 * application-wide filter that gives each window the same provider as it is shown.
 */
#include "platform/ui/file_dialog.h"

#include "platform/db/open_database_files.h"
#include "platform/ui/message_box.h"
#include "platform/ui/name_only_icon_provider.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>

namespace quorin {
namespace {

// Sees every window just before it is shown.
class FileListingGuard : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->isWindow()) listFilesByNameOnly(widget);
    }
    // Returning false lets every event carry on to its receiver.
    return false;
  }
};

}  // namespace

ProgramFileDialog::ProgramFileDialog(QWidget* parent, FileDialogPurpose purpose, const QString& caption,
                                     const QString& filter, const QString& suggested)
    : QFileDialog(parent, caption) {
  // Before the first folder is read into the model (the reading happens in the event loop).
  setIconProvider(NameOnlyIconProvider::shared());
  setOption(QFileDialog::DontUseNativeDialog);
  if (purpose == FileDialogPurpose::Save) {
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
  } else {
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
  }
  if (!filter.isEmpty()) setNameFilter(filter);
  if (!suggested.isEmpty()) {
    const QFileInfo proposed(suggested);
    // Only a suggestion with a path separator moves the dialog; a bare name is just preselected.
    if (suggested.contains(u'/') || suggested.contains(u'\\')) setDirectory(proposed.absolutePath());
    selectFile(proposed.fileName());
  }
}

void ProgramFileDialog::accept() {
  for (const QString& file : selectedFiles()) {
    if (isOpenDatabaseFile(file)) {
      makeMessageBox(this, QMessageBox::Warning, windowTitle(), openDatabaseFileRefusal(file))->exec();
      // Returning without the base accept keeps the dialog open after the warning.
      return;
    }
  }
  QFileDialog::accept();
}

std::unique_ptr<ProgramFileDialog> makeFileDialog(QWidget* parent, FileDialogPurpose purpose,
                                                  const QString& caption, const QString& filter,
                                                  const QString& suggested) {
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  return std::unique_ptr<ProgramFileDialog>(new ProgramFileDialog(parent, purpose, caption, filter, suggested));
}

QString chooseFile(QWidget* parent, FileDialogPurpose purpose, const QString& caption, const QString& filter,
                   const QString& suggested) {
  const std::unique_ptr<ProgramFileDialog> dialog = makeFileDialog(parent, purpose, caption, filter, suggested);
  if (dialog->exec() != QDialog::Accepted) return QString();
  const QStringList files = dialog->selectedFiles();
  // The first selected file is the answer, and an empty selection gives empty text.
  return files.isEmpty() ? QString() : files.first();
}

void listFilesByNameOnly(QWidget* window) {
  NameOnlyIconProvider* provider = NameOnlyIconProvider::shared();
  // Providers are set only where they differ, so repeated Show events leave the models alone.
  if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->iconProvider() != provider)
    dialog->setIconProvider(provider);
  for (QFileSystemModel* model : window->findChildren<QFileSystemModel*>()) {
    if (model->iconProvider() != provider) model->setIconProvider(provider);
  }
}

void guardFileListings(QCoreApplication& app) {
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  // The filter is a child of the application and lives as long as it does.
  app.installEventFilter(new FileListingGuard(&app));
}

}  // namespace quorin
