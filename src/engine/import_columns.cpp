/*
 * Matches sheet columns to list fields. planImport builds one plan that reads titles from a single
 * row and, when the sheet has at least three rows, another that reads them from two rows. It keeps
 * the plan that maps more columns. fieldForTitle matches on normalised text, and columnsFor gives
 * each field to the first column that names it.
 */
#include "engine/import_columns.h"

#include <QSet>

namespace quorin {

namespace {

QString normal(const QString& text) {
  QString t = text.simplified().toLower();
  // Simplified text has single blanks, so "a | b" and "a|b" compare equal after this step.
  t.replace(QStringLiteral(" | "), QStringLiteral("|"));
  return t;
}

QString titleAt(const SheetTable& sheet, int row, int column) { return sheet.cell(row, column).text.trimmed(); }

// The title of a column over two rows: the group above its own title, or one title that
// spans both rows (a merged cell reads the same in both).
QString twoRowTitle(const SheetTable& sheet, int column) {
  const QString group = titleAt(sheet, 0, column);
  const QString own = titleAt(sheet, 1, column);
  // A merged title reads the same in both rows and is not doubled: "A" over "A" gives "A", while
  // "A" over "B" gives "A|B".
  if (own.isEmpty() || own == group) return group;
  if (group.isEmpty()) return own;
  return group + u'|' + own;
}

std::vector<ImportColumn> columnsFor(const SheetTable& sheet, int titleRows, const std::vector<ImportField>& fields) {
  std::vector<ImportColumn> columns;
  QSet<QString> taken;
  for (int c = 0; c < sheet.columnCount; ++c) {
    ImportColumn column;
    column.sheetColumn = c;
    column.title = titleRows == 2 ? twoRowTitle(sheet, c) : titleRows == 1 ? titleAt(sheet, 0, c) : QString();
    const QString field = fieldForTitle(column.title, fields);
    // Fields are compared lower-case, so a later column naming the same field in other letter case
    // stays unmapped.
    if (!field.isEmpty() && !taken.contains(field.toLower())) {
      column.fieldid = field;
      taken.insert(field.toLower());
    }
    // The letter is filled in only after matching, so an untitled column is never matched by its
    // letter.
    if (column.title.isEmpty()) column.title = sheetColumnLetter(c);
    columns.push_back(column);
  }
  return columns;
}

int mapped(const std::vector<ImportColumn>& columns) {
  int n = 0;
  for (const ImportColumn& c : columns) n += c.fieldid.isEmpty() ? 0 : 1;
  return n;
}

}  // namespace

int ImportPlan::mappedCount() const { return mapped(columns); }

QString fieldForTitle(const QString& title, const std::vector<ImportField>& fields) {
  const QString t = normal(title);
  if (t.isEmpty()) return QString();
  for (const ImportField& f : fields)
    if (normal(f.caption) == t) return f.fieldid;
  for (const ImportField& f : fields)
    if (normal(f.fieldid) == t) return f.fieldid;
  QString found;
  for (const ImportField& f : fields) {
    const QString caption = normal(f.caption);
    const qsizetype bar = caption.lastIndexOf(u'|');
    if (bar < 0 || caption.mid(bar + 1) != t) continue;
    // An ambiguous short title returns no match rather than the first group's field.
    if (!found.isEmpty()) return QString();  // two groups have it: the title says too little
    found = f.fieldid;
  }
  return found;
}

ImportPlan planImport(const SheetTable& sheet, const std::vector<ImportField>& fields) {
  ImportPlan one{1, columnsFor(sheet, 1, fields)};
  // With fewer than three rows, two title rows would leave no data row, so only the one-row plan
  // is used.
  if (sheet.rows.size() < 3) return one;
  ImportPlan two{2, columnsFor(sheet, 2, fields)};
  // A tie keeps the one-row plan.
  return two.mappedCount() > one.mappedCount() ? two : one;
}

}  // namespace quorin
