#include "platform/ui/name_only_icon_provider.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStyle>

namespace quorin {

NameOnlyIconProvider::NameOnlyIconProvider() {
  // Taken now, in the user-interface thread, so icon() only hands out copies.
  QStyle* style = QApplication::style();
  computer_ = style->standardIcon(QStyle::SP_ComputerIcon);
  desktop_ = style->standardIcon(QStyle::SP_DesktopIcon);
  trash_ = style->standardIcon(QStyle::SP_TrashIcon);
  network_ = style->standardIcon(QStyle::SP_DriveNetIcon);
  drive_ = style->standardIcon(QStyle::SP_DriveHDIcon);
  folder_ = style->standardIcon(QStyle::SP_DirIcon);
  file_ = style->standardIcon(QStyle::SP_FileIcon);
}

QIcon NameOnlyIconProvider::icon(IconType type) const {
  switch (type) {
    case Computer: return computer_;
    case Desktop: return desktop_;
    case Trashcan: return trash_;
    case Network: return network_;
    case Drive: return drive_;
    case Folder: return folder_;
    case File: return file_;
  }
  return file_;
}

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
  if (info.isRoot()) return drive_;
  return info.isDir() ? folder_ : file_;
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
  if (info.isDir()) return QStringLiteral("文件夹");
  // By name only: mimeTypesForFileName never opens the file.
  static const QMimeDatabase mimeTypes;
  const QList<QMimeType> byName = mimeTypes.mimeTypesForFileName(info.fileName());
  if (!byName.isEmpty() && !byName.first().comment().isEmpty()) return byName.first().comment();
  const QString ending = info.suffix();
  return ending.isEmpty() ? QStringLiteral("文件") : ending.toUpper() + QStringLiteral(" 文件");
}

NameOnlyIconProvider* NameOnlyIconProvider::shared() {
  // Never deleted: models anywhere in the program may keep a pointer to it until the end.
  static NameOnlyIconProvider* const provider = new NameOnlyIconProvider;
  return provider;
}

}  // namespace quorin
