// Ttype05: the document of two levels.
#include "documents/ttype05.h"

#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/sql_quote.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "templates/common/grid_builder.h"
#include "templates/common/header_panel.h"

namespace quorin {

Ttype05::Ttype05(const FrameServices& services, QWidget* parent) : DocumentFrame(services, 5, parent) {
  setObjectName(QStringLiteral("Ttype05"));
  headerRowid_ = true;
  data_check = new Query(engine().connection(), this);
  addLinesLevel();
  addDocumentButtons(false, true);
  addStatusRow();
  addHeaderPanel(0);
  Panel3->setDocumentLayout(true);
  addLinesGrid();
  // dbg1Columns0UpdateData: a cell being edited clears what depended on its old value.
  onWritableColumnEdited(*dbg1, this, [this](const QString& fieldid) {
    guarded([&] {
      if (editable && !client_dttable->isEmpty())
        emptyrefdata(client_hdtable, client_dttable, nullptr, 2, *data_gfield, fieldid, 1);
    });
  });
}

Ttype05::~Ttype05() = default;

void Ttype05::readFormExtras() {
  data_check->close();
  data_check->setSql(QStringLiteral("select * from _sysdata_range_check where actived=1 and formid=") +
                     sqlText(QString::number(formid)));
  data_check->open();
  DocumentFrame::readFormExtras();
}

void Ttype05::carryIntoNewDocument() {
  if (form.dttable.isEmpty()) return;
  if (client_dttable->isEditing()) client_dttable->post();
  // The lines in the grid stay, as the new document's first lines: copies, rows of their own
  // (new rowids, inserted on save), so the document they came from keeps its lines.
  std::vector<std::vector<QVariant>> lines;
  for (client_dttable->first(); !client_dttable->eof(); client_dttable->next()) {
    std::vector<QVariant> line;
    for (int c = 0; c < client_dttable->fieldCount(); ++c) line.push_back(client_dttable->field(c).value());
    lines.push_back(std::move(line));
  }
  openLevel(client_dttable, form.dttable);
  const int rowidCol = client_dttable->fieldIndex(QStringLiteral("rowid"));
  const int codeCol = client_dttable->fieldIndex(QStringLiteral("doccode"));
  for (const std::vector<QVariant>& line : lines) {
    client_dttable->append();  // client_dttableAfterInsert: a new rowid, the new code
    for (int c = 0; c < int(line.size()); ++c)
      if (c != rowidCol && c != codeCol) client_dttable->field(c).setValue(line[size_t(c)]);
    client_dttable->post();
  }
  if (!client_dttable->isEmpty()) client_dttable->first();
}

void Ttype05::dropNewDocument() {
  // Nothing reached the database: a fresh header, the typed lines stay.
  if (client_dttable->isEditing()) client_dttable->cancel();
  BT_adddocClick();
}

void Ttype05::BT_ADDClick() {
  Panel3->completeTyping();  // a value still being typed counts
  if (!editable || form.dttable.isEmpty()) return;
  if (client_hdtable->isEditing()) client_hdtable->post();
  dbg1->commitEdit();
  client_dttable->append();
  // Typing goes on at once in the new line.
  dbg1->focusFirstEditableCell();
}

void Ttype05::BT_DelClick() {
  if (!BT_Del->isVisible() || client_dttable->isEmpty()) return;
  client_dttable->deleteRecord();
  for (const QString& f : detailSumFields) copyDetailSum(f);
}

void Ttype05::BT_cancelClick() {
  if (!askCancel()) return;
  // The current line goes back to what was saved: what its open cell holds, and a line
  // added since the last save, go with it. The header's sums follow the lines left.
  dbg1->discardEdit();
  client_dttable->revertRecord();
  for (const QString& f : detailSumFields) copyDetailSum(f);
}

}  // namespace quorin
