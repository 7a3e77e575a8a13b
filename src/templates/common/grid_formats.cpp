/*
 * Keeps named grid layouts (field order, widths and visibility) in the userformat table for each
 * user, form and form type, and rebuilds a grid from one of them. GridLayout converts to and from
 * the stored strings, each a list with ';' after every item. currentLayout reads a layout off a
 * live grid; GridFormatStore lists, saves, marks as default and deletes rows; applyLayout
 * recreates the grid's columns from gfield rows in the layout's order. initgrid joins these by
 * applying the single default layout, if there is one.
 */
#include "templates/common/grid_formats.h"

#include "engine/engine_context.h"
#include "engine/gfield_rows.h"
#include "engine/str_split.h"
#include "platform/db/datasets/query.h"
#include "templates/common/grid_builder.h"

#include <QHeaderView>
#include <QTableView>
#include <memory>

namespace quorin {

namespace {

// Every item is followed by ';', so {"a","b"} gives "a;b;" and an empty list gives empty text.
QString joined(const QStringList& items) {
  QString out;
  for (const QString& item : items) out += item + u';';
  return out;
}

// The user, form and form type every statement of the store is restricted to.
Params ownerParams(const EngineContext& engine, int formid, int formtype) {
  return Params{{QStringLiteral("usercode"), engine.curusercode()},
                {QStringLiteral("formid"), formid},
                {QStringLiteral("formtype"), formtype}};
}

// Starts with a space so it can follow "where" or "and" directly.
const char* const kOwnerCondition = " usercode=:usercode and formid=:formid and formtype=:formtype";

// Runs the statements as one: all of them or none.
template <typename Work>
void inTransaction(Connection& connection, Work work) {
  // After a rollback the exception is thrown again for the caller to report; without the rollback,
  // a failed insert in save would leave the old row deleted.
  connection.beginTrans();
  try {
    work();
    connection.commitTrans();
  } catch (...) {
    connection.rollbackTrans();
    throw;
  }
}

GridLayout layoutAt(const RecordSet& rows, int row) {
  auto text = [&](const char* name) {
    const int col = rows.fieldIndex(QLatin1String(name));
    return col < 0 ? QString() : rows.text(row, col);
  };
  GridLayout layout = GridLayout::fromStored(text("formatname"), text("formatstr"),
                                             text("widthstr"), text("visstr"));
  // A row counts as the default only when dcflag trims to "1".
  layout.isDefault = text("dcflag").trimmed() == u"1";
  return layout;
}

}  // namespace

// ----- the layout and its stored forms -----

QString GridLayout::formatstr() const { return joined(fields); }

QString GridLayout::widthstr() const {
  QStringList items;
  for (int w : widths) items << QString::number(w);
  return joined(items);
}

QString GridLayout::visstr() const {
  QStringList items;
  for (bool on : visible) items << (on ? QStringLiteral("1") : QStringLiteral("0"));
  return joined(items);
}

GridLayout GridLayout::fromStored(const QString& name, const QString& formatstr,
                                  const QString& widthstr, const QString& visstr) {
  GridLayout layout;
  layout.name = name;
  layout.fields = StrSplit(formatstr);
  for (const QString& item : StrSplit(widthstr)) {
    bool ok = false;
    const int w = item.trimmed().toInt(&ok);
    // A width that is not a positive number becomes -1, which applyLayout reads as "use the
    // field's own width": the items "120", "x" and "0" give 120, -1 and -1.
    layout.widths << (ok && w > 0 ? w : -1);
  }
  // Only an exact "1" counts as shown; unlike widths, the item is not trimmed.
  for (const QString& item : StrSplit(visstr)) layout.visible << (item == u"1");
  return layout;
}

GridLayout currentLayout(const DataGrid& grid) {
  GridLayout layout;
  const QHeaderView* header = grid.tableView()->horizontalHeader();
  // Walks the header's visual order so a saved layout keeps columns the user dragged; a logical
  // index of -1 falls back to the visual position.
  for (int visual = 0; visual < grid.columnCount(); ++visual) {
    const int logical = header->logicalIndex(visual);
    const GridColumn* column = grid.column(logical < 0 ? visual : logical);
    if (column == nullptr) continue;
    layout.fields << column->fieldName();
    layout.widths << column->width();
    layout.visible << column->visible();
  }
  return layout;
}

// ----- the store -----

QList<GridLayout> GridFormatStore::layouts(int formid, int formtype) const {
  Query query(engine_.connection());
  query.setSql(QStringLiteral("select * from userformat where") + QLatin1String(kOwnerCondition));
  const Params params = ownerParams(engine_, formid, formtype);
  // Binds usercode, formid and formtype from the same map the write statements use.
  for (auto it = params.begin(); it != params.end(); ++it) query.setParam(it.key(), it.value());
  query.open();
  QList<GridLayout> out;
  for (int row = 0; row < query.recordCount(); ++row) out << layoutAt(query, row);
  return out;
}

void GridFormatStore::save(int formid, int formtype, const GridLayout& layout) {
  Connection& connection = engine_.connection();
  Params params = ownerParams(engine_, formid, formtype);
  params.insert(QStringLiteral("formatname"), layout.name);
  // Delete and insert run together, so saving under an existing name replaces that row; the insert
  // gives no dcflag, so the old row's default mark is not copied over.
  inTransaction(connection, [&] {
    connection.execute(QStringLiteral("delete from userformat where") + QLatin1String(kOwnerCondition) +
                           QStringLiteral(" and formatname=:formatname"),
                       params);
    Params values = params;
    values.insert(QStringLiteral("username"), engine_.curusername());
    values.insert(QStringLiteral("formatstr"), layout.formatstr());
    values.insert(QStringLiteral("widthstr"), layout.widthstr());
    values.insert(QStringLiteral("visstr"), layout.visstr());
    connection.execute(
        QStringLiteral("insert into userformat (formid,formtype,formatname,usercode,username,"
                       "formatstr,widthstr,visstr) values(:formid,:formtype,:formatname,:usercode,"
                       ":username,:formatstr,:widthstr,:visstr)"),
        values);
  });
}

void GridFormatStore::setDefault(int formid, int formtype, const QString& name) {
  Connection& connection = engine_.connection();
  Params params = ownerParams(engine_, formid, formtype);
  params.insert(QStringLiteral("formatname"), name);
  inTransaction(connection, [&] {
    // Both updates stay within the same user, form and form type; if the name is not present, the
    // first update matches nothing and the second clears every mark, leaving no default.
    connection.execute(QStringLiteral("update userformat set dcflag=1 where formatname=:formatname and") +
                           QLatin1String(kOwnerCondition),
                       params);
    connection.execute(QStringLiteral("update userformat set dcflag=0 where formatname<>:formatname and") +
                           QLatin1String(kOwnerCondition),
                       params);
  });
}

void GridFormatStore::remove(int formid, int formtype, const QString& name) {
  Params params = ownerParams(engine_, formid, formtype);
  params.insert(QStringLiteral("formatname"), name);
  // A single statement, so it needs no transaction; a name that is not stored deletes nothing.
  engine_.connection().execute(QStringLiteral("delete from userformat where") +
                                   QLatin1String(kOwnerCondition) +
                                   QStringLiteral(" and formatname=:formatname"),
                               params);
}

std::optional<GridLayout> GridFormatStore::defaultLayout(int formid, int formtype) const {
  Query query(engine_.connection());
  query.setSql(QStringLiteral("select * from userformat where") + QLatin1String(kOwnerCondition) +
               QStringLiteral(" and dcflag=1"));
  const Params params = ownerParams(engine_, formid, formtype);
  for (auto it = params.begin(); it != params.end(); ++it) query.setParam(it.key(), it.value());
  // No row means no default, and more than one row is refused as well.
  query.open();
  // Two layouts both marked as the default: neither wins.
  if (query.recordCount() != 1) return std::nullopt;
  return layoutAt(query, 0);
}

// ----- applying a layout -----

int applyLayout(EngineContext& engine, const GridFormatTarget& target, const GridLayout& layout) {
  // Returns the number of columns built; 0 means the grid was left as it was.
  if (target.grid == nullptr) return 0;
  std::unique_ptr<Query> own;
  RecordSet* gfield = target.gfield;
  // Without a gfield set from the caller, all the form's gfield rows are read into a query owned
  // here, which is freed on return.
  if (gfield == nullptr) {
    own = std::make_unique<Query>(engine.connection());
    own->setSql(QStringLiteral("select * from gfield where formid=:formid order by statisid"));
    own->setParam(QStringLiteral("formid"), target.formid);
    own->open();
    gfield = own.get();
  }

  QList<ColumnSpec> columnSpecs;
  {
    // rows and pickLists live only in this block and are gone before the grid is touched.
    GfieldRows rows(*gfield);
    SysdictPickLists pickLists(engine.scratch());
    for (int i = 0; i < layout.fields.size(); ++i) {
      // Names are trimmed and looked up under the target's head flag; -1 means the field is
      // skipped.
      const int row = rows.find(layout.fields[i].trimmed(), target.headflag);
      if (row < 0) continue;  // a field the form no longer has
      ColumnSpec columnSpec = buildColumn(rows, row, target.colors, pickLists);
      const bool fieldShown = columnSpec.visible;  // showongrid
      // A layout written by hand may have fewer widths or flags than fields: the field's own
      // settings fill the gap.
      const int width = layout.widths.value(i, -1);
      // fromStored has already turned zero and negative widths into -1, so only real widths
      // override the field's own.
      if (width >= 0) columnSpec.width = width;
      // A column shows only when both the layout and the field allow it, so a layout cannot bring
      // back a field whose showongrid is off; a missing flag falls back to the field's setting.
      columnSpec.visible = layout.visible.value(i, fieldShown) && fieldShown;
      columnSpecs << columnSpec;
    }
  }
  // A layout none of whose fields the form still has would leave the grid without columns.
  if (columnSpecs.isEmpty()) return 0;

  DataGrid& grid = *target.grid;
  // The frozen count is read before clearColumns resets the grid.
  const int frozen = grid.frozenColumnCount();
  grid.clearColumns();
  addSpecColumns(grid, columnSpecs);
  // Hiding a column may have taken its width: hidden columns get theirs back.
  for (int i = 0; i < columnSpecs.size(); ++i) {
    if (!columnSpecs[i].visible) grid.column(i)->setWidth(columnSpecs[i].width);
  }
  // The frozen count is clamped to 0 through columnCount-1: 5 frozen with 3 columns becomes 2, so
  // at least one column still scrolls.
  grid.setFrozenColumnCount(qBound(0, frozen, qMax(0, grid.columnCount() - 1)));
  return int(columnSpecs.size());
}

void showColumn(GridColumn& column, bool shown) {
  // The width is taken before hiding; a width of 0 or less is not restored.
  const int width = column.width();
  column.setVisible(shown);
  // The table's header gives a hidden section no width; the column keeps the one it had.
  if (width > 0 && column.width() != width) column.setWidth(width);
}

bool freezeLeftOfCurrent(DataGrid& grid) {
  const int current = grid.currentColumn();
  // Without a valid current column nothing is frozen.
  if (current < 0 || current >= grid.columnCount()) return false;
  bool shownAfter = false;
  // Freezing needs at least one shown column to the right of the current one; with current 2,
  // columns 0 and 1 become frozen.
  for (int i = current + 1; i < grid.columnCount() && !shownAfter; ++i) shownAfter = grid.column(i)->visible();
  if (!shownAfter) return false;
  grid.setFrozenColumnCount(current);
  return true;
}

void unfreezeColumns(DataGrid& grid) { grid.setFrozenColumnCount(0); }

bool initgrid(EngineContext& engine, const GridFormatTarget& target) {
  // True only when exactly one default is stored and at least one of its fields still builds a
  // column.
  const std::optional<GridLayout> layout =
      GridFormatStore(engine).defaultLayout(target.formid, target.formtype);
  if (!layout) return false;
  return applyLayout(engine, target, *layout) > 0;
}

}  // namespace quorin
