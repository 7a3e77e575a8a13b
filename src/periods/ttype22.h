#pragma once
// Ttype22, the parameter function: one row of parameters laid out like a header panel and
// the button 执行(F2), which runs the operation of the window's form: 75 opens the period
// named by the parameter periodid, 77 runs its period end (after a copy of the database into
// "backups" beside it, engine/period_backup.h), both in the name of the
// parameter user. A link may fill the parameters and, with link mode 1, run the operation
// at once without showing the window. After running, the window tells the user
// formname + " 执行完毕" and closes; it re-reads the window the link came from when the link
// asks for it. An operation that was refused or failed is reported as formname + " 未执行",
// and the window stays open (a link mode 1 run shows it).
//
// The parameter row lives only in memory. Look-up parameters open no look-up window here:
// their values are typed or handed over by the link.
#include "templates/common/template_frame.h"

class QAction;

namespace quorin {

class DataSource;
class HeaderPanel;
class Query;
class RecordSet;

class Ttype22 : public TemplateFrame {
  Q_OBJECT
 public:
  static constexpr int kExecuteAction = 2222;  // F2

  explicit Ttype22(const FrameServices& services, QWidget* parent = nullptr);
  ~Ttype22() override;

  // Builds the window; with link mode 1 runs the operation and closes instead of showing
  // itself (false then).
  bool Init();

  // 执行(F2): runs the operation, re-reads the originating window, tells the user and closes.
  // A database error goes to the error box and the window stays open.
  void returnClick();
  void client_hdtableAfterInsert();
  void Action1Execute(int tag) override;

  // ----- data and controls -----
  Query* data_gfield;
  RecordSet* client_hdtable;  // the parameter row
  DataSource* dshd;
  HeaderPanel* Panel3;
  QAction* BT_execute;        // 执行(F2)

 private:
  void buildParameters();
  // returnClick's work; true when it ran to the end and the window closed.
  bool execute();
  void refreshOrigin();
  QString parameter(const QString& fieldid) const;
};

}  // namespace quorin
