// HeadDetailFrame: building (datasets, navigator, the steps of Init) and the detail copy.
#include "templates/common/head_detail_frame.h"

#include "engine/detail_keys.h"
#include "engine/detail_link.h"
#include "engine/detail_save.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/formulas.h"
#include "engine/header_layout.h"
#include "engine/header_record.h"
#include "engine/initial_values.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_source.h"
#include "templates/common/grid_builder.h"
#include "templates/common/grid_formats.h"
#include "templates/common/header_panel.h"
#include "templates/common/query_panel.h"
#include "templates/common/quiet_hooks.h"
#include "templates/common/record_navigator.h"
#include "templates/common/watched_fields.h"
#include "templates/common/import_dialog.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>

namespace quorin {

// All datasets are children of the frame. The header is a plain in-memory RecordSet, while the
// detail is a ClientDataset on the engine's connection. gridheadflag 1 selects the detail rows of
// gfield, and only the detail's changes are watched.
HeadDetailFrame::HeadDetailFrame(const FrameServices& services, QWidget* parent)
    : TemplateFrame(services, parent), freeText_(this) {
  Connection& cn = engine().connection();
  data_gfield = new Query(cn, this);
  client_hdtable = new RecordSet(this);
  dshd = new DataSource(client_hdtable, this);
  client_dttable = new ClientDataset(cn, this);
  gridheadflag = 1;
  watchChanges(client_dttable);

  // The navigator stands left of the row counter.
  DBNavigator1 = new RecordNavigator(Panel1);
  DBNavigator1->setDataSet(client_dttable);
  // The navigator goes just before Label1. If Panel1's layout is not a box layout, the navigator
  // is created but not placed in it.
  if (auto* status = qobject_cast<QBoxLayout*>(Panel1->layout()))
    status->insertWidget(status->indexOf(Label1), DBNavigator1);
  connect(DBNavigator1, &RecordNavigator::operationFailed, this, [this](const QString& text) { port().error(text); });

  detailFields = new WatchedFields(*client_dttable, this);
  // Each detail field change goes through guarded, like the other detail events.
  detailFields->onChange = [this](const QString& fieldid) { guarded([&] { client_DTChange(fieldid); }); };
  connect(client_dttable, &RecordSet::afterInsert, this, [this] { guarded([&] { client_dttableAfterInsert(); }); });
  // The counter refreshes after each of these, so it stays right after a scroll, post, delete,
  // cancel or open.
  for (auto signal : {&RecordSet::afterScroll, &RecordSet::afterPost, &RecordSet::afterDelete,
                      &RecordSet::afterCancel, &RecordSet::afterOpen})
    connect(client_dttable, signal, this, [this] { guarded([&] { dtTableAfterScroll(); }); });
}

HeadDetailFrame::~HeadDetailFrame() = default;

// openGform must come first: index1 and DTtable are read from the gform row. openDetail later uses
// index1_ as the sort order and dttable for the key columns.
void HeadDetailFrame::openFieldRows(const QString& sql) {
  openGform();
  data_gfield->close();
  data_gfield->setSql(sql);
  data_gfield->open();
  index1_ = gformText("index1");
  dttable = gformText("DTtable");
}

void HeadDetailFrame::takeLinkValuesAsPremise() {
  // Link values are taken only when no premise was set. An existing premise stays, even when a
  // link was followed.
  if (premissfields.isEmpty() && !request.linkFields.isEmpty()) {
    premissfields = request.linkFields;
    premissvalues = request.linkValues;
  }
}

bool HeadDetailFrame::buildHeaderAndDetail(bool gridFormats, const QStringList& alsoWatched) {
  offerImport(true);
  datalinkfields = datalinkFields(*data_gfield);
  bool formatted = false;
  // initgrid is true only when the user's single default layout built at least one column.
  // Otherwise the columns come from the level-1 gfield rows.
  if (gridFormats) formatted = initgrid(engine(), gridFormatTarget(dbg1, 1, data_gfield, colors));
  // One pick-list source serves both the grid columns and the header panel.
  SysdictPickLists pickLists(engine().scratch());
  if (!formatted) addSpecColumns(*dbg1, quorin::buildColumns(*data_gfield, 1, colors, pickLists));
  // Types 20 and 30 hide the columns the hidden-field list names (none while it has no source).
  if (formtype == 20 || formtype == 30) gridvisible(*dbg1, nullptr, formid);
  Panel3->setColors(colors);
  Panel3->build(*data_gfield, dshd, pickLists);
  detailFields->read(*data_gfield, WatchedFields::Level::Detail, alsoWatched);
  return formatted;
}

void HeadDetailFrame::openHeader() {
  openHeaderRecord(*client_hdtable, *data_gfield, engine());
  // With an empty datalinkfields, hookCompletedChange stores nothing and client_HDChange never
  // fires from here.
  Panel3->hookCompletedChange(*client_hdtable, datalinkfields,
                              [this](const QString& fieldid) { guarded([&] { client_HDChange(fieldid); }); });
}

void HeadDetailFrame::fillHeaderFromPremise() {
  client_hdtable->edit();
  // Pairs are taken up to the shorter list. For example, three fields with two values set only the
  // first two. Names the header record lacks are skipped.
  for (qsizetype i = 0; i < premissfields.size() && i < premissvalues.size(); ++i) {
    if (Field f = client_hdtable->findField(premissfields[i])) f.setValue(premissvalues[i]);
  }
  client_hdtable->post();
}

void HeadDetailFrame::openDetail(const QString& statement) {
  ClientDataset& detail = *client_dttable;
  // The new statement is prepared before anything is dropped. A refused statement stops here and
  // the pending detail edits survive. Only after that are the cached changes cancelled and the
  // dataset closed.
  if (detail.active()) {
    detail.connection().prepare(statement);
    detail.cancelUpdates();
    detail.close();
  }
  detail.setSql(statement);
  detail.open();
  // The sort comes from index1 of the gform row; the key columns are then marked from the DTtable.
  detail.setIndexFieldNames(index1_);
  markKeyColumns(engine().connection(), dttable, detail);
  detail.first();
}

QString HeadDetailFrame::linkedDetailSql(LinkQuoting quoting) const {
  // The result is detailsql followed by conditions built from the header's link field values,
  // quoted as asked.
  return detailsql + detailLinkConditions(*client_hdtable, *data_gfield, datalinkfields, quoting);
}

void HeadDetailFrame::computeDetail(const QString& fieldid) {
  // The changed field's value is passed as text, at level 1, with no grid.
  calctotal(engine(), fieldid, client_dttable->fieldByName(fieldid).asString(), client_hdtable, client_dttable,
            nullptr, *data_gfield, 1);
}

void HeadDetailFrame::initDetailRow(const std::function<QString()>& newRowid) {
  // newRowid is called only when the detail has a rowid column, so no id is produced for nothing.
  QuietHooks quiet(loaded);
  RecordSet& rs = *client_dttable;
  if (Field f = rs.findField(QStringLiteral("rowid"))) f.setValue(newRowid());
  applyInitialValues(rs, *data_gfield, 1, detailRowRules(*client_hdtable), engine());
}

void HeadDetailFrame::dtTableAfterScroll() {
  // Before loaded, the counter and the template's step are both skipped.
  if (!loaded) return;
  RecordSet& rs = *client_dttable;
  // With no rows, the counter is blanked and detailRowShown is not called.
  if (!rs.active() || rs.isEmpty()) {
    Label1->clear();
    return;
  }
  // For example, the third of twelve rows reads "3 / 12".
  Label1->setText(QString::number(rs.recNo()) + QStringLiteral(" / ") + QString::number(rs.recordCount()));
  detailRowShown();
}

void HeadDetailFrame::BT_ADDClick() {
  // The checks run in order: button state, then the template's mayAddRow, then the header, then an
  // open detail. The header message appears only when the first checks pass.
  if (!BT_ADD->isVisible() || !BT_ADD->isEnabled() || !mayAddRow()) return;
  if (!headerComplete(QStringLiteral("主表录入数据不完整,不能增加"))) return;
  if (!client_dttable->active()) return;
  guarded([&] {
    // The grid's pending cell is committed into its own row before append moves to the new one.
    dbg1->commitEdit();
    client_dttable->append();
    // Typing goes on at once in the new row.
    dbg1->focusFirstEditableCell();
  });
}

void HeadDetailFrame::importClick() {
  // Unlike BT_ADDClick, the import also needs an editable form.
  if (!editable || !BT_ADD->isVisible() || !BT_ADD->isEnabled() || !mayAddRow()) return;
  if (!headerComplete(QStringLiteral("主表录入数据不完整,不能增加"))) return;
  if (!client_dttable->active()) return;
  guarded([&] {
    dbg1->commitEdit();
    // ListImport fills the level-1 detail copy, headed by the form's name. The rows stay pending
    // until 保存.
    ImportDialog dialog(engine(), std::make_unique<ListImport>(engine(), *data_gfield, 1, *client_dttable,
                                                               gformText("formname")),
                        this);
    dialog.exec();
  });
}

void HeadDetailFrame::BT_cancelClick() {
  if (!client_dttable->active()) return;
  guarded([&] {
    // With no edit or insert in progress, cancel does nothing.
    if (client_dttable->isEditing()) client_dttable->cancel();
  });
}

void HeadDetailFrame::BT_saveClick() {
  // Header typing is completed before the detail is checked, so a change still being typed counts.
  Panel3->completeTyping();
  ClientDataset& detail = *client_dttable;
  if (!detail.active()) return;
  guarded([&] {
    // keyinputcheck returns true when a required detail field is empty. The save then stops before
    // the row is posted.
    if (checkRequiredOnSave && keyinputcheck(detail, *data_gfield, 1, port())) return;
    if (detail.isEditing()) detail.post();
    // With no pending detail changes, save ends quietly and the header is not checked.
    if (detail.changeCount() == 0) return;
    if (!headerComplete(QStringLiteral("主表录入数据不完整,不能保存"))) return;
    writeDetail();
  });
}

void HeadDetailFrame::writeDetail() {
  // One transaction; refused rows are reported and stay pending, the others are written.
  saveDetail(*client_dttable, port());
}

PrintRequest HeadDetailFrame::printRequest() {
  // The base request gets the header record and the detail rows added.
  PrintRequest request = TemplateFrame::printRequest();
  request.header = client_hdtable;
  request.detail = client_dttable;
  return request;
}

void HeadDetailFrame::FormClose() {
  // The detail closes first, then the header, then both datasets of the query panel.
  client_dttable->close();
  client_hdtable->close();
  Panelquery->client_queryInit->close();
  Panelquery->client_querytable->close();
}

}  // namespace quorin
