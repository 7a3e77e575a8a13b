#pragma once
// Icons and type names for file lists decided from the name and the kind of entry alone.
// Qt's own provider tells a file's type by reading its first bytes when the name does not
// say it (and the desktop's icon look-up may do the same); opening and closing a database
// file this process uses drops every lock SQLite holds on it (open_database_files.h). Lists
// of files in the program use this provider instead.
#include <QAbstractFileIconProvider>
#include <QIcon>

namespace quorin {

class NameOnlyIconProvider : public QAbstractFileIconProvider {
 public:
  // Made in the user-interface thread once the application object exists.
  NameOnlyIconProvider();

  QIcon icon(IconType type) const override;
  QIcon icon(const QFileInfo& info) const override;
  // "文件夹" for folders; for files the type their name's ending gives, else "<ENDING> 文件"
  // or "文件".
  QString type(const QFileInfo& info) const override;

  // The provider every file list of the program shares; it lives as long as the process.
  static NameOnlyIconProvider* shared();

 private:
  QIcon computer_, desktop_, trash_, network_, drive_, folder_, file_;
};

}  // namespace quorin
