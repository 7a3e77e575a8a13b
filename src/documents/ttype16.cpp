// Ttype16: the header-only document window.
#include "documents/ttype16.h"

#include "engine/button_click.h"
#include "engine/document_save.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/formulas.h"
#include "engine/gfield_rows.h"
#include "engine/initial_values.h"
#include "engine/link_follower.h"
#include "engine/sql_quote.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_source.h"
#include "templates/common/grid_builder.h"
#include "templates/common/header_panel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>

namespace quorin {

Ttype16::Ttype16(const FrameServices& services, QWidget* parent)
    : DocumentFrame(services, parent), freeText_(this) {
  setObjectName(QStringLiteral("Ttype16"));
  Connection& cn = engine().connection();
  data_gfield = new Query(cn, this);
  client_hdtable = new ClientDataset(cn, this);
  dshd = new DataSource(client_hdtable, this);
  buildControls();
  watchChanges(client_hdtable);
}

Ttype16::~Ttype16() = default;

void Ttype16::buildControls() {
  BT_find->setText(QStringLiteral("清单"));
  BT_postdata = addToolAction(QStringLiteral("确认"), "BT_postdata");
  BT_adddoc = addToolAction(QStringLiteral("新单"), "BT_adddoc");
  BT_deldoc = addToolAction(QStringLiteral("删单"), "BT_deldoc");
  BT_return->setVisible(false);
  BT_ADD->setVisible(false);
  BT_Del->setVisible(false);
  connect(BT_adddoc, &QAction::triggered, this, [this] { guarded([&] { BT_adddocClick(); }); });
  connect(BT_postdata, &QAction::triggered, this, [this] { guarded([&] { BT_postdataClick(); }); });
  connect(BT_deldoc, &QAction::triggered, this, [this] { guarded([&] { BT_deldocClick(); }); });

  Panel3 = new HeaderPanel(HeaderMode::FourColumns, body());
  Panel3->setObjectName(QStringLiteral("Panel3"));
  bodyLayout->addWidget(Panel3, 1);
  Panel3->HDpop = [this](const QString& f) { guarded([&] { lookUp(f, true); }); };
  Panel3->HDKeyDown = [this](const QString& f) {
    guarded([&] {
      if (client_hdtable->isEditing()) client_hdtable->post();
      lookUp(f, false);
    });
  };
  Panel3->HDKeyPress = [this](const QString&, QKeyEvent* event) {
    return !editable && !event->matches(QKeySequence::Copy);
  };

  bodyLayout->addStretch(1);  // the status line stays at the bottom
  addStatusRow();

  connect(client_hdtable, &RecordSet::afterInsert, this, [this] { guarded([&] { client_hdtableAfterInsert(); }); });
}

PrintRequest Ttype16::printRequest() {
  PrintRequest request = TemplateFrame::printRequest();
  request.header = client_hdtable;
  request.documentForm = true;
  return request;
}

void Ttype16::Init() {
  loaded = false;
  placeAtOpeningSize();
  openGform();
  form = DocumentForm::load(engine().connection(), formid);
  form.doctype = 16;
  applyFormFlags();
  BT_ADD->setVisible(false);
  BT_Del->setVisible(false);
  BT_adddoc->setVisible(true);
  BT_postdata->setVisible(true);
  BT_deldoc->setVisible(true);
  doclist = request.doclist;

  data_gfield->close();
  data_gfield->setSql(QStringLiteral(
                          "select *,case when isnull(fieldname,'')='' then fieldid else fieldname end as fieldname2, "
                          "case when isnull(gridlength,0)=0 then 100 else gridlength*10 end as gridlength2 from "
                          "gfield where formid=") +
                      QString::number(formid) + QStringLiteral(" order by HeadFlag,rowno,colno,statisid "));
  data_gfield->open();
  buildLinkMenu(FormIdLiteral::Bare);
  buildPrintMenu();

  client_hdtable->setUpdateTable(form.hdtable);
  client_hdtable->setKeyFields(QStringLiteral("doccode"));
  loadDocument(request.doccode.isEmpty() ? QStringLiteral("新单") : request.doccode);

  SysdictPickLists pickLists(engine().scratch());
  Panel3->setColors(services().colors);
  Panel3->build(*data_gfield, dshd, pickLists);
  GfieldRows rows(*data_gfield);
  const int fieldCol = rows.column(QStringLiteral("fieldid"));
  const int calcCol = rows.column(QStringLiteral("calcuField"));
  const int headCol = rows.column(QStringLiteral("headflag"));
  for (int row = 0; row < rows.count(); ++row)
    if (rows.flag(row, calcCol) && rows.integer(row, headCol) == 0) hdCalc_.insert(rows.text(row, fieldCol).toLower());
  Panel3->hookCompletedChange(*client_hdtable, QStringList(hdCalc_.begin(), hdCalc_.end()),
                              [this](const QString& fieldid) { guarded([&] { client_HDChange(fieldid); }); });
  showdocstatus();
  showStatusLine();
  loaded = true;
  finishInit();
}

void Ttype16::loadDocument(const QString& code) {
  const bool wasLoaded = loaded;
  loaded = false;
  doccode = code.isEmpty() ? QStringLiteral("新单") : code;
  client_hdtable->close();
  client_hdtable->setSql(QStringLiteral("select * from ") + form.hdtable + QStringLiteral(" where doccode=") +
                         sqlText(doccode) + QStringLiteral(" and ") + form.formCondition());
  client_hdtable->open();
  if (client_hdtable->isEmpty()) {
    doccode = QStringLiteral("新单");
    client_hdtable->append();
  }
  setCaption();
  loaded = wasLoaded;
  if (loaded) client_hdtableAfterScroll();
}

void Ttype16::client_hdtableAfterScroll() {
  if (!loaded) return;
  showdocstatus();
  showStatusLine();
}

void Ttype16::client_hdtableAfterInsert() {
  const bool was = loaded;
  loaded = false;
  RecordSet& h = *client_hdtable;
  h.fieldByName(QStringLiteral("docdate")).setValue(engine().todayText());
  h.fieldByName(QStringLiteral("doccode")).setValue(QStringLiteral("新单"));
  if (Field f = h.findField(QStringLiteral("formid"))) f.setValue(formid);
  InitialValueRules rules = InitialValueRules::headRow();
  rules.ignoreNamesOf = {client_hdtable};
  applyInitialValues(h, *data_gfield, 0, rules, engine());
  loaded = was;
}

void Ttype16::client_HDChange(const QString& fieldid) {
  if (!loaded || client_hdtable->isEmpty()) return;
  calctotal(engine(), fieldid, client_hdtable->fieldByName(fieldid).asString(), client_hdtable, nullptr, nullptr,
            *data_gfield, 0);
}

void Ttype16::showdocstatus() {
  if (client_hdtable->isEmpty()) return;
  const int status = int(client_hdtable->fieldByName(QStringLiteral("docstatus")).asInteger());
  const bool isNew = doccode == QStringLiteral("新单");
  const QString label = isNew ? QStringLiteral("未确认") : docStatusLabel(status, form.predocstatus, form.postdocstatus);
  if (label.isEmpty()) return;
  statusLable->setText(label);
  const bool entry = label == QStringLiteral("未确认");
  editable = entry && buttons().editable;
  BT_save->setVisible(entry && cansave);
  BT_cancel->setVisible(entry && cancancel);
  BT_postdata->setVisible(entry);
  BT_deldoc->setVisible(entry);
  dshd->setAutoEdit(editable);
}

void Ttype16::lookUp(const QString& fieldid, bool fromButton) {
  if (fieldid.isEmpty()) return;
  CallerDatasets caller;
  caller.master = client_hdtable;
  caller.structure = 2;
  caller.level = 0;
  if (editable) {
    const bool was = loaded;
    loaded = false;
    emptyrefdata(client_hdtable, nullptr, nullptr, 2, *data_gfield, fieldid, 0);
    loaded = was;
  }
  ButtonClick(engine(), caller, formid, fieldid, *data_gfield, editable, fromButton, nullptr, &freeText_);
}

void Ttype16::BT_adddocClick() {
  if (client_hdtable->isEditing()) client_hdtable->cancel();
  loaded = false;
  doccode = QStringLiteral("新单");
  client_hdtable->cancelUpdates();
  client_hdtable->append();
  loaded = true;
  setCaption();
  showdocstatus();
  showStatusLine();
}

void Ttype16::BT_saveClick() {
  Panel3->completeTyping();
  if (!saveDocument(engine(), form, *client_hdtable, nullptr, *data_gfield)) return;
  doccode = client_hdtable->fieldByName(QStringLiteral("doccode")).asString();
  setCaption();
  showdocstatus();
  showStatusLine();
  tellList();
}

void Ttype16::BT_postdataClick() {
  Panel3->completeTyping();
  if (!saveDocument(engine(), form, *client_hdtable, nullptr, *data_gfield, {}, SaveFor::Confirmation)) return;
  if (confirmSaved()) {
    loadDocument(doccode);
    tellList();
  } else {
    setCaption();
    showdocstatus();
    showStatusLine();
  }
}

void Ttype16::BT_deldocClick() {
  if (doccode == QStringLiteral("新单")) {
    BT_adddocClick();
    return;
  }
  if (!port().question(QStringLiteral("是否删除掉该单据,删除后不可恢复"))) return;
  const Field ct = client_hdtable->findField(QStringLiteral("ct"));
  if (!deleteDocument(engine(), form, doccode, ct ? ct.asInteger() : 0)) return;
  const QString gone = doccode;
  loadDocument(QStringLiteral("新单"));
  if (DocListLink* list = listLink()) list->documentChanged(gone);
}

void Ttype16::BT_cancelClick() {
  if (!port().question(QStringLiteral("是否取消单据"))) return;
  if (client_hdtable->isEditing()) client_hdtable->cancel();
}

void Ttype16::BT_findClick() {
  showList(17);
}

void Ttype16::refreshData() {
  client_hdtable->cancelUpdates();
  loadDocument(doccode);
}

void Ttype16::linkClick(RecordSet& linkRows) {
  LinkOrigin origin;
  origin.formid = formid;
  origin.editable = editable;
  origin.header = client_hdtable;
  origin.headerData = client_hdtable;
  origin.returnSource = 1;
  guarded([&] { quorin::linkClick(engine(), linkRows, origin); });
}

void Ttype16::FormClose() { client_hdtable->close(); }

}  // namespace quorin
