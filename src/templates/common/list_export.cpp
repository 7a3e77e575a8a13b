/*
 * Writes a form's list to a file without opening its window. exportList reads the form's hdtable
 * and index key from gform and the form's headflag 0 gfield rows. It opens every row of the table
 * in that index order and builds an off-screen grid from those rows. By file suffix it then hands
 * the grid to the CSV or the workbook writer. writeGridCsv walks the grid's exported columns,
 * writing the titles and then each row's shown text.
 */
#include "templates/common/list_export.h"

#include "engine/column_spec.h"
#include "engine/engine_context.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/open_database_files.h"
#include "platform/ui/data_grid.h"
#include "templates/common/excel_export.h"
#include "templates/common/grid_builder.h"
#include "templates/common/list_statement.h"

#include <QFileInfo>
#include <QSaveFile>

namespace quorin {

namespace {

// A field is quoted when it holds a comma, a quote, a line break, or a space at either end; inner
// quotes are doubled, so a"b becomes "a""b".
QString csvField(const QString& text) {
  const bool quote = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r') ||
                     text.startsWith(u' ') || text.endsWith(u' ');
  if (!quote) return text;
  QString doubled = text;
  doubled.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + doubled + u'"';
}

}  // namespace

bool writeGridCsv(const DataGrid& grid, const QString& path, QString* error) {
  // A path that isOpenDatabaseFile matches is refused before any file is opened for writing.
  if (isOpenDatabaseFile(path)) {
    if (error) *error = openDatabaseFileRefusal(path);
    return false;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  const std::vector<int> columns = exportedColumns(grid);
  QString text = QStringLiteral("\xFEFF");
  QStringList line;
  for (int c : columns) line << csvField(grid.column(c)->title());
  text += line.join(u',') + QStringLiteral("\r\n");
  const int rows = grid.dataSet() ? grid.dataSet()->recordCount() : 0;
  for (int r = 0; r < rows; ++r) {
    line.clear();
    for (int c : columns) {
      QString text = grid.cellText(r, c);
      // A check box shows no text: its stored key goes in, as in the workbook.
      if (text.isEmpty() && grid.column(c)->checkBoxes()) {
        const int field = grid.dataSet()->fieldIndex(grid.column(c)->fieldName());
        if (field >= 0) text = grid.dataSet()->text(r, field);
      }
      line << csvField(text);
    }
    text += line.join(u',') + QStringLiteral("\r\n");
    // Text is flushed once it passes 1<<20 characters, so a large list is never held whole in
    // memory; QSaveFile still shows nothing at the path until commit.
    if (text.size() > (1 << 20)) {
      file.write(text.toUtf8());
      text.clear();
    }
  }
  file.write(text.toUtf8());
  if (!file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

bool exportList(EngineContext& ctx, int formid, const QString& path, QString* error) {
  Connection& cn = ctx.connection();
  RecordSet form;
  cn.openInto(QStringLiteral("select hdtable, index1 from gform where formid=:formid"),
              Params{{QStringLiteral("formid"), formid}}, form);
  // No gform row, or an empty hdtable, throws DbError instead of returning false.
  if (form.isEmpty() || form.text(0, 0).trimmed().isEmpty()) throw DbError(QStringLiteral("表单%1没有列表").arg(formid));
  RecordSet gfield;
  cn.openInto(QStringLiteral("select * from gfield where headflag=0 and formid=:formid order by statisid"),
              Params{{QStringLiteral("formid"), formid}}, gfield);

  ClientDataset rows(cn);
  rows.setSql(listsql(form.text(0, 0).trimmed()));
  rows.open();
  // index1 sorts the rows, so the file holds them in the list's order.
  rows.setIndexFieldNames(form.text(0, 1).trimmed());
  DataGrid grid;
  grid.setDataSet(&rows);
  SysdictPickLists pickLists(ctx.scratch());
  addSpecColumns(grid, buildColumns(gfield, 0, GridColors{}, pickLists));

  if (QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
    return writeGridCsv(grid, path, error);
  return writeGridWorkbook(grid, path, nullptr, error);
}

}  // namespace quorin
