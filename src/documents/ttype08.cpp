// Ttype08: the three-level document — its sub-lines level, row buttons and stepping.
#include "documents/ttype08.h"

#include "engine/column_spec.h"
#include "engine/counters.h"
#include "engine/engine_context.h"
#include "engine/formulas.h"
#include "engine/initial_values.h"
#include "engine/sql_quote.h"
#include "engine/str_split.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/grid_builder.h"
#include "templates/common/header_panel.h"

#include <QApplication>
#include <QVBoxLayout>

namespace quorin {

Ttype08::Ttype08(const FrameServices& services, QWidget* parent) : DocumentFrame(services, 8, parent) {
  setObjectName(QStringLiteral("Ttype08"));
  Connection& cn = engine().connection();
  addLinesLevel();
  data_detailgfield = new Query(cn, this);
  client_detailtable = new ClientDataset(cn, this);
  data_listrows = new ClientDataset(cn, this);
  watchChanges(client_detailtable);
  connect(client_detailtable, &RecordSet::afterInsert, this,
          [this] { guarded([&] { client_detailtableAfterInsert(); }); });
  // The name is lower-cased because subCalc_ holds lower-case names, so only those fields start
  // client_detailChange.
  connect(client_detailtable, &RecordSet::fieldChanged, this, [this](const QString& fieldid) {
    if (subCalc_.contains(fieldid.toLower())) guarded([&] { client_detailChange(fieldid); });
  });

  addDocumentButtons(false, true);
  addStatusRow();
  addHeaderPanel(0);
  addLinesGrid();
  dbg2 = new DataGrid(body());
  dbg2->setObjectName(QStringLiteral("dbg2"));
  dbg2->setDataSet(client_detailtable);
  // The sub-lines grid goes below the lines grid and takes a share of the extra height.
  bodyLayout->addWidget(dbg2, 1);
  wireGrid(dbg2, 2);
  // 增加 and 删除 act on the grid the user worked in last.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now == nullptr) return;
    if (dbg2->isAncestorOf(now)) activeGrid_ = 2;
    else if (dbg1->isAncestorOf(now)) activeGrid_ = 1;
  });
}

Ttype08::~Ttype08() = default;

QString Ttype08::fieldQuery() const { return namedFieldQuery(formid, QStringLiteral("statisid")); }

void Ttype08::initButtons() {
  // 新单 is always hidden, and 过帐 and 删除 follow the editable setting.
  BT_adddoc->setVisible(false);
  BT_postdata->setVisible(buttons().editable);
  BT_deldoc->setVisible(buttons().editable);
}

void Ttype08::readFormExtras() {
  // The base part runs first, then the sub-line sum lists are read from data_sumtable; without a
  // row they keep their earlier values.
  DocumentFrame::readFormExtras();
  if (!data_sumtable->isEmpty()) {
    subDetailSumFields = StrSplit(data_sumtable->fieldByName(QStringLiteral("SUBDetailSumFields")).asString());
    subMasterSumFields = StrSplit(data_sumtable->fieldByName(QStringLiteral("SUBMasterSumFields")).asString());
  }
  data_detailgfield->close();
  data_detailgfield->setSql(namedFieldQuery(form.detailFormid, QStringLiteral("statisid")));
  data_detailgfield->open();
  // Sum fields are added to the formula fields, so changing a summed column also sends its total
  // to the line.
  subCalc_ = calculatedFields(*data_detailgfield, 0);
  for (const QString& f : subDetailSumFields) subCalc_.insert(f.toLower());
  // A list that opened the window handed over its rows' statement.
  const qsizetype at = request.linkFields.indexOf(QStringLiteral("@listsql"));
  if (at >= 0) {
    const qsizetype order = request.linkFields.indexOf(QStringLiteral("@listorder"));
    openListRows(request.linkValues.value(at), order >= 0 ? request.linkValues.value(order) : QString());
  }
}

void Ttype08::buildGrids() {
  DocumentFrame::buildGrids();
  // The hidden-field list has no source yet: it hides nothing until it gets one.
  gridvisible(*dbg1, nullptr, formid);
  SysdictPickLists pickLists(engine().scratch());
  addSpecColumns(*dbg2, quorin::buildColumns(*data_detailgfield, 0, services().colors, pickLists));
}

void Ttype08::openListRows(const QString& statement, const QString& order) {
  data_listrows->close();
  // An empty statement leaves data_listrows closed, so steppedCode falls back to the base
  // stepping.
  if (statement.isEmpty()) return;
  data_listrows->setSql(statement);
  data_listrows->open();
  if (!order.isEmpty()) data_listrows->setIndexFieldNames(order);
  const QString current = doccode.isEmpty() ? request.doccode : doccode;
  // The list is placed on the current document, or on its first row when the code is empty or not
  // found.
  if (current.isEmpty() || !data_listrows->locate(QStringLiteral("doccode"), current)) data_listrows->first();
}

void Ttype08::adoptList(QObject* list) {
  DocumentFrame::adoptList(list);
  if (DocListLink* link = listLink()) openListRows(link->listStatement(), link->listOrder());
}

QString Ttype08::steppedCode(int delta) {
  if (!data_listrows->active()) return DocumentFrame::steppedCode(delta);
  // An open but empty list steps to an empty code, and a delta of 0 returns the current row's
  // code.
  if (data_listrows->isEmpty()) return QString();
  if (delta < 0) data_listrows->prior();
  else if (delta > 0) data_listrows->next();
  return data_listrows->fieldByName(QStringLiteral("doccode")).asString();
}

void Ttype08::openSubLines() {
  client_detailtable->close();
  // The filter is switched off so the level opens on every sub-line of the document; followLine
  // narrows it afterwards.
  client_detailtable->setFiltered(false);
  openLevel(client_detailtable, form.subdetailTable);
}

// The sub-lines grid shows the sub-lines of the current line only.
void Ttype08::followLine() {
  // With no current line, the filter uses an empty rowid.
  const QString rowid = client_dttable->isEmpty() ? QString()
                                                  : client_dttable->fieldByName(QStringLiteral("rowid")).asString();
  client_detailtable->setFilter(QStringLiteral("rowid=") + sqlText(rowid));
  client_detailtable->setFiltered(true);
  if (!client_detailtable->isEmpty()) client_detailtable->first();
}

void Ttype08::client_detailtableAfterInsert() {
  quietly([&] {
    RecordSet& s = *client_detailtable;
    // Each sub-line gets its own detailrowid, the current line's rowid as its link, and the
    // document code. A zero docitem takes the record count, which already includes the new row.
    if (Field id = s.findField(QStringLiteral("detailrowid"))) id.setValue(getrowid(engine()));
    if (Field line = s.findField(QStringLiteral("rowid")))
      line.setValue(client_dttable->fieldByName(QStringLiteral("rowid")).asString());
    if (Field code = s.findField(QStringLiteral("doccode"))) code.setValue(doccode);
    if (Field item = s.findField(QStringLiteral("docitem")); item && item.asInteger() == 0) item.setValue(s.recordCount());
    // Initial values may fill the day and the user, and may copy from the header and the current
    // line.
    InitialValueRules rules{InitialValueRules::Day | InitialValueRules::User, {client_hdtable, client_dttable}, {}};
    applyInitialValues(s, *data_detailgfield, 0, rules, engine());
  });
}

void Ttype08::client_detailChange(const QString& fieldid) {
  if (!loaded || client_detailtable->isEmpty()) return;
  calctotal(engine(), fieldid, client_detailtable->fieldByName(fieldid).asString(), client_hdtable, client_dttable,
            client_detailtable, *data_detailgfield, 2);
  // The sub-line total goes into the line field, whose own change then carries it on to the
  // header.
  copySubDetailSum(fieldid);
}

// The sum of a sub-line column over the current line's sub-lines (the filtered rows, as the
// footer of dbg2 shows it) goes into the line's field; that field's own change then carries it
// on to the header.
void Ttype08::copySubDetailSum(const QString& fieldid) {
  if (client_dttable->isEmpty()) return;
  // When copySum returns true and the line was not already being edited, the line is posted so the
  // new sum is stored.
  const bool lineEditing = client_dttable->isEditing();
  if (copySum(*client_detailtable, *client_dttable, subDetailSumFields, subMasterSumFields, fieldid) && !lineEditing)
    client_dttable->post();
}

void Ttype08::BT_ADDClick() {
  Panel3->completeTyping();
  if (!editable) return;
  if (client_hdtable->isEditing()) client_hdtable->post();
  // With activeGrid_ at 0, neither grid gets a new row.
  if (activeGrid_ == 2) {
    if (client_dttable->isEmpty()) return;  // a sub-line belongs to a line
    dbg2->commitEdit();
    // The line is posted before the sub-line is appended, so the new sub-line copies the rowid of
    // a stored line.
    if (client_dttable->isEditing()) client_dttable->post();
    client_detailtable->append();
    dbg2->focusFirstEditableCell();
  } else if (activeGrid_ == 1) {
    dbg1->commitEdit();
    client_dttable->append();
    dbg1->focusFirstEditableCell();
  }
}

// The sub-lines dataset is filtered to the current line, so the loop removes only that line's
// sub-lines.
void Ttype08::deleteCurrentLine() {
  // The line's sub-lines go first, then the line; the sums follow.
  quietly([&] {
    while (!client_detailtable->isEmpty()) client_detailtable->deleteRecord();
  });
  client_dttable->deleteRecord();
  for (const QString& f : detailSumFields) copyDetailSum(f);
}

void Ttype08::BT_DelClick() {
  if (!BT_Del->isVisible()) return;
  if (activeGrid_ == 2) {
    if (client_detailtable->isEmpty()) return;
    client_detailtable->deleteRecord();
    // After a sub-line is removed, every sub-line sum is worked out again for the current line.
    for (const QString& f : subDetailSumFields) copySubDetailSum(f);
  } else if (activeGrid_ == 1 && !client_dttable->isEmpty()) {
    deleteCurrentLine();
  }
}

void Ttype08::BT_cancelClick() {
  // Edits are cancelled from the bottom up, sub-lines, then lines, then header, without a
  // question; rows already posted stay.
  for (ClientDataset* ds : {client_detailtable, client_dttable, client_hdtable})
    if (ds->isEditing()) ds->cancel();
}

}  // namespace quorin
