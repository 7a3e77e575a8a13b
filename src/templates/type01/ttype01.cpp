// Ttype01: building the window (Init and its controls).
#include "templates/type01/ttype01.h"

#include "engine/engine_context.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/list_statement.h"
#include "templates/common/query_panel.h"

#include <QAction>

namespace quorin {

Ttype01::Ttype01(const FrameServices& services, QWidget* parent) : ListFrame(services, Rows::Plain, parent) {
  setObjectName(QStringLiteral("Ttype01"));
  masterref = client_hdtable;
  buildControls();
}

Ttype01::~Ttype01() = default;

void Ttype01::buildControls() {
  buildGrid(true);
  client_queryInit = Panelquery->client_queryInit;
  client_querytable = Panelquery->client_querytable;
  // A run always starts again from the base statement: look-up and link restrictions of the
  // opening no longer apply.
  Panelquery->setRunHandler([this](const QString& clause) {
    reopenWithClause(*client_hdtable, listsql, clause);
  });
  dbg1->keyDown = [this](QKeyEvent* event) { return dbg1KeyDown(event); };
}

bool Ttype01::Init() {
  if (closeIfReserved()) return false;

  colors = services().colors;
  placeAtOpeningSize();
  masterref = client_hdtable;
  detailref = nullptr;
  thirdref = nullptr;
  caller_.take(*this);

  openFieldRows();
  applyCaption();
  applyFormFlags();
  splitLookupRequest();
  buildLinkMenu();
  buildPrintMenu();

  listsql = quorin::listsql(hdtable);
  client_hdtable->close();
  client_hdtable->setSql(listsql + listConditions(restriction()));
  client_hdtable->open();
  // The sort order names fields of the list, so it follows its opening; it stays in force
  // whenever the list is read again.
  client_hdtable->setIndexFieldNames(gformText("index1"));

  if (autoReturnDue()) {
    // The only matching row goes back at once; the window is never shown.
    returnPicked();
    close();
    return false;
  }

  Panelquery->setForm(formid, formtype, 0);
  Panelquery->openSavedQueries();
  buildColumns();
  applyUpdateKey();
  // Rows come in by import where they may be added and saved; a look-up window takes none.
  offerImport(editable && BT_save->isVisible() && BT_ADD->isVisible() && !BT_return->isVisible());

  loaded = true;
  if (!client_hdtable->isEmpty()) client_hdtable->first();
  hdtable1AfterScroll();
  finishInit();
  return true;
}

void Ttype01::hdtable1AfterScroll() { showRowCount(QStringLiteral("0 / 0")); }

QString Ttype01::refusedRowsWarning(int count, const QString& reason) {
  return QStringLiteral("有 %1 行没有保存：%2").arg(count).arg(reason);
}

}  // namespace quorin
