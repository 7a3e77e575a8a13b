// Ttype10: building the window (Init and its controls).
#include "templates/type10/ttype10.h"

#include "engine/detail_keys.h"
#include "engine/detail_link.h"
#include "engine/engine_context.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/delete_guard.h"
#include "templates/common/header_panel.h"
#include "templates/common/query_panel.h"

#include <QTableView>
#include <QVBoxLayout>

namespace quorin {

Ttype10::Ttype10(const FrameServices& services, QWidget* parent) : HeadDetailFrame(services, parent) {
  setObjectName(QStringLiteral("Ttype10"));
  // The controls are built in the constructor so that they already exist when Init wires the form
  // to them.
  buildControls();
}

Ttype10::~Ttype10() = default;

void Ttype10::buildControls() {
  Panel3 = new HeaderPanel(HeaderMode::FourColumns, body());
  bodyLayout->addWidget(Panel3);

  dbg1 = addEditGrid(client_dttable);
  // Deleting from the grid goes through the in-use check before any row is removed.
  guardDeletesInUse(engine(), *dbg1);
  dbg1->setMultiSelect(true);

  Panelquery = new QueryPanel(engine());
  Panelquery->setObjectName(QStringLiteral("Panelquery"));
  Panelquery->attach(this, dbg1);
  // A run reads the detail for the header's values, always quoted, and the conditions.
  Panelquery->setRunHandler([this](const QString& clause) {
    // A query run always quotes the header's link values, whereas the opening read through
    // linkedDetailSql quotes them by data type. After the reopen, the index order, key-column
    // marks and position are restored.
    reopenWithClause(*client_dttable, HeadDetailFrame::linkedDetailSql(LinkQuoting::Always), clause);
    client_dttable->setIndexFieldNames(index1_);
    markKeyColumns(engine().connection(), dttable, *client_dttable);
    dtTableAfterScroll();
  });

  wireEvents();
  dbg1->keyDown = [this](QKeyEvent* event) { return DTKeyDown(event); };
  // A double click returns the current row, but only while the return button is visible.
  connect(dbg1->tableView(), &QAbstractItemView::doubleClicked, this, [this] {
    guarded([&] { dbg1DblClick(); });
  });
}

bool Ttype10::Init() {
  placeAtOpeningSize();
  // A reserved form id closes the window before anything is read. The false result tells the
  // opener the window is gone.
  if (closeIfReserved()) return false;

  colors = services().colors;
  caller_.take(*this);
  // Header and detail field rows are read together, header flag first, then by statisid within
  // each group.
  openFieldRows(QStringLiteral("select *  from gfield where formid=") + QString::number(formid) +
                QStringLiteral(" order by headflag,statisid "));

  applyFormFlags();
  splitLookupRequest();
  takeLinkValuesAsPremise();
  buildPrintMenu();
  applyCaption();
  buildLinkMenu();
  Panelquery->setForm(formid, formtype, 1);
  Panelquery->openSavedQueries();

  detailsql = quorin::detailsql(dttable);
  formatapplied = buildHeaderAndDetail(true);
  openHeader();

  // A look-up or link that hands values over: the header takes them and the detail is read.
  if (!request.premissvalues.isEmpty() || !request.linkFields.isEmpty()) {
    fillHeaderFromPremise();
    openDetail(linkedDetailSql() + typedPrefixCondition(typedtext, callerfield, seeklist, fklist));
    // When the hand-over allows an automatic return, the picked row goes back to the caller and
    // the window closes unseen.
    if (autoReturnDue()) {
      returnPicked();
      close();
      return false;
    }
    client_dttable->first();
  }

  // loaded is raised only now, so the header fill above does not fire client_HDChange, which
  // returns early before loaded, and read the detail a second time.
  loaded = true;
  dtTableAfterScroll();
  finishInit();
  return true;
}

QString Ttype10::linkedDetailSql() const { return HeadDetailFrame::linkedDetailSql(LinkQuoting::ByDataType); }

}  // namespace quorin
