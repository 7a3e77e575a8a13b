/*
 * Turns gfield rows into widget-free column descriptions. buildColumns filters the rows by
 * headflag and by visibility or sum, then calls buildColumn for each row. buildColumn reads the
 * row's flags, control kind and colours and asks a PickListSource for pick-list values.
 * SysdictPickLists answers from _sysdict through a borrowed query, and hiddenFields gathers the
 * hidden field names of one form.
 */
#include "engine/column_spec.h"

#include "engine/gfield_rows.h"
#include "engine/sql_quote.h"
#include "engine/str_split.h"
#include "platform/db/datasets/query.h"

namespace quorin {

QStringList SysdictPickLists::dictValues(const QString& dictid) {
  QStringList values;
  // The dictionary id is written as a text literal: the same for text and integer dictid
  // columns, and a stray quote in the metadata cannot break the statement.
  scratch_.close();
  scratch_.setSql(QStringLiteral("select * from _sysdict where dictid=") + sqlText(dictid));
  scratch_.open();
  const int col = scratch_.fieldIndex(QStringLiteral("dictvalue"));
  // A _sysdict result without a dictvalue column gives an empty list.
  if (col >= 0) {
    for (int row = 0; row < scratch_.recordCount(); ++row) values << scratch_.text(row, col);
  }
  scratch_.close();
  scratch_.clearSql();
  return values;
}

ColumnSpec buildColumn(const GfieldRows& rows, int row, const GridColors& colors,
                       PickListSource& pickLists) {
  auto text = [&](const char* name) { return rows.text(row, rows.column(QLatin1String(name))); };
  auto integer = [&](const char* name) { return rows.integer(row, rows.column(QLatin1String(name))); };
  // Only the value 1 counts as set; 0, 2 or an empty cell count as off.
  auto flag = [&](const char* name) { return integer(name) == 1; };

  ColumnSpec columnSpec;
  columnSpec.fieldName = text("fieldid");
  columnSpec.title = text("fieldname");
  columnSpec.width = int(integer("gridlength"));
  columnSpec.displayFormat = text("displayformat");
  if (flag("readonly")) {
    columnSpec.readOnly = true;
    columnSpec.color = colors.readonly;
  }
  // A required column shows the required colour even when it is also read-only.
  if (flag("keyinput")) columnSpec.color = colors.required;
  columnSpec.visible = flag("showongrid");

  // Lookup and FreeText get the ellipsis; PickList reads the dictionary named in the row's ft
  // column.
  columnSpec.kind = controlKindOf(integer("GridControlType"));
  switch (columnSpec.kind) {
    case ControlKind::PickList: columnSpec.pickList = pickLists.dictValues(text("ft")); break;
    case ControlKind::Lookup:
    case ControlKind::FreeText: columnSpec.editButton = true; break;
    case ControlKind::CheckBox: columnSpec.checkBoxes = true; break;
    default: break;
  }

  if (flag("sumfield")) {
    columnSpec.sumFooter = true;
    columnSpec.footerColor = colors.footer;
  }
  return columnSpec;
}

QList<ColumnSpec> buildColumns(RecordSet& gfield, int headflag, const GridColors& colors,
                               PickListSource& pickLists) {
  QList<ColumnSpec> columnSpecs;
  GfieldRows rows(gfield);
  const int headflagCol = rows.column(QStringLiteral("headflag"));
  const int showCol = rows.column(QStringLiteral("showongrid"));
  const int sumCol = rows.column(QStringLiteral("sumfield"));
  for (int row = 0; row < rows.count(); ++row) {
    if (rows.integer(row, headflagCol) != headflag) continue;
    // A row whose sumfield is 1 is kept even when showongrid is 0, and buildColumn then marks it
    // not visible.
    if (!rows.flag(row, showCol) && !rows.flag(row, sumCol)) continue;
    columnSpecs << buildColumn(rows, row, colors, pickLists);
  }
  return columnSpecs;
}

QStringList hiddenFields(RecordSet* hidedata, int formid) {
  QStringList fields;
  if (hidedata == nullptr || !hidedata->active()) return fields;
  const int formidCol = hidedata->fieldIndex(QStringLiteral("formid"));
  const int hideCol = hidedata->fieldIndex(QStringLiteral("hidefields"));
  if (formidCol < 0 || hideCol < 0) return fields;
  for (int row = 0; row < hidedata->recordCount(); ++row) {
    // The form id cell is compared as an integer, and every matching row appends its names, so
    // names repeated across rows stay repeated.
    if (cellToInt(hidedata->cell(row, formidCol)) != formid) continue;
    const QString names = hidedata->text(row, hideCol);
    if (!names.isEmpty()) fields << StrSplit(names);
  }
  return fields;
}

}  // namespace quorin
