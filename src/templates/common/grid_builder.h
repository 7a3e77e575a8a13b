#pragma once
// buildColumn and gridvisible on a real grid: column descriptions made from gfield rows
// (engine/column_spec.h) become columns of a DataGrid.
#include "engine/column_spec.h"
#include "platform/ui/data_grid.h"

#include <QColor>
#include <functional>

namespace quorin {

class GfieldRows;
class RecordSet;

inline QColor toQColor(const RgbColor& c) {
  return c.isValid() ? QColor(c.red, c.green, c.blue) : QColor();
}

// Appends one column at the right end of the grid; a sum column also sets the footer colour.
GridColumn* addSpecColumn(DataGrid& grid, const ColumnSpec& columnSpec);
// buildColumn: the column for one gfield row.
GridColumn* buildColumn(DataGrid& grid, const GfieldRows& rows, int row, const GridColors& colors,
                        PickListSource& pickLists);
// Every column of the list, in order.
void addSpecColumns(DataGrid& grid, const QList<ColumnSpec>& columnSpecs);

// gridvisible: hides the columns bound to the fields the hidden-field list names for the form;
// names that are no column of the grid are skipped.
void gridvisible(DataGrid& grid, RecordSet* hidedata, int formid);

// Calls hook with the field name whenever the user is about to store a value in a column
// that is not read-only, before the value reaches the field (the single-table list clears
// dependent fields this way, so formulas on the new value fill them again). The connection
// lives as long as `context`.
void onWritableColumnEdited(DataGrid& grid, QObject* context,
                            std::function<void(const QString& fieldName)> hook);

}  // namespace quorin
