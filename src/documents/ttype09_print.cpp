// The document list's printing: its own layouts print the list; the batch entries print a
// layout of the document form once for every listed document, with that document's lines.
#include "documents/ttype09.h"

#include "engine/document_form.h"
#include "engine/engine_context.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"

#include <QAction>
#include <QMenu>

namespace quorin {

PrintRequest Ttype09::printRequest() {
  PrintRequest request = TemplateFrame::printRequest();
  request.header = client_hdtable;
  return request;
}

void Ttype09::buildBatchPrintMenu() {
  N_batchtitle = printmenu->addAction(QStringLiteral("-以下是批量打印-"));
  N_batchtitle->setObjectName(QStringLiteral("N_batchtitle"));
  Query& scratch = engine().scratch();
  scratch.close();
  scratch.clearSql();
  scratch.setSql(QStringLiteral("select reportname from _sysreport where showonmenu=1 and  formid=") +
                 QString::number(formid) + QStringLiteral(" and formtype= ") + QString::number(docformtype));
  scratch.open();
  QStringList names;
  const int col = scratch.fieldIndex(QStringLiteral("reportname"));
  for (int row = 0; col >= 0 && row < scratch.recordCount(); ++row) names << scratch.text(row, col);
  scratch.close();
  for (const QString& name : names) {
    QAction* item = printmenu->addAction(name);
    item->setProperty("batchPrint", true);
    connect(item, &QAction::triggered, this, [this, name] { guarded([&] { batchPrintClick(name); }); });
  }
}

void Ttype09::batchPrintClick(const QString& reportname) {
  if (services().print == nullptr) return;
  // The lines are read from the detail table of the form the documents belong to.
  const DocumentForm form = DocumentForm::load(engine().connection(), formid);
  const QString dttable =
      form.dttable.isEmpty() ? DocumentForm::load(engine().connection(), docformid).dttable : form.dttable;
  PrintRequest request = printRequest();
  request.formtype = docformtype;
  request.documentForm = true;
  services().print->batchPrint(request, reportname, dttable);
}

}  // namespace quorin
