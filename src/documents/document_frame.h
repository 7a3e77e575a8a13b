#pragma once
// What the document windows (form types 5, 8 and 16) share: the document shown and the list
// that opened it, the form's settings, the header dataset on its panel, the status label with
// the 制单 / 单据确认 line, the document buttons, and the small routines around them.
#include "documents/doc_list_link.h"
#include "engine/document_form.h"
#include "engine/user_port.h"
#include "platform/db/db_error.h"
#include "templates/common/template_frame.h"

#include <QPointer>

class QLabel;

namespace quorin {

class ClientDataset;
class DataSource;
class HeaderPanel;
class Query;

class DocumentFrame : public TemplateFrame {
  Q_OBJECT
 public:
  explicit DocumentFrame(const FrameServices& services, QWidget* parent = nullptr);
  ~DocumentFrame() override;

  QString doccode;            // the document shown; "新单" for a new one
  QPointer<QObject> doclist;  // the list that opened the window, while it is open
  DocumentForm form;

  Query* data_gfield = nullptr;
  ClientDataset* client_hdtable = nullptr;
  DataSource* dshd = nullptr;

  HeaderPanel* Panel3 = nullptr;
  QLabel* statusLable = nullptr;
  QLabel* Label2 = nullptr;        // 制单 / 单据确认 line
  QAction* BT_adddoc = nullptr;    // 新单
  QAction* BT_postdata = nullptr;  // 确认
  QAction* BT_deldoc = nullptr;    // 删单

  // The status of the shown document as the label shows it ("未确认" ...).
  QString statusText() const;
  // A document list open for this window, or null.
  DocListLink* listLink() const;

 protected:
  // A tool button named for the tests and the permissions.
  QAction* addToolAction(const QString& caption, const char* name);
  // The row with the status label on the left and the 制单 / 单据确认 line on the right.
  void addStatusRow();
  // 制单 and 单据确认, with their dates, from the header row.
  void showStatusLine();
  void setCaption();  // "formid_formname doccode"
  void tellList();    // the opening list shows the document's new state
  // 清单: the list that opened the window in front, or a new list of the given form type.
  void showList(int listFormType);
  qint64 loadedCt() const;  // the header's change counter as loaded; 0 without one
  // 确认 once the window has saved the document as its first step (that save counted the new
  // version and wrote no "修改" row): posting checks, the question, the posting group. True
  // when the document is confirmed.
  bool confirmSaved();

};

}  // namespace quorin
