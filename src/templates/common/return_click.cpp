/*
 * Hands a look-up pick back to its caller and then chooses where the caller's cursor goes next.
 * returnClick reads the look-up grid's selection to tell one picked row from several. A single
 * pick is copied by returnSingleRow. The cursor then moves through nextColumnToFill in a calling
 * grid, or through nextHeaderFieldToFill and headerControlFor in a header panel. Several rows go
 * to returnSelectedRows and the cursor is left alone; stillToFill is the shared test for an
 * unfilled field.
 */
#include "templates/common/return_click.h"

#include "engine/gfield_rows.h"
#include "engine/lookup_request.h"
#include "engine/str_split.h"
#include "platform/db/datasets/record_set.h"
#include "platform/ui/bound_edits.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_source.h"
#include "templates/common/header_panel.h"

#include <QApplication>
#include <algorithm>
#include <vector>

namespace quorin {

namespace {

// A field still to be filled: a number that is 0 (or empty), any other field with no text.
bool stillToFill(RecordSet& caller, const QString& fieldName) {
  // An empty caller has no current row, so no field counts as still to fill.
  if (caller.isEmpty()) return false;
  Field f = caller.findField(fieldName);
  if (!f) return false;
  // Number fields are judged by value, so 0 is unfilled; every other field is judged by whether
  // its text is empty.
  if (f.isFloat()) return f.asFloat() == 0;
  return f.asString().isEmpty();
}

}  // namespace

int nextColumnToFill(const DataGrid& callergrid, RecordSet& caller, bool frombutton) {
  // A grid with no current column (a negative value) is searched from column 0.
  const int from = std::max(0, callergrid.currentColumn());
  for (int col = from; col < callergrid.columnCount(); ++col) {
    const GridColumn* c = callergrid.column(col);
    if (c == nullptr || !c->visible() || !stillToFill(caller, c->fieldName())) continue;
    // Example: pressing Enter with column 4 as the first unfilled column returns 3, and the grid's
    // own step then lands on 4; from the button, 4 is returned as it is.
    return frombutton ? col : col - 1;
  }
  return -1;
}

QString nextHeaderFieldToFill(RecordSet& callergfield, RecordSet& caller, const QString& firstTarget) {
  struct Candidate {
    qint64 rowno, colno;
    QString fieldid;
  };
  std::vector<Candidate> fields;
  {
    GfieldRows rows(callergfield);
    const int head = rows.column(QStringLiteral("headflag"));
    const int visible = rows.column(QStringLiteral("visible"));
    const int readonly = rows.column(QStringLiteral("readonly"));
    const int rowno = rows.column(QStringLiteral("rowno"));
    const int colno = rows.column(QStringLiteral("colno"));
    const int fieldid = rows.column(QStringLiteral("fieldid"));
    for (int r = 0, n = rows.count(); r < n; ++r) {
      // A row is a candidate only with exactly headflag 0, visible 1 and readonly 0; any other
      // value, such as visible 2, drops it.
      if (rows.integer(r, head) != 0 || rows.integer(r, visible) != 1 || rows.integer(r, readonly) != 0)
        continue;
      fields.push_back({rows.integer(r, rowno), rows.integer(r, colno), rows.text(r, fieldid)});
    }
  }
  // The sort is stable, so fields sharing RowNo and ColNo keep their gfield order.
  std::stable_sort(fields.begin(), fields.end(), [](const Candidate& a, const Candidate& b) {
    return a.rowno != b.rowno ? a.rowno < b.rowno : a.colno < b.colno;
  });
  // The search starts after the field that took the first value; when that field is not
  // among them, after the first one, as a failed locate leaves the cursor there.
  size_t start = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    // Field ids are compared without regard to case.
    if (fields[i].fieldid.compare(firstTarget, Qt::CaseInsensitive) == 0) {
      start = i;
      break;
    }
  }
  // Example: for sorted fields A, B, C with B the first target, only C is tested; with an unknown
  // target, B and C are tested.
  for (size_t i = start + 1; i < fields.size(); ++i)
    if (stillToFill(caller, fields[i].fieldid)) return fields[i].fieldid;
  return {};
}

QWidget* headerControlFor(RecordSet& caller, const QString& fieldid) {
  // Every top-level window is searched. The first header control whose direct FieldLink child is
  // bound to this very dataset wins, even if it sits in a window other than the look-up one.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (HeaderPanel* panel : top->findChildren<HeaderPanel*>()) {
      QWidget* control = panel->controlFor(fieldid);
      if (control == nullptr) continue;
      const FieldLink* link = control->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly);
      if (link != nullptr && link->dataSource() != nullptr && link->dataSource()->dataSet() == &caller)
        return control;
    }
  }
  return nullptr;
}

void returnClick(RecordSet& source, RecordSet* callerdataset, DataGrid& lookupGrid,
                 const QString& fK, const QString& seekgroupid, RecordSet* callergfield,
                 bool frombutton, DataGrid* callergrid) {
  // A closed or empty look-up dataset has no current row to return, so it also ends here.
  if (callerdataset == nullptr || !source.active() || source.isEmpty()) return;

  // A plain click selects the row it lands on: one selected row that is the current one is
  // a single pick, as is no selection at all.
  const int selected = lookupGrid.selectedRowCount();
  // Example: three selected rows form a multi-pick; one selected row that is not the current one
  // is also handed on as a multi-pick of that single bookmark.
  const bool singlePick =
      selected == 0 || (selected == 1 && lookupGrid.selectedBookmark(0) == source.bookmark());
  if (!singlePick) {
    std::vector<int> bookmarks;
    for (int i = 0; i < selected; ++i) bookmarks.push_back(lookupGrid.selectedBookmark(i));
    returnSelectedRows(source, *callerdataset, fK, seekgroupid, bookmarks);
    return;
  }

  returnSingleRow(source, *callerdataset, fK, seekgroupid);
  if (callergrid != nullptr) {
    const int col = nextColumnToFill(*callergrid, *callerdataset, frombutton);
    // -1 leaves the grid's current column unchanged.
    if (col >= 0) callergrid->setCurrentColumn(col);
  } else if (callergfield != nullptr) {
    // Only the first seekgroupid name matters here: it names the field that took the first
    // returned value.
    const QStringList targets = StrSplit(seekgroupid);
    const QString next =
        nextHeaderFieldToFill(*callergfield, *callerdataset, targets.value(0));
    if (next.isEmpty()) return;
    if (QWidget* control = headerControlFor(*callerdataset, next)) {
      // The control's window is activated first so that the focus request lands in it even when
      // another window is active.
      control->activateWindow();
      control->setFocus(Qt::OtherFocusReason);
    }
  }
}

}  // namespace quorin
