// ListFrame: building (the copy, the grid, columns and keys) and the rows' shared steps.
#include "templates/common/list_frame.h"

#include "engine/column_spec.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/formulas.h"
#include "engine/initial_values.h"
#include "engine/sql_quote.h"
#include "engine/tree_dataset.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/delete_guard.h"
#include "templates/common/grid_builder.h"
#include "templates/common/grid_formats.h"
#include "templates/common/list_statement.h"
#include "templates/common/query_panel.h"
#include "templates/common/quiet_hooks.h"
#include "templates/common/watched_fields.h"

#include <QLabel>
#include <QTableView>

namespace quorin {

// Every dataset is owned by the frame. A Tree list gets a TreeDataset as its copy and any other
// gets a ClientDataset. listFields watches that same copy.
ListFrame::ListFrame(const FrameServices& services, Rows rows, QWidget* parent)
    : TemplateFrame(services, parent), freeText_(this) {
  Connection& cn = engine().connection();
  data_gfield = new Query(cn, this);
  data_tablekey = new Query(cn, this);
  client_hdtable = rows == Rows::Tree ? new TreeDataset(cn, this) : new ClientDataset(cn, this);
  watchChanges(client_hdtable);
  listFields = new WatchedFields(*client_hdtable, this);

  // Each dataset event runs its handler through guarded. Every move, post, delete, cancel or open
  // redraws the row through listRowShown.
  connect(client_hdtable, &RecordSet::afterInsert, this, [this] { guarded([&] { client_hdtableAfterInsert(); }); });
  for (auto signal : {&RecordSet::afterScroll, &RecordSet::afterPost, &RecordSet::afterDelete,
                      &RecordSet::afterCancel, &RecordSet::afterOpen})
    connect(client_hdtable, signal, this, [this] { guarded([&] { listRowShown(); }); });
  connect(client_hdtable, &RecordSet::fieldChanged, this,
          [this](const QString& fieldid) { guarded([&] { listFieldChanged(fieldid); }); });
}

ListFrame::~ListFrame() = default;

void ListFrame::buildGrid(bool plainList) {
  dbg1 = addEditGrid(client_hdtable);
  dbg1->setMultiSelect(true);
  if (plainList) {
    guardDeletesInUse(engine(), *dbg1);
    // Typing into a writable column clears the fields that depend on it, but only while the window
    // is editable.
    onWritableColumnEdited(*dbg1, this, [this](const QString& fieldid) {
      if (editable) guarded([&] { emptyrefdata(client_hdtable, nullptr, nullptr, 1, *data_gfield, fieldid, 0); });
    });
  }
  // The query panel places itself next to dbg1 in the grid's layout and stays hidden until
  // BT_findClick opens it.
  Panelquery = new QueryPanel(engine());
  Panelquery->setObjectName(QStringLiteral("Panelquery"));
  Panelquery->attach(this, dbg1);

  connect(dbg1, &DataGrid::editButtonClicked, this, [this](int column) {
    guarded([&] { dbg1EditButtonClick(column); });
  });
  connect(dbg1, &DataGrid::operationFailed, this, [this](const QString& text) { port().error(text); });
  connect(dbg1->tableView(), &QAbstractItemView::doubleClicked, this, [this] {
    guarded([&] { dbg1DblClick(); });
  });
}

void ListFrame::openFieldRows() {
  openGform();
  // The order matters: data_gfield is opened first, then hdtable is read from gform, and
  // data_tablekey needs hdtable. formid is a number, and hdtable goes through sqlText.
  data_gfield->close();
  data_gfield->setSql(QStringLiteral("select *  from gfield where headflag=0 and formid=") +
                      QString::number(formid) + QStringLiteral(" order by statisid "));
  data_gfield->open();
  hdtable = gformText("hdtable");
  data_tablekey->close();
  data_tablekey->setSql(QStringLiteral("select * from _systablekey where tablename=") + sqlText(hdtable));
  data_tablekey->open();
}

ListRestriction ListFrame::restriction() const {
  ListRestriction r;
  r.premissfields = premissfields;
  r.premissvalues = premissvalues;
  r.typedtext = typedtext;
  r.callerfield = callerfield;
  r.fklist = fklist;
  r.seeklist = seeklist;
  r.efiltertext = efiltertext;
  r.linkFields = request.linkFields;
  r.linkValues = request.linkValues;
  return r;
}

void ListFrame::buildColumns() {
  // When initgrid applies the user's saved format, the gfield columns are not built; the watched
  // fields are read from data_gfield either way.
  formatapplied = initgrid(engine(), gridFormatTarget(dbg1, 0, data_gfield, colors));
  if (!formatapplied) {
    SysdictPickLists pickLists(engine().scratch());
    addSpecColumns(*dbg1, quorin::buildColumns(*data_gfield, 0, colors, pickLists));
  }
  listFields->read(*data_gfield, WatchedFields::Level::List);
}

void ListFrame::applyUpdateKey(bool autoidFallback) {
  // Example: with fields code and name, no usable _systablekey row and no rowid column, keys comes
  // back empty. With autoidFallback and an autoid column the key becomes "autoid"; without them it
  // becomes "code;name".
  QString keys = updateKeyFields(*data_tablekey, client_hdtable->fieldNames());
  if (keys.isEmpty() && autoidFallback && client_hdtable->fieldIndex(QStringLiteral("autoid")) >= 0)
    keys = QStringLiteral("autoid");
  // No key named and no rowid column: every column locates the row.
  if (keys.isEmpty()) keys = client_hdtable->fieldNames().join(u';');
  client_hdtable->setKeyFields(keys);
}

bool ListFrame::gformFlag(const char* field) const {
  Query& gform = *data_gform;
  // A closed or empty gform, or a missing column, reads as false.
  if (!gform.active() || gform.isEmpty()) return false;
  Field f = gform.findField(QLatin1String(field));
  return f && f.asInteger() == 1;
}

void ListFrame::initListRow(const std::function<QString()>& newRowid, bool docitemOnEveryForm) {
  // QuietHooks keeps the field hooks quiet while the id, docitem and defaults are written.
  QuietHooks quiet(loaded);
  RecordSet& rs = *client_hdtable;
  if (Field rowid = rs.findField(QStringLiteral("rowid"))) rowid.setValue(newRowid());
  if (docitemOnEveryForm || listFields->hasDocitem()) {
    // docitem is filled only when it is empty or "0". With three rows already listed, the appended
    // row makes recordCount 4, so it gets 4.
    if (Field docitem = rs.findField(QStringLiteral("docitem"))) {
      // The new row is already counted: the rows before it plus one.
      if (docitem.asString().isEmpty() || docitem.asString() == QLatin1String("0")) docitem.setValue(rs.recordCount());
    }
  }
  applyInitialValues(rs, *data_gfield, 0, InitialValueRules::listRow(), engine());
}

bool ListFrame::readyToSave() {
  // What is still being typed belongs to the save.
  dbg1->commitEdit();
  // Only the current row's required fields are checked, as the list has always done.
  QString emptyField;
  // A false result from keyinputcheck lets the save go on. Otherwise emptyField names the empty
  // field, and the grid, when shown, moves to it.
  if (!keyinputcheck(*client_hdtable, *data_gfield, 0, port(), &emptyField)) return true;
  if (dbg1->isVisible()) dbg1->focusField(emptyField);
  return false;
}

void ListFrame::showRowCount(const QString& emptyText) {
  // Before loading ends the label is left as it is; a closed copy clears it.
  if (!loaded) return;
  const RecordSet& rs = *client_hdtable;
  if (!rs.active()) {
    Label1->clear();
    return;
  }
  if (rs.isEmpty()) {
    Label1->setText(emptyText);
    return;
  }
  // For the second of five rows this shows "2 / 5".
  Label1->setText(QString::number(rs.recNo()) + QStringLiteral(" / ") + QString::number(rs.recordCount()));
}

void ListFrame::listFieldChanged(const QString& fieldid) {
  // Only fields held by listFields run the formulas; any other change stops here.
  if (listFields->watches(fieldid)) client_HDChange(fieldid);
}

void ListFrame::client_HDChange(const QString& fieldid) {
  // Changes made while loading, or with no rows, run no formulas.
  if (!loaded) return;
  RecordSet& rs = *client_hdtable;
  if (rs.isEmpty()) return;
  calctotal(engine(), fieldid, rs.fieldByName(fieldid).asString(), client_hdtable, nullptr, nullptr, *data_gfield, 0);
  // Posting lets the footer sums take the new value; editing goes on in the same row.
  listFields->postForFooter(fieldid);
}

void ListFrame::FormClose() {
  // The list copy and both query panel datasets are closed when the window closes.
  client_hdtable->close();
  Panelquery->client_queryInit->close();
  Panelquery->client_querytable->close();
}

}  // namespace quorin
