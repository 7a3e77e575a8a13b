/*
 * Runs the column switcher: a small grid over a client-side copy of the form's gfield rows that
 * have showongrid set for the given head flag, with a check-box column. The first show loads the
 * rows and overwrites each tick with whether the target grid shows that field's column right now.
 * 确认 then walks the rows again and shows or hides each matching column through showColumn.
 */
#include "templates/common/grid_column_switcher.h"

#include "engine/engine_context.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/db_error.h"
#include "platform/ui/data_grid.h"
#include "templates/common/grid_formats.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorin {

Tgridcontrol::Tgridcontrol(EngineContext& engine, DataGrid* grid, int formid, int formtype,
                           int headflag, QWidget* parent)
    : QDialog(parent),
      engine_(engine),
      grid_(grid),
      formid_(formid),
      formtype_(formtype),
      headflag_(headflag) {
  setObjectName(QStringLiteral("Tgridcontrol"));
  setWindowTitle(QStringLiteral("窗体格式控制"));
  setModal(true);
  resize(378, 429);

  client_format = new ClientDataset(engine.connection(), this);

  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  // Only updates are allowed, so the user can change ticks but cannot add or remove rows.
  DBGridEh1->setAllowedOperations(GridOperation::Update);
  GridColumn* name = DBGridEh1->addColumn(QStringLiteral("fieldname"), QStringLiteral("字段名"));
  name->setWidth(220);
  name->setReadOnly(true);
  name->setTitleButton(false);
  GridColumn* shown = DBGridEh1->addColumn(QStringLiteral("showongrid"), QStringLiteral("显示"));
  shown->setWidth(60);
  shown->setTitleButton(false);
  shown->setCheckBoxes(true);
  DBGridEh1->setDataSet(client_format);

  Button1 = new QPushButton(QStringLiteral("确认"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DBGridEh1, 1);
  layout->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void Tgridcontrol::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Later shows after a hide keep the user's ticks instead of reloading them.
  if (loaded_) return;
  loaded_ = true;
  try {
    load();
  } catch (const DbError& e) {
    engine_.port().error(e.text());
  }
}

void Tgridcontrol::load() {
  client_format->close();
  client_format->setSql(QStringLiteral(
      "select * from gfield where showongrid=1 and formid=:formid and headflag=:headflag "
      "order by statisid"));
  client_format->setParam(QStringLiteral("formid"), formid_);
  client_format->setParam(QStringLiteral("headflag"), headflag_);
  client_format->open();

  // The ticks show what the grid shows now; the copy is never written back to gfield.
  const int fieldid = client_format->fieldIndex(QStringLiteral("fieldid"));
  const int shown = client_format->fieldIndex(QStringLiteral("showongrid"));
  // Without either column no tick is rewritten, and the rows keep the value 1 that the query
  // selected them by.
  if (fieldid < 0 || shown < 0) return;
  for (int row = 0; row < client_format->recordCount(); ++row) {
    // setCellValue and post take no row, so each row is made current first.
    client_format->moveTo(row);
    const GridColumn* column =
        grid_ ? grid_->columnByFieldName(client_format->text(row, fieldid)) : nullptr;
    client_format->setCellValue(shown, (column != nullptr && column->visible()) ? 1 : 0);
    client_format->post();
  }
  client_format->first();
}

void Tgridcontrol::Button1Click() {
  // Posts a tick that is still being edited so the loop below reads it.
  if (client_format->isEditing()) client_format->post();
  const int fieldid = client_format->fieldIndex(QStringLiteral("fieldid"));
  const int shown = client_format->fieldIndex(QStringLiteral("showongrid"));
  if (grid_ != nullptr && fieldid >= 0 && shown >= 0) {
    for (int row = 0; row < client_format->recordCount(); ++row) {
      GridColumn* column = grid_->columnByFieldName(client_format->text(row, fieldid));
      if (column == nullptr) continue;  // a field without a column in the grid
      // Only text that trims to exactly "1" shows the column; anything else hides it.
      showColumn(*column, client_format->text(row, shown).trimmed() == u"1");
    }
  }
  accept();
}

}  // namespace quorin
