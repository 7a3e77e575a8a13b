#include "app/qt_user_port.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace quorin {

QString QtUserPort::boxTitle() { return QStringLiteral("Quorin进销存"); }

QWidget* QtUserPort::owner() { return QApplication::activeWindow(); }

void QtUserPort::message(const QString& text) {
  QMessageBox::information(owner(), boxTitle(), text);
}

void QtUserPort::warning(const QString& text, const QString& title) {
  QMessageBox::warning(owner(), title.isEmpty() ? boxTitle() : title, text);
}

void QtUserPort::error(const QString& text) {
  QMessageBox::critical(owner(), boxTitle(), text);
}

bool QtUserPort::question(const QString& text) {
  return QMessageBox::question(owner(), boxTitle(), text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

QString QtUserPort::chooseSaveFile(const QString& caption, const QString& filter,
                                   const QString& suggested) {
  return QFileDialog::getSaveFileName(owner(), caption, suggested, filter);
}

QString QtUserPort::chooseOpenFile(const QString& caption, const QString& filter) {
  return QFileDialog::getOpenFileName(owner(), caption, QString(), filter);
}

void QtUserPort::openWithSystem(const QString& path) {
  // Only existing local files are handed to the desktop: never a URL or a command.
  const QFileInfo info(path);
  if (!info.isFile()) {
    error(QStringLiteral("文件不存在：") + path);
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

}  // namespace quorin
