#include "templates/common/grid_builder.h"

#include "engine/gfield_rows.h"

namespace quorin {

GridColumn* addSpecColumn(DataGrid& grid, const ColumnSpec& spec) {
  GridColumn* column = grid.addColumn(spec.fieldName, spec.title);
  column->setTitleButton(true);
  column->setWidth(spec.width);
  column->setDisplayFormat(spec.displayFormat);
  column->setReadOnly(spec.readOnly);
  if (spec.color.isValid()) column->setColor(toQColor(spec.color));
  column->setVisible(spec.visible);
  if (spec.kind == ControlKind::PickList) column->setPickList(spec.pickList);
  column->setEditButton(spec.editButton);
  if (spec.checkBoxes) {
    column->setCheckBoxes(true);
    column->setKeyList({QStringLiteral("1"), QStringLiteral("0")});
  }
  if (spec.sumFooter) {
    column->setFooterFieldName(spec.fieldName);
    column->setFooterKind(GridColumn::FooterKind::Sum);
    column->setFooterDisplayFormat(spec.displayFormat);
    grid.setFooterColor(toQColor(spec.footerColor));
  }
  return column;
}

GridColumn* buildColumn(DataGrid& grid, const GfieldRows& rows, int row, const GridColors& colors,
                        PickListSource& pickLists) {
  return addSpecColumn(grid, buildColumn(rows, row, colors, pickLists));
}

void addSpecColumns(DataGrid& grid, const QList<ColumnSpec>& specs) {
  for (const ColumnSpec& spec : specs) addSpecColumn(grid, spec);
}

void gridvisible(DataGrid& grid, RecordSet* hidedata, int formid) {
  for (const QString& name : hiddenFields(hidedata, formid)) {
    if (GridColumn* column = grid.columnByFieldName(name)) column->setVisible(false);
  }
}

void onWritableColumnEdited(DataGrid& grid, QObject* context,
                            std::function<void(const QString& fieldName)> hook) {
  QObject::connect(&grid, &DataGrid::columnDataChanged, context,
                   [&grid, hook = std::move(hook)](int index) {
                     GridColumn* column = grid.column(index);
                     if (column != nullptr && !column->readOnly()) hook(column->fieldName());
                   });
}

}  // namespace quorin
