/*
 * Turns each FrameIcon into an icon. nameOf pairs it with a theme icon name and a style pixmap.
 * frameIcon first gathers Adwaita legacy PNGs at 16, 24 and 32 pixels from a list of search roots,
 * computed once. When none are found, it falls back to the application style's standard icon.
 */
#include "templates/common/frame_icons.h"

#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStyle>

namespace quorin {

namespace {

// The theme file name to look for, and the style pixmap used when no file exists.
struct IconName {
  const char* themeName;
  QStyle::StandardPixmap fallback;
};

IconName nameOf(FrameIcon icon) {
  switch (icon) {
    case FrameIcon::Exit: return {"application-exit", QStyle::SP_DialogCloseButton};
    case FrameIcon::Add: return {"list-add", QStyle::SP_FileDialogNewFolder};
    case FrameIcon::Delete: return {"edit-delete", QStyle::SP_TrashIcon};
    case FrameIcon::Find: return {"edit-find", QStyle::SP_FileDialogContentsView};
    case FrameIcon::Save: return {"document-save", QStyle::SP_DialogSaveButton};
    case FrameIcon::Cancel: return {"edit-undo", QStyle::SP_DialogCancelButton};
    case FrameIcon::Print: return {"document-print", QStyle::SP_ComputerIcon};
    case FrameIcon::Link: return {"insert-link", QStyle::SP_FileLinkIcon};
    case FrameIcon::Return: return {"go-previous", QStyle::SP_ArrowBack};
    case FrameIcon::Refresh: return {"view-refresh", QStyle::SP_BrowserReload};
    case FrameIcon::First: return {"go-first", QStyle::SP_MediaSkipBackward};
    case FrameIcon::Prior: return {"go-previous", QStyle::SP_MediaSeekBackward};
    case FrameIcon::Next: return {"go-next", QStyle::SP_MediaSeekForward};
    case FrameIcon::Last: return {"go-last", QStyle::SP_MediaSkipForward};
  }
  // Reached only by a value outside the listed enumerators.
  return {"", QStyle::SP_CustomBase};
}

// The Adwaita theme's bitmaps, read straight from its folders so that the program does not
// depend on (or change) the desktop's chosen icon theme.
QStringList iconRoots() {
  // The platform's theme paths, and the system's data folders for platforms without any
  // (the offscreen one knows only the resources).
  QStringList roots = QIcon::themeSearchPaths();
  // Every "icons" folder under the generic data locations, in the order QStandardPaths gives them.
  roots << QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                     QStandardPaths::LocateDirectory);
  // removeDuplicates keeps the first occurrence, so earlier roots keep their precedence.
  roots << QStringLiteral("/usr/share/icons");
  roots.removeDuplicates();
  return roots;
}

QIcon adwaitaIcon(const char* name) {
  QIcon icon;
  // Static, so the roots are gathered on the first call only. Later changes to the theme search
  // paths are not seen.
  static const QStringList roots = iconRoots();
  for (const QString& root : roots) {
    // All found sizes go into one QIcon, so Qt can choose the nearest size when painting.
    for (const char* size : {"16x16", "24x24", "32x32"}) {
      const QString file = QStringLiteral("%1/Adwaita/%2/legacy/%3.png")
                               .arg(root, QLatin1String(size), QLatin1String(name));
      if (QFileInfo::exists(file)) icon.addFile(file);
    }
    // The first root with any file wins; sizes from different roots are never mixed.
    if (!icon.isNull()) break;
  }
  return icon;
}

}  // namespace

QIcon frameIcon(FrameIcon which) {
  const IconName name = nameOf(which);
  QIcon icon = adwaitaIcon(name.themeName);
  if (icon.isNull()) icon = QApplication::style()->standardIcon(name.fallback);
  return icon;
}

}  // namespace quorin
