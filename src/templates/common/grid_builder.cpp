/*
 * Turns column descriptions into DataGrid columns, and adjusts visibility and edit notification on
 * a grid that already has columns. addSpecColumn copies each ColumnSpec setting onto a newly
 * appended column; buildColumn and addSpecColumns are thin front ends over it, one for a single
 * gfield row and one for a list. gridvisible and onWritableColumnEdited act on existing columns,
 * found by field name or by index.
 */
#include "templates/common/grid_builder.h"

#include "engine/gfield_rows.h"

namespace quorin {

GridColumn* addSpecColumn(DataGrid& grid, const ColumnSpec& columnSpec) {
  GridColumn* column = grid.addColumn(columnSpec.fieldName, columnSpec.title);
  column->setTitleButton(true);
  column->setWidth(columnSpec.width);
  column->setDisplayFormat(columnSpec.displayFormat);
  column->setReadOnly(columnSpec.readOnly);
  if (columnSpec.color.isValid()) column->setColor(toQColor(columnSpec.color));
  column->setVisible(columnSpec.visible);
  if (columnSpec.kind == ControlKind::PickList) column->setPickList(columnSpec.pickList);
  column->setEditButton(columnSpec.editButton);
  // A check-box column stores "1" when ticked and "0" when not.
  if (columnSpec.checkBoxes) {
    column->setCheckBoxes(true);
    column->setKeyList({QStringLiteral("1"), QStringLiteral("0")});
  }
  if (columnSpec.sumFooter) {
    column->setFooterFieldName(columnSpec.fieldName);
    column->setFooterKind(GridColumn::FooterKind::Sum);
    column->setFooterDisplayFormat(columnSpec.displayFormat);
    // The footer colour belongs to the whole grid, so the last sum column added decides it.
    grid.setFooterColor(toQColor(columnSpec.footerColor));
  }
  return column;
}

GridColumn* buildColumn(DataGrid& grid, const GfieldRows& rows, int row, const GridColors& colors,
                        PickListSource& pickLists) {
  return addSpecColumn(grid, buildColumn(rows, row, colors, pickLists));
}

void addSpecColumns(DataGrid& grid, const QList<ColumnSpec>& columnSpecs) {
  for (const ColumnSpec& columnSpec : columnSpecs) addSpecColumn(grid, columnSpec);
}

void gridvisible(DataGrid& grid, RecordSet* hidedata, int formid) {
  for (const QString& name : hiddenFields(hidedata, formid)) {
    if (GridColumn* column = grid.columnByFieldName(name)) column->setVisible(false);
  }
}

void onWritableColumnEdited(DataGrid& grid, QObject* context,
                            std::function<void(const QString& fieldName)> hook) {
  // The lambda holds the grid by reference; Qt drops the connection when either the grid or
  // context is destroyed.
  QObject::connect(&grid, &DataGrid::columnDataUpdating, context,
                   [&grid, hook = std::move(hook)](int index) {
                     GridColumn* column = grid.column(index);
                     // Indexes without a column and read-only columns never reach the hook.
                     if (column != nullptr && !column->readOnly()) hook(column->fieldName());
                   });
}

}  // namespace quorin
