/*
 * Carries out the user port's messages, questions and file dialogs as modal boxes owned by the
 * currently active window. Boxes use the program's caption as their title when none is given.
 */
#include "app/qt_user_port.h"

#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace quorin {

QString QtUserPort::boxTitle() { return QStringLiteral("Quorin进销存"); }

// activeWindow() returns nullptr when none of the program's windows is active.
QWidget* QtUserPort::owner() { return QApplication::activeWindow(); }

void QtUserPort::message(const QString& text) {
  makeMessageBox(owner(), QMessageBox::Information, boxTitle(), text)->exec();
}

void QtUserPort::warning(const QString& text, const QString& title) {
  makeMessageBox(owner(), QMessageBox::Warning, title.isEmpty() ? boxTitle() : title, text)->exec();
}

void QtUserPort::error(const QString& text) {
  makeMessageBox(owner(), QMessageBox::Critical, boxTitle(), text)->exec();
}

bool QtUserPort::question(const QString& text) { return question(text, QString()); }

bool QtUserPort::question(const QString& text, const QString& title) {
  // Returns true only when the user picks Yes; No is the default button.
  return makeMessageBox(owner(), QMessageBox::Question, title.isEmpty() ? boxTitle() : title, text,
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
             ->exec() == QMessageBox::Yes;
}

QString QtUserPort::chooseSaveFile(const QString& caption, const QString& filter,
                                   const QString& suggested) {
  return chooseFile(owner(), FileDialogPurpose::Save, caption, filter, suggested);
}

QString QtUserPort::chooseOpenFile(const QString& caption, const QString& filter) {
  return chooseFile(owner(), FileDialogPurpose::Open, caption, filter);
}

void QtUserPort::openWithSystem(const QString& path) {
  // Only existing local files are handed to the desktop: never a URL or a command.
  const QFileInfo info(path);
  // isFile() is false both for a missing path and for a directory, and both get the error message.
  if (!info.isFile()) {
    error(QStringLiteral("文件不存在：") + path);
    return;
  }
  // The absolute path makes a relative path resolve against the current directory before it is
  // handed to the desktop.
  QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

}  // namespace quorin
