#pragma once
// Ttype09, the document list (form types 9, 15 and 17): the header rows of a document form in
// a date range, narrowed by status, with a quick search by code; it opens them in the
// document template of its type (5, 8 or 16), and new documents with 新单. The document
// windows it opened step through its rows and ask it to read again after a save.
//
// A list form without a detail table of its own lists the documents of the form its
// dataformid names first and opens them in that form.
//
// The window lives in two files: ttype09.cpp (building: Init, the controls, the statements)
// and ttype09_events.cpp (filters, quick search, query, refresh, opening documents).
#include "documents/doc_list_link.h"
#include "engine/user_port.h"
#include "platform/db/db_error.h"
#include "templates/common/template_frame.h"

#include <QDate>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace quorin {

class ClientDataset;
class DataGrid;
class Query;
class QueryPanel;

class Ttype09 : public TemplateFrame, public DocListLink {
  Q_OBJECT
 public:
  explicit Ttype09(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype09() override;

  void Init();

  // ----- members -----
  int docformtype = 5;   // 5, 8 or 16 for list types 9, 15 and 17
  int docformid = 0;     // the form the documents are opened in
  QString listsql;       // "select * from " + hdtable + " where formid in (...)"
  int predocstatus = 0;
  int postdocstatus = 0;

  // ----- data and controls -----
  Query* data_gfield;
  ClientDataset* client_hdtable;
  DataGrid* dbg1;
  QueryPanel* Panelquery;
  QLineEdit* datebegin;
  QLineEdit* dateend;
  QLineEdit* fastdoccode;
  QCheckBox* CK_showunpost;
  QRadioButton* RB_current;
  QRadioButton* RB_unpost;
  QRadioButton* RB_posted;
  QRadioButton* RB_last;
  QRadioButton* RB_left;
  QRadioButton* RB_all;
  QAction* BT_newdoc;
  QLabel* l_recordcount;

  // ----- handlers -----
  void BT_newdocClick();
  void dbg1DblClick();
  void RB_currentClick();
  void RB_unpostClick();
  void RB_postedClick();
  void RB_lastClick();
  void RB_leftClick();
  void RB_allClick();
  void fastdoccodeKeyDown();  // Enter in the quick-search box
  void BT_findClick() override;
  void refreshData() override;
  void hdtable1AfterScroll();
  // The ellipsis of a look-up column: its look-up form opens, without 返回.
  void dbg1EditButtonClick(int column);
  void linkClick(RecordSet& linkRows) override;
  void FormClose() override;

  // ----- printing -----
  // Below the list's own layouts: "-以下是批量打印-" (no action) and one entry per layout of
  // the document form, each printing every listed document (batchPrintClick).
  void buildBatchPrintMenu();
  void batchPrintClick(const QString& reportname);
  QAction* N_batchtitle = nullptr;
  PrintRequest printRequest() override;

  // The client filter text of a status choice (the radio buttons, in order 0..5).
  QString statusFilter(int choice) const;
  // The statement of the date range and unconfirmed switch; empty (the user told) when a
  // typed date is not a date.
  QString rangeStatement();

  // ----- DocListLink -----
  QString stepDocument(int delta) override;
  void documentChanged(const QString& doccode) override;
  void bringToFront() override;
  QString listStatement() const override;
  QString listOrder() const override;

 private:
  void buildControls();
  void applyStatus(int choice);
  void openWithStatement(const QString& sql);
  void openDocument(const QString& doccode);
  bool readDate(QLineEdit* edit, QDate& out);
  int statusChoice_ = 0;
};

}  // namespace quorin
