// Ttype18: running the computations (打开, 查询), showing the result, 返回, links and closing.
#include "periods/ttype18.h"

#include "engine/engine_context.h"
#include "engine/link_follower.h"
#include "periods/progress_dialog.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/record_set.h"
#include "platform/ui/data_grid.h"
#include "templates/common/query_panel.h"
#include "templates/common/return_click.h"

#include <QAction>

namespace quorin {

// Dropping the previous table runs inside its own guard. If it fails, the error is shown and the
// computation still runs.
void Ttype18::BT_openClick() {
  guarded([&] {
    // The table of the last 打开 goes first.
    if (!resultTable_.isEmpty()) {
      dtTable->close();
      dropWorkTable(engine(), resultTable_);
      madeTables_.removeAll(resultTable_);
      resultTable_.clear();
    }
    if (client_hdtable->isEditing()) client_hdtable->post();
  });
  run(QString(), true);
}

bool Ttype18::run(const QString& condition, bool remember) {
  // The row is posted again here because 查询 reaches run without going through BT_openClick.
  return guarded([&] {
    if (client_hdtable->isEditing()) client_hdtable->post();
    QString table;
    {
      // The scope ends the dialog before the result is read, so the dialog has gone when the rows
      // appear.
      ProgressDialog progress(this, windowTitle());
      if (formid == 8009) table = F8009(engine(), parameters(), condition, &progress);
      else if (formid == 8010) table = F8010(engine(), parameters(), &progress);
      else throw DbError(QStringLiteral("窗体 %1 没有函数，无法打开").arg(formid));
    }
    // An empty name means no table was made, so there is nothing to record or show.
    if (table.isEmpty()) return;  // the dates were refused; the user has been told
    // Every table is recorded, including the unremembered ones from 查询, so FormClose can drop them
    // all.
    madeTables_ << table;
    if (remember) resultTable_ = table;
    showResult(table);
  });
}

void Ttype18::showResult(const QString& table) {
  dtTable->close();
  dtTable->setSql(QStringLiteral("select * from ") + table);
  dtTable->open();
  if (!dtTable->isEmpty()) dtTable->first();
  dtTableAfterScroll();
}

void Ttype18::BT_findClick() { Panelquery->BT_findClick(); }

bool Ttype18::returnPicked() {
  return guarded([&] {
    // A pending edit of the result row is posted before the row is copied to the caller. Nothing
    // is copied if the caller has gone.
    if (dtTable->isEditing()) dtTable->post();
    if (caller_)
      returnClick(*dtTable, caller_.data(), *dbg1, request.fklist, request.seeklist, callerGfield_.data(),
                  frombutton, callerGrid_.data());
  });
}

void Ttype18::BT_returnClick() {
  // A double-click reaches here too, so the hidden button is checked again. The window closes only
  // if the return succeeded.
  if (!BT_return->isVisible()) return;
  if (returnPicked()) close();
}

void Ttype18::dbg1DblClick() {
  if (BT_return->isVisible()) BT_returnClick();
}

void Ttype18::linkClick(RecordSet& linkRows) {
  LinkOrigin origin;
  origin.formid = formid;
  origin.editable = editable;
  origin.header = dtTable;
  origin.headerData = dtTable;
  origin.grid = dbg1;
  origin.returnSource = 1;
  guarded([&] { quorin::linkClick(engine(), linkRows, origin); });
}

void Ttype18::FormClose() {
  dtTable->close();
  client_hdtable->close();
  // Work tables would otherwise pile up in the database file.
  for (const QString& table : madeTables_) {
    // Each table is dropped in its own try block, so one failure does not stop the others from
    // being dropped.
    try {
      dropWorkTable(engine(), table);
    } catch (const DbError&) {
      // Another user's lock: the table stays, harmless; closing goes on.
    }
  }
  madeTables_.clear();
  resultTable_.clear();
}

}  // namespace quorin
