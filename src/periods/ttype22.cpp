#include "periods/ttype22.h"

#include "engine/engine_context.h"
#include "engine/initial_values.h"
#include "engine/period_backup.h"
#include "engine/period_operations.h"
#include "periods/progress_dialog.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/datasets/query.h"
#include "platform/db/datasets/record_set.h"
#include "platform/ui/data_source.h"
#include "templates/common/header_panel.h"

#include <QAction>
#include <algorithm>
#include <iterator>
#include <QToolBar>
#include <QVBoxLayout>

namespace quorin {

namespace {
// The in-memory datasets of the originating window are re-read through its database
// datasets when they are client datasets of their own.
void reread(RecordSet* inMemory, RecordSet* data) {
  for (RecordSet* rs : {data, inMemory}) {
    if (auto* client = qobject_cast<ClientDataset*>(rs)) {
      client->cancelUpdates();
      client->refresh();
      return;
    }
  }
  if (auto* query = qobject_cast<Query*>(data)) query->requery();
}

QString notRunText(const QString& formname) { return formname + QStringLiteral(" 未执行"); }
}  // namespace

Ttype22::Ttype22(const FrameServices& services, QWidget* parent) : TemplateFrame(services, parent) {
  setObjectName(QStringLiteral("Ttype22"));
  data_gfield = new Query(engine().connection(), this);
  client_hdtable = new RecordSet(this);
  client_hdtable->setObjectName(QStringLiteral("client_hdtable"));
  dshd = new DataSource(this);
  Panel3 = new HeaderPanel(HeaderMode::FourColumns, body());
  Panel3->setObjectName(QStringLiteral("Panel3"));
  bodyLayout->addWidget(Panel3);
  bodyLayout->addStretch(1);

  for (QAction* hidden : {BT_ADD, BT_Del, BT_find, BT_save, BT_cancel, BT_print, BT_link, BT_return})
    hidden->setVisible(false);
  BT_execute = new QAction(QStringLiteral("执行(F2)"), this);
  BT_execute->setObjectName(QStringLiteral("BT_execute"));
  ToolBar1->insertAction(BT_exit, BT_execute);
  connect(BT_execute, &QAction::triggered, this, [this] { returnClick(); });
  auto* f2 = new QAction(QStringLiteral("F2"), this);
  f2->setShortcut(QKeySequence(Qt::Key_F2));
  f2->setShortcutContext(Qt::WindowShortcut);
  connect(f2, &QAction::triggered, this, [this] { Action1Execute(kExecuteAction); });
  addAction(f2);
  connect(client_hdtable, &RecordSet::afterInsert, this, [this] { client_hdtableAfterInsert(); });
}

Ttype22::~Ttype22() = default;

bool Ttype22::Init() {
  placeAtOpeningSize();
  openGform();
  applyCaption();
  buildLinkMenu();
  buildParameters();

  // Values handed over by the link, position by position.
  for (int k = 0; k < request.linkFields.size(); ++k) {
    Field f = client_hdtable->findField(request.linkFields[k].trimmed());
    if (!f) continue;
    client_hdtable->edit();
    f.setValue(request.linkValues.value(k));
    client_hdtable->post();
  }
  // Link mode 1 runs at once; a failure shows the window, so the user sees what to retry.
  if (request.linkmode == 1 && execute()) return false;
  finishInit();
  return true;
}

void Ttype22::buildParameters() {
  data_gfield->close();
  data_gfield->setSql(QStringLiteral("select *  from gfield where  formid=") + QString::number(formid) +
                      QStringLiteral(" order by statisid "));
  data_gfield->open();
  Panel3->setColors(services().colors);
  SysdictPickLists pickLists(engine().scratch());
  Panel3->build(*data_gfield, dshd, pickLists);
  Panel3->defineHeaderRecord(*client_hdtable);
  client_hdtable->createDataSet();
  client_hdtable->append();
  client_hdtable->post();
  dshd->setDataSet(client_hdtable);
}

void Ttype22::client_hdtableAfterInsert() {
  const InitialValueRules rules{InitialValueRules::Day | InitialValueRules::User, {}, {}};
  applyInitialValues(*client_hdtable, *data_gfield, 0, rules, engine());
}

QString Ttype22::parameter(const QString& fieldid) const {
  // A form without the parameter fails as the data layer does for a missing field.
  return client_hdtable->fieldByName(fieldid).asString();
}

void Ttype22::Action1Execute(int tag) {
  if (tag == kExecuteAction) returnClick();
  else TemplateFrame::Action1Execute(tag);
}

void Ttype22::returnClick() { execute(); }

bool Ttype22::execute() {
  const QString formname = gformText("formname");
  PeriodOutcome outcome = PeriodOutcome::Done;
  try {
    if (client_hdtable->isEditing()) client_hdtable->post();
    if (formid == 75) {
      outcome = sp_openperiod(engine(), parameter(QStringLiteral("user")), parameter(QStringLiteral("periodid")));
    } else if (formid == 77) {
      ProgressDialog progress(this, windowTitle());
      // A copy of the database first; one that cannot be made stops the period end.
      progress.step(QStringLiteral("结账前备份数据库"));
      const PeriodEndBackup saved =
          backupBeforePeriodEnd(engine().connection(), parameter(QStringLiteral("periodid")), [&](int, int) {
            progress.keepAlive();
            return true;
          });
      if (!saved.note.isEmpty()) progress.step(saved.note);
      outcome = periodend(engine(), parameter(QStringLiteral("user")), parameter(QStringLiteral("periodid")), &progress);
    }
  } catch (const DbError& e) {
    // Rolled back: the user reads why, and that nothing was done.
    port().error(e.text() + u'\n' + notRunText(formname));
    return false;
  }
  // After the refusal's own warning, the window stays open for another period.
  if (outcome == PeriodOutcome::Refused) {
    port().warning(notRunText(formname));
    return false;
  }
  // The operation is done whatever becomes of re-reading the window the link came from.
  if (request.refreshOrigin) guarded([&] { refreshOrigin(); });
  port().message(formname + QStringLiteral(" 执行完毕"));
  close();
  return true;
}

void Ttype22::refreshOrigin() {
  const FormRequest::LinkSource& origin = request.linkSource;
  static const int kOwnRefresh[] = {10, 20, 30, 18, 38};
  const bool headerRefreshes =
      std::find(std::begin(kOwnRefresh), std::end(kOwnRefresh), origin.formtype) == std::end(kOwnRefresh);
  if ((origin.header || origin.headerData) && headerRefreshes) reread(origin.header, origin.headerData);
  if (origin.detail) reread(origin.detail, origin.detailData);
}

}  // namespace quorin
