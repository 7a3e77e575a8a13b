#pragma once
// Ttype24, the file store: one document file per form kept in the database (table sysfile).
// A user imports a file from disk (导入文件), adds a remark and saves; later anyone opens the
// stored file (打开文件): it is written under the folder "file" the frame's services name (beside
// the database file, or in the user's data folder for a server database) and handed to the
// program the desktop associates with its type. A link with link mode 1 opens the
// file at once and leaves no window behind.
//
// The stored name comes from the database: only a plain file name is written, through a
// temporary file renamed into place, so a name can neither leave the folder nor leave a
// half-written copy behind.
#include "platform/db/db_error.h"
#include "engine/user_port.h"
#include "templates/common/template_frame.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorin {

class ClientDataset;
class DataSource;
class DbEdit;

class Ttype24 : public TemplateFrame {
  Q_OBJECT
 public:
  explicit Ttype24(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype24() override;

  // Builds the window on the form's stored file (or a new row); with link mode 1 opens the
  // file and closes instead. False when the window closed itself.
  bool Init();

  // The largest file imported.
  static constexpr qint64 kMaxFileSize = 100LL * 1024 * 1024;

  // ----- members -----
  QString importedPath;  // the file chosen for import in this window; empty until then
  // Where stored files are written: the services' file folder unless set.
  QString fileFolder;

  // ----- data and controls -----
  ClientDataset* client_hdtable;  // the form's sysfile rows
  DataSource* dshd;
  QLineEdit* Edit1;      // 本地文件：
  QPushButton* Button1;  // 导入文件
  QLabel* LabelFile;     // 当前文件：
  DbEdit* DBEdit2;       // 备注：
  QAction* BT_open;      // 打开文件

  // ----- handlers -----
  void Button1Click();
  // The chosen file is read whole into the current row; false (after telling why) when it
  // cannot be.
  bool OpenDialog1CanClose(const QString& path);
  void BT_saveClick() override;
  void BT_openClick();
  void client_hdtableAfterInsert();

  // The texts the window shows.
  static QString unreadableText(const QString& path, const QString& reason);
  static QString tooLargeText(const QString& path);
  static QString badNameText(const QString& name);
  static QString folderText(const QString& folder);

  // Only what the user did counts: the blank row a form without a file opens on does not.
  bool hasUnsavedChanges() const override;

 protected:
  void FormClose() override;

 private:
  void buildControls();
  void showCurrentFile();
  QString storedName() const;
  QByteArray storedBytes() const;
  bool touched_ = false;  // a file imported or a remark typed since the last save
};

}  // namespace quorin
