/*
 * Keeps one sysfile row per form and moves a file between disk and that row. Init opens the form's
 * rows and, unless exactly one is found, appends and posts a blank row whose formid the
 * afterInsert handler fills. Importing (Button1Click, then OpenDialog1CanClose) reads a chosen
 * file whole into filevalue and posts it without writing to the database; BT_saveClick sets
 * filename from importedPath, applies the row and reopens after a first insert. BT_openClick
 * writes the stored bytes under fileFolder and hands that path to the desktop. touched_ is set by
 * field changes once loaded is true and feeds hasUnsavedChanges.
 */
#include "templates/type24/ttype24.h"

#include "engine/database_file_refusal.h"
#include "engine/engine_context.h"
#include "engine/shell_port.h"
#include "engine/stored_file_name.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/ui/bound_edits.h"
#include "platform/ui/data_source.h"
#include "templates/common/frame_icons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QToolBar>

namespace quorin {

namespace {
const QString kCaption = QStringLiteral("文件查询");
}  // namespace

Ttype24::Ttype24(const FrameServices& services, QWidget* parent) : TemplateFrame(services, parent) {
  setObjectName(QStringLiteral("Ttype24"));
  client_hdtable = new ClientDataset(engine().connection(), this);
  dshd = new DataSource(client_hdtable, this);
  fileFolder = services.fileFolder;
  buildControls();
  watchChanges(client_hdtable);
}

Ttype24::~Ttype24() = default;

void Ttype24::buildControls() {
  BT_open = new QAction(frameIcon(FrameIcon::Find), QStringLiteral("打开文件"), this);
  BT_open->setObjectName(QStringLiteral("BT_open"));
  // Inserted before the print action, so 打开文件 sits just left of it in the toolbar.
  ToolBar1->insertAction(BT_print, BT_open);
  connect(BT_open, &QAction::triggered, this, [this] { guarded([&] { BT_openClick(); }); });

  auto* panel = new QWidget(body());
  panel->setObjectName(QStringLiteral("Panel3"));
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(16, 16, 16, 16);
  grid->setVerticalSpacing(12);
  grid->addWidget(new QLabel(QStringLiteral("本地文件："), panel), 0, 0);
  Edit1 = new QLineEdit(panel);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setReadOnly(true);
  grid->addWidget(Edit1, 0, 1);
  Button1 = new QPushButton(QStringLiteral("导入文件"), panel);
  Button1->setObjectName(QStringLiteral("Button1"));
  grid->addWidget(Button1, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("当前文件："), panel), 1, 0);
  LabelFile = new QLabel(panel);
  LabelFile->setObjectName(QStringLiteral("LabelFile"));
  grid->addWidget(LabelFile, 1, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("备注："), panel), 2, 0);
  DBEdit2 = new DbEdit(panel);
  DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
  DBEdit2->setDataSource(dshd);
  DBEdit2->setDataField(QStringLiteral("memo"));
  grid->addWidget(DBEdit2, 2, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(3, 1);
  bodyLayout->addWidget(panel, 1);

  connect(Button1, &QPushButton::clicked, this, [this] { guarded([&] { Button1Click(); }); });
  // Only counted once loaded is true: the formid and blank row that Init writes earlier never mark
  // the window as changed.
  connect(client_hdtable, &RecordSet::fieldChanged, this, [this] {
    if (loaded) touched_ = true;
  });
  connect(client_hdtable, &RecordSet::afterInsert, this, [this] { client_hdtableAfterInsert(); });
  // Each open, post, cancel or scroll refreshes the label, so it follows the current row's
  // filename.
  for (auto signal : {&RecordSet::afterOpen, &RecordSet::afterPost, &RecordSet::afterCancel, &RecordSet::afterScroll})
    connect(client_hdtable, signal, this, [this] { showCurrentFile(); });
}

bool Ttype24::Init() {
  placeAtOpeningSize();
  setWindowTitle(kCaption);
  // Of the frame's buttons only save stays visible; 打开文件 is this window's own action.
  for (QAction* b : {BT_ADD, BT_Del, BT_find, BT_cancel, BT_print, BT_link, BT_return}) b->setVisible(false);
  BT_save->setVisible(true);

  client_hdtable->close();
  // formid is a number, so it is appended unquoted.
  client_hdtable->setSql(QStringLiteral("select formid,filename,filevalue,autoid,memo from sysfile where formid=") +
                         QString::number(formid));
  client_hdtable->setUpdateTable(QStringLiteral("sysfile"));
  client_hdtable->setKeyFields(QStringLiteral("autoid"));
  client_hdtable->open();
  client_hdtable->first();
  // A form with no stored file starts on a blank row; its autoid stays null until the first save.
  if (client_hdtable->recordCount() != 1) {
    client_hdtable->append();
    client_hdtable->post();
  }

  // Runs before loaded is set, so nothing counts as touched; false tells the caller the window has
  // closed itself.
  if (request.linkmode == 1) {
    BT_openClick();
    close();
    return false;
  }
  // The shell is optional; without one the window is simply not registered.
  if (services().shell != nullptr) services().shell->addOpenWindow(this, kCaption);
  loaded = true;
  showCurrentFile();
  show();
  emit initFinished();
  return true;
}

void Ttype24::client_hdtableAfterInsert() {
  client_hdtable->fieldByName(QStringLiteral("formid")).setValue(formid);
}

QString Ttype24::storedName() const {
  RecordSet& rs = *client_hdtable;
  // An empty name, as with no row or no filename column, leaves the label blank and makes
  // BT_openClick do nothing.
  if (!rs.active() || rs.isEmpty()) return {};
  const int col = rs.fieldIndex(QStringLiteral("filename"));
  return col < 0 ? QString() : rs.text(rs.currentRow(), col);
}

QByteArray Ttype24::storedBytes() const {
  RecordSet& rs = *client_hdtable;
  if (!rs.active() || rs.isEmpty()) return {};
  const int col = rs.fieldIndex(QStringLiteral("filevalue"));
  if (col < 0) return {};
  // The bytes as stored, never read as text.
  const Cell& c = rs.cell(rs.currentRow(), col);
  // A text cell is copied by its length, not up to a terminator, so zero bytes inside the file
  // survive; any other cell kind yields no bytes.
  return c.kind == Cell::Text ? QByteArray(c.s, qsizetype(c.len)) : QByteArray();
}

void Ttype24::showCurrentFile() { LabelFile->setText(storedName()); }

QString Ttype24::unreadableText(const QString& path, const QString& reason) {
  return QStringLiteral("不能读取文件 %1：%2").arg(path, reason);
}

QString Ttype24::tooLargeText(const QString& path) {
  return QStringLiteral("文件 %1 超过 100 MB，不能导入").arg(path);
}

QString Ttype24::badNameText(const QString& name) {
  return QStringLiteral("文件名不合法，不能打开：%1").arg(name);
}

QString Ttype24::folderText(const QString& folder) {
  return QStringLiteral("不能建立存放文件的文件夹：%1").arg(QDir::toNativeSeparators(folder));
}

void Ttype24::Button1Click() {
  // An empty path is a cancelled dialog.
  const QString path = port().chooseOpenFile(QStringLiteral("导入文件"), QStringLiteral("所有文件 (*)"));
  if (path.isEmpty()) return;
  OpenDialog1CanClose(path);
}

bool Ttype24::OpenDialog1CanClose(const QString& path) {
  if (refuseDatabaseFile(port(), path)) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    port().error(unreadableText(path, file.errorString()));
    return false;
  }
  // Checked before reading: a file of exactly 104857600 bytes is still accepted.
  if (file.size() > kMaxFileSize) {
    port().error(tooLargeText(path));
    return false;
  }
  const QByteArray bytes = file.readAll();
  // A read error or a short read rejects the file, so a truncated copy never reaches the row.
  if (file.error() != QFileDevice::NoError || bytes.size() != file.size()) {
    port().error(unreadableText(path, file.errorString()));
    return false;
  }
  Edit1->setText(path);
  // Kept for the save, which stores only its file name part.
  importedPath = path;
  RecordSet& rs = *client_hdtable;
  if (!rs.isEditing()) rs.edit();
  rs.fieldByName(QStringLiteral("filevalue")).setValue(bytes);
  // Posted into the row in memory only; BT_saveClick writes it to the database.
  rs.post();
  return true;
}

void Ttype24::BT_saveClick() {
  ClientDataset& rs = *client_hdtable;
  if (!rs.active() || rs.isEmpty()) return;
  // Taken before the post and apply: a null autoid means the row has never been written.
  const bool inserting = rs.fieldByName(QStringLiteral("autoid")).isNull();
  try {
    if (!importedPath.isEmpty()) {
      if (!rs.isEditing()) rs.edit();
      // For example an import of C:/docs/plan.pdf stores plan.pdf.
      rs.fieldByName(QStringLiteral("filename")).setValue(QFileInfo(importedPath).fileName());
    }
    if (rs.isEditing()) rs.post();
    const ClientDataset::ApplyResult result = rs.applyUpdates();
    // The first refused row's reason becomes a DbError so one catch handles every failure.
    if (!result.refused.empty()) throw DbError(result.refused.front().reason);
  } catch (const DbError&) {
    Connection& cn = engine().connection();
    // importedPath and touched_ are left as they were, so the user can save again.
    if (cn.inTransaction()) cn.rollbackTrans();
    port().message(QStringLiteral("更新失败"));
    return;
  }
  importedPath.clear();
  touched_ = false;
  if (inserting) {
    // A new row learns the id the database gave it, so the next save finds it again.
    guarded([&] {
      // Reopening reads the autoid the database assigned, so the next save updates instead of
      // inserting.
      rs.open();
      rs.last();
    });
  }
}

void Ttype24::BT_openClick() {
  const QString name = storedName();
  if (name.isEmpty()) return;
  const std::optional<QString> path = pathInFolder(fileFolder, name);
  // No path means the stored name is refused.
  if (!path) {
    port().error(badNameText(name));
    return;
  }
  if (refuseDatabaseFile(port(), *path)) return;
  // An empty folder setting fails here as well as a folder that cannot be created.
  if (fileFolder.isEmpty() || !QDir().mkpath(fileFolder)) {
    port().error(folderText(fileFolder));
    return;
  }
  const QString closeFirst = QStringLiteral("请关闭已经打开的文件以获得新的版本");
  // Written beside the old copy and renamed over it: a copy still open elsewhere, or a full
  // disk, leaves the old one as it was.
  QSaveFile out(*path);
  // Open, write and commit each can fail; without the commit the earlier copy stays in place.
  if (!out.open(QIODevice::WriteOnly) || out.write(storedBytes()) < 0 || !out.commit()) {
    port().message(closeFirst);
    return;
  }
  port().openWithSystem(*path);
}

// Both this window's own flag and the frame's check must report a change.
bool Ttype24::hasUnsavedChanges() const { return touched_ && TemplateFrame::hasUnsavedChanges(); }

void Ttype24::FormClose() { client_hdtable->close(); }

}  // namespace quorin
