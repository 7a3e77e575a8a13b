// Ttype38: 打开 (the statement of the chosen statistic, run into the result grid), the result
// columns, 查询 and links.
#include "reports/ttype38.h"

#include "engine/engine_context.h"
#include "engine/gfield_rows.h"
#include "engine/link_follower.h"
#include "engine/query_clause.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/db/datasets/record_set.h"
#include "platform/ui/data_grid.h"
#include "templates/common/grid_builder.h"
#include "templates/common/header_panel.h"
#include "templates/common/query_panel.h"
#include "templates/common/query_panel_support.h"

#include <QSplitter>

namespace quorin {

namespace {
// Width given to a result column whose statement gives none (width 0 or less).
constexpr int kDefaultWidth = 80;
}  // namespace

void Ttype38::BT_openClick() {
  // All steps run inside guarded, so a DbError from posting, planning or opening is shown as an
  // error and ends the click.
  guarded([&] {
    // Finishing the editor and posting puts a value still being typed into the request.
    Panel3->completeTyping();
    if (client_hdtable->isEditing()) client_hdtable->post();
    dbg1->clearColumns();
    dbg1->setEnabled(false);
    // Nothing of the last result stays behind a refusal.
    dtTable->close();
    lastStatement_.clear();
    dtTableAfterScroll();
    if (!data_statis->active() || data_statis->isEmpty()) {
      port().message(QStringLiteral("请先选择一个统计！"));
      return;
    }

    StatisticRequest request;
    request.function = gformText("hdtable");
    request.parameters = parameters_;
    // Values are keyed by lower-cased field name, as are the captions below.
    for (const QString& name : client_hdtable->fieldNames())
      request.values.insert(name.toLower(), client_hdtable->fieldByName(name).asString());
    {
      GfieldRows rows(*data_gfield);
      const int caption = rows.column(QStringLiteral("fieldname"));
      for (const FunctionParameter& p : parameters_) {
        const int r = rows.find(p.name, 0);
        if (r >= 0) request.captions.insert(p.name.toLower(), rows.text(r, caption));
      }
    }

    // The panel's conditions, as they stand now.
    commitOpenEditor(*Panelquery->dbgleft);
    // The open editor is committed first, so a condition still being typed is included. A
    // condition that cannot be translated stops the click with its refusal message.
    const QueryClause clause = translateConditions(readConditions(*Panelquery->client_querytable));
    if (!clause.ok()) {
      port().message(clause.refusal);
      return;
    }
    request.conditions = clause.text;

    const QString statisid = data_statis->fieldByName(QStringLiteral("StatisID")).asString();
    request.crossField = data_statis->fieldByName(QStringLiteral("CrossField")).asString();
    request.items = statisticItems(*data_statisdetail, statisid);

    // A plan that is refused leaves the grid cleared and disabled.
    const StatisticPlan plan = planStatistic(engine().connection(), request);
    if (!plan.ok()) {
      port().message(plan.refusal);
      return;
    }
    // A statement the database refuses leaves the grid disabled and empty.
    dtTable->setSql(plan.statement.sql);
    dtTable->open();
    lastStatement_ = plan.statement.sql;
    showResultColumns(plan.statement);
    dbg1->setEnabled(true);
    showStatisticsPanel(false);
    if (!dtTable->isEmpty()) dtTable->first();
    dtTableAfterScroll();
  });
}

// A column's display format and sum footer come from its source field's row in data_gfield. When
// no row matches, the column keeps the default format and has no footer.
void Ttype38::showResultColumns(const StatisticStatement& statement) {
  GfieldRows rows(*data_gfield);
  const int sumfield = rows.column(QStringLiteral("sumfield"));
  const int format = rows.column(QStringLiteral("displayformat"));
  for (const StatisticColumn& c : statement.columns) {
    ColumnSpec columnSpec;
    columnSpec.fieldName = c.field;
    columnSpec.title = c.caption;
    columnSpec.width = c.width > 0 ? c.width : kDefaultWidth;
    columnSpec.readOnly = true;
    const int row = rows.find(c.sourceField, 1);
    if (row >= 0) {
      // A count is a count whatever the field's own format.
      if (c.statisType != QLatin1String("个数")) columnSpec.displayFormat = rows.text(row, format);
      columnSpec.sumFooter = rows.flag(row, sumfield);
      columnSpec.footerColor = services().colors.footer;
    }
    addSpecColumn(*dbg1, columnSpec);
  }
  // The hidden-field list has no source yet: it hides nothing until it gets one.
  gridvisible(*dbg1, nullptr, formid);
}

// The statistics panel and the result view (grid and chart) are never shown at the same time.
void Ttype38::showStatisticsPanel(bool shown) {
  Panelstatis->setVisible(shown);
  chart_.area->setVisible(!shown);
  dbg1->setVisible(!shown);
}

void Ttype38::BT_findClick() { showStatisticsPanel(!Panelstatis->isVisible()); }

// The result query serves as both the header and its data for the followed link.
void Ttype38::linkClick(RecordSet& linkRows) {
  LinkOrigin origin;
  origin.formid = formid;
  origin.editable = false;
  origin.header = dtTable;
  origin.headerData = dtTable;
  origin.grid = dbg1;
  origin.returnSource = 1;
  guarded([&] { quorin::linkClick(engine(), linkRows, origin); });
}

// Closing the result and the parameter row releases them when the form closes.
void Ttype38::FormClose() {
  dtTable->close();
  client_hdtable->close();
}

}  // namespace quorin
