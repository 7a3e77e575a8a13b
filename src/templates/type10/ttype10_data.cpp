// Ttype10: the detail copy — reading it for the header's values, new rows, delete, cancel and
// save.
#include "templates/type10/ttype10.h"

#include "engine/counters.h"
#include "engine/detail_save.h"
#include "engine/engine_context.h"
#include "engine/formulas.h"
#include "engine/header_record.h"
#include "engine/initial_values.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/delete_guard.h"
#include "templates/common/header_panel.h"

#include <QAction>
#include <QLabel>

namespace quorin {

namespace {

// Field hooks stay quiet while a new row is being set up, whatever happens on the way.
class QuietHooks {
 public:
  explicit QuietHooks(bool& loaded) : loaded_(loaded), was_(loaded) { loaded_ = false; }
  ~QuietHooks() { loaded_ = was_; }
  QuietHooks(const QuietHooks&) = delete;
  QuietHooks& operator=(const QuietHooks&) = delete;

 private:
  bool& loaded_;
  bool was_;
};

}  // namespace

void Ttype10::client_HDChange(const QString&) {
  if (!loaded) return;
  if (!linkFieldsFilled(*client_hdtable, datalinkfields)) return;
  openDetail(linkedDetailSql());
}

void Ttype10::client_dttableAfterInsert() {
  QuietHooks quiet(loaded);
  RecordSet& rs = *client_dttable;
  if (hasRowid_) rs.fieldByName(QStringLiteral("rowid")).setValue(getrowid(engine()));
  applyInitialValues(rs, *data_gfield, 1, detailRowRules(*client_hdtable), engine());
}

void Ttype10::client_DTChange(const QString& fieldid) {
  if (!loaded) return;
  RecordSet& rs = *client_dttable;
  if (rs.isEmpty()) return;
  calctotal(engine(), fieldid, rs.fieldByName(fieldid).asString(), client_hdtable, client_dttable, nullptr,
            *data_gfield, 1);
  // Posting lets the footer take the new value at once; editing goes on in the same row.
  if (sumFields_.contains(fieldid.toLower()) && rs.isEditing()) {
    rs.post();
    rs.edit();
  }
}

void Ttype10::dtTableAfterScroll() {
  if (!loaded) return;
  const RecordSet& rs = *client_dttable;
  if (!rs.active() || rs.isEmpty()) {
    Label1->clear();
    return;
  }
  Label1->setText(QString::number(rs.recNo()) + QStringLiteral(" / ") + QString::number(rs.recordCount()));
}

void Ttype10::BT_ADDClick() {
  if (!BT_ADD->isVisible() || !BT_ADD->isEnabled()) return;
  if (!headerComplete(QStringLiteral("主表录入数据不完整,不能增加"))) return;
  if (!client_dttable->active()) return;
  guarded([&] {
    dbg1->commitEdit();
    client_dttable->append();
    // Typing goes on at once in the new row.
    dbg1->focusFirstEditableCell();
  });
}

void Ttype10::BT_DelClick() {
  // ctrl+D comes here too, even while the query panel has disabled the button.
  if (!headerComplete(QStringLiteral("主表录入数据不完整"))) return;
  if (!client_dttable->active() || !BT_Del->isVisible() || client_dttable->isEmpty()) return;
  guarded([&] {
    if (mayDeleteCurrent(engine(), *client_dttable)) client_dttable->deleteRecord();
  });
}

void Ttype10::BT_cancelClick() {
  if (!client_dttable->active()) return;
  guarded([&] {
    if (client_dttable->isEditing()) client_dttable->cancel();
  });
}

void Ttype10::BT_saveClick() {
  Panel3->completeTyping();
  ClientDataset& detail = *client_dttable;
  if (!detail.active()) return;
  guarded([&] {
    if (detail.isEditing()) detail.post();
    if (detail.changeCount() == 0) return;
    if (!headerComplete(QStringLiteral("主表录入数据不完整,不能保存"))) return;
    // One transaction; refused rows are reported and stay pending, the others are written.
    saveDetail(detail, port());
  });
}

}  // namespace quorin
