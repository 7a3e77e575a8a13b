#pragma once
// The query panel of the list-bearing templates (Panelquery). 查询 opens it over the list:
// conditions are built in the left grid through the field chooser, saved under a name of the
// current user for this form, and loaded again from the saved names on the right. Pressing
// 查询 again closes it and runs the conditions: the panel translates them with the engine's
// safe translation and hands the clause to the template, which re-reads its list with its base
// statement followed by the clause (reopenWithClause does that for a client dataset).
//
// While the panel is open the tool-bar buttons 增加, 删除, 保存 and 取消 are disabled; on
// closing they follow the window's canadd, candelete, cansave and cancancel again.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QPushButton;
class QSplitter;

namespace quorin {

class ClientDataset;
class DataGrid;
class EngineContext;
class TemplateFrame;

class QueryPanel : public QWidget {
  Q_OBJECT
 public:
  explicit QueryPanel(EngineContext& engine, QWidget* parent = nullptr);
  ~QueryPanel() override;

  // The form the conditions belong to. headflag goes to the field chooser: 0 offers the
  // fields of a one-table form, 1 the detail fields of a header-and-detail form.
  void setForm(int formid, int formtype, int headflag = 0);
  int formid() const { return formid_; }
  int formtype() const { return formtype_; }

  // Opens the current user's saved names for the form and an empty set of conditions.
  void openSavedQueries();

  // Takes its place in a template window: over `covered` (hidden while the panel is open),
  // in covered's layout unless the template has placed the panel itself, and in charge of
  // the frame's four editing buttons while open. Either may be null.
  void attach(TemplateFrame* frame, QWidget* covered);

  // Receives the clause of every run; the template re-reads its list with it. A database
  // error it raises is shown in the default error box.
  using RunHandler = std::function<void(const QString& clause)>;
  void setRunHandler(RunHandler handler) { runHandler_ = std::move(handler); }

  bool isOpen() const { return !isHidden(); }
  // The clause of the last run that went through ("" before any).
  const QString& lastClause() const { return lastClause_; }

  // ----- handlers -----
  void BT_findClick();      // 查询: open the panel, or close it and run the conditions
  void BT_queryaddClick();  // 增加条件
  void BT_querydelClick();  // 删除条件
  void BT_querysaveClick(); // 保存条件: the save dialog
  void dbgrightDblClick();  // loads the saved conditions of the current name
  void data_querytableAfterScroll();      // the operator list follows the row's data type
  void dbgleftColumns3EditButtonClick();  // the 字段 ellipsis: the field chooser

  // Translates the conditions and hands the clause to the run handler. False, after a
  // message and with nothing run, when the engine refuses them.
  bool runConditions();

  // ----- controls and data -----
  QSplitter* Splitter1;
  DataGrid* dbgleft;   // conditions
  DataGrid* dbgright;  // saved names
  QWidget* Panel3;     // bottom bar
  QPushButton* BT_queryadd;
  QPushButton* BT_querydel;
  QPushButton* BT_querysave;
  ClientDataset* client_querytable;
  ClientDataset* client_queryInit;

 signals:
  void conditionsRun(const QString& clause);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setEditingButtonsEnabled(bool open);
  void finishPendingEdit();

  EngineContext& engine_;
  int formid_ = 0;
  int formtype_ = 0;
  int headflag_ = 0;
  QPointer<TemplateFrame> frame_;
  QPointer<QWidget> covered_;
  RunHandler runHandler_;
  QString lastClause_;
};

// Re-reads a list client dataset from base statement + clause: the statement is checked
// first (a refused one raises DbError and leaves the list as it was), then pending changes
// are discarded, the rows read with the key flags applied again, and the first row current.
void reopenWithClause(ClientDataset& list, const QString& baseSql, const QString& clause);

}  // namespace quorin
