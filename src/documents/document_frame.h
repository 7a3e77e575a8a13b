#pragma once
// What the document windows (form types 5, 8 and 16) share: one document of a form on up to
// three levels — the header row on the header panel, its lines in dbg1 (types 5 and 8) and
// the lines of a line in dbg2 (type 8) — with the document life cycle: new document, save,
// confirmation, deletion, stepping through a list, refresh, look-ups, formulas and sums, the
// header exit rule and links. Saving, confirming and deleting are the engine's routines
// (engine/document_save.h, engine/document_confirm.h); the window gathers the input and shows
// the result. A status other than predocstatus makes the document read-only.
//
// A template builds its levels and controls with the pieces below and overrides what makes
// it differ. The frame lives in three files: document_frame.cpp (building, Init, status and
// caption), document_frame_data.cpp (loading, new rows, the buttons of the life cycle,
// stepping) and document_frame_events.cpp (field changes, sums, keys, look-ups, links).
#include "documents/doc_list_link.h"
#include "engine/document_form.h"
#include "engine/user_port.h"
#include "platform/db/db_error.h"
#include "templates/common/free_text_dialog.h"
#include "templates/common/template_frame.h"

#include <QPointer>
#include <QSet>
#include <QStringList>

class QKeyEvent;
class QLabel;

namespace quorin {

class ClientDataset;
class DataGrid;
class DataSource;
class HeaderPanel;
class Query;

class DocumentFrame : public TemplateFrame {
  Q_OBJECT
 public:
  // doctype: 5, 8 or 16, the document form type the window serves.
  DocumentFrame(const FrameServices& services, int doctype, QWidget* parent = nullptr);
  ~DocumentFrame() override;

  // Builds the window and loads the document once the opener has set the form (setForm
  // carries the request: doccode, doclist, a list's statement).
  void Init();

  QString doccode;            // the document shown; "新单" for a new one
  QPointer<QObject> doclist;  // the list that opened the window (or its 清单 did), while open
  DocumentForm form;

  // ----- data, level by level; a level the type lacks stays null -----
  Query* data_gfield = nullptr;
  Query* data_sumtable = nullptr;       // the form's _sysmasterdetail row (types 5, 8)
  Query* data_detailgfield = nullptr;   // the detail form's field rows: the sub-lines (type 8)
  ClientDataset* client_hdtable = nullptr;
  ClientDataset* client_dttable = nullptr;      // the lines (types 5, 8)
  ClientDataset* client_detailtable = nullptr;  // every sub-line of the document (type 8)
  DataSource* dshd = nullptr;
  QStringList detailSumFields;  // line sums ...
  QStringList masterSumFields;  // ... into these header fields, position by position

  // ----- controls -----
  HeaderPanel* Panel3 = nullptr;
  QLabel* statusLable = nullptr;
  QLabel* Label2 = nullptr;        // 制单 / 单据确认 line
  DataGrid* dbg1 = nullptr;        // the lines
  DataGrid* dbg2 = nullptr;        // the sub-lines of the current line
  QAction* BT_adddoc = nullptr;    // 新单
  QAction* BT_postdata = nullptr;  // 确认
  QAction* BT_deldoc = nullptr;    // 删单
  QAction* bt_PREDOC = nullptr;    // 向前 (types 5, 8)
  QAction* bt_NEXTDOC = nullptr;   // 向后

  // ----- buttons -----
  void BT_adddocClick();
  void BT_saveClick() override;
  // 导入: lines from a spreadsheet into the open document, saved with it by 保存.
  void importClick() override;
  void BT_postdataClick();
  void BT_deldocClick();
  void BT_findClick() override;  // 清单
  void bt_PREDOCClick();
  void bt_NEXTDOCClick();
  void refreshData() override;   // F5: unsaved changes go
  void linkClick(RecordSet& linkRows) override;
  void FormClose() override;
  PrintRequest printRequest() override;

  // ----- dataset and field events -----
  void client_hdtableAfterInsert();
  void client_dttableAfterInsert();
  void client_hdtableAfterScroll();
  void dtTableAfterScroll();
  void client_HDChange(const QString& fieldid);
  void client_DTChange(const QString& fieldid);
  void HDpop(const QString& fieldid);
  void HDKeyDown(const QString& fieldid);
  // A header edit or look-up the user typed into lost the keyboard: its dependent fields go.
  void HDExit(const QString& fieldid);

  // The status of the shown document as the label shows it ("未确认" ...).
  QString statusText() const;
  // A document list open for this window, or null.
  DocListLink* listLink() const;
  // The list the 清单 button opened: the window steps through it from now on.
  virtual void adoptList(QObject* list);
  // The window's button on the open-window list: formname + "--" + doccode.
  QString listButtonCaption() const;
  // What stepping to another document asks while there are unsaved changes.
  static QString stepQuestion();

 protected:
  // ----- building, in the order a template's constructor calls them -----
  // The lines level (types 5, 8): its dataset, the sums row.
  void addLinesLevel();
  // 清单 renamed, 新单 / 确认 / 删单 and, with steps, 向前 / 向后 on the tool bar.
  void addDocumentButtons(bool confirmFirst, bool steps);
  void addStatusRow();  // the status label on the left, the 制单 / 单据确认 line on the right
  void addHeaderPanel(int stretch);
  // dbg1 over the lines, filling the body.
  void addLinesGrid();
  // Wires a lines grid of the given level: keys, ellipsis button, refused operations.
  void wireGrid(DataGrid* grid, int level);

  // ----- what a template adds to Init -----
  // The field rows' statement.
  virtual QString fieldQuery() const;
  // The field rows of the three-level and header-only documents: fieldname2 falls back to the
  // field id, gridlength2 to 100; order: what follows "order by".
  static QString namedFieldQuery(int formid, const QString& order);
  // The buttons' visibility once the form's flags are applied.
  virtual void initButtons();
  // Reads what the template needs of the form besides gfield (sums, checks, detail form).
  virtual void readFormExtras();
  // The grids' columns, after the document is loaded.
  virtual void buildGrids();
  // The sub-lines level's statement and filter (type 8).
  virtual void openSubLines() {}
  virtual void followLine() {}
  // 新单 keeps nothing of the document left; type 5 keeps its lines as the new one's.
  virtual void carryIntoNewDocument() {}
  // 删单 of a document never saved.
  virtual void dropNewDocument();
  // Whether the dependent fields are cleared before a look-up (emptyrefdata); all levels,
  // whichever way it was asked for, unless a template says otherwise.
  virtual bool clearsBeforeLookUp(int level, bool fromButton) const { return true; }
  // The next document when stepping: the list's row delta away; empty: no step.
  virtual QString steppedCode(int delta);
  // The lines level's grid operations follow the buttons and the status.
  void applyGridOperations(bool entry);

  void loadDocument(const QString& code);
  // The rows of a level that belong to doccode, in docitem order where there is one.
  void openLevel(ClientDataset* rows, const QString& table);
  void showdocstatus();
  void showStatusLine();  // 制单 and 单据确认, with their dates, from the header row
  void setCaption();      // "formid_formname doccode", and the open-window button
  void tellList();        // the opening list shows the document's new state
  qint64 loadedCt() const;  // the header's change counter as loaded; 0 without one
  void lookUp(const QString& fieldid, int level, bool fromButton);
  bool gridKeyDown(QKeyEvent* event, int level);
  // The header field named at the sum's position gets the lines' sum of fieldid.
  void copyDetailSum(const QString& fieldid);
  // The field of target named at fieldid's position in into (from names the rows' fields)
  // gets the rows' sum of fieldid, target put into edit for it. True when it changed.
  static bool copySum(RecordSet& rows, RecordSet& target, const QStringList& from, const QStringList& into,
                      const QString& fieldid);
  // Asks "是否取消单据" under its title; true for yes.
  bool askCancel();
  // Runs work with loaded false: values set meanwhile run no formula.
  template <typename Work>
  void quietly(Work work) {
    const bool was = loaded;
    loaded = false;
    work();
    loaded = was;
  }

  const int doctype_;
  bool headerRowid_ = false;        // a new header row gets a row id (type 5)
  bool confirmNeedsEditing_ = true;  // 确认 and 删单 need an editable form (types 5, 8)
  bool formatapplied = false;       // a user grid format was applied to dbg1
  QSet<QString> hdCalc_, dtCalc_;   // lower-case fields that start formulas or sums
  FreeTextDialogs freeText_;

 private:
  void watchFieldChanges();
  void step(int delta);
  bool saveLevels(bool forConfirmation);
  void showSaved();
};

// The gfield rows' fields with calcuField 1 and the headflag, lower-case.
QSet<QString> calculatedFields(RecordSet& gfield, int headflag);

}  // namespace quorin
