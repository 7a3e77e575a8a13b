#pragma once
// returnClick: the look-up window hands the picked row back. One picked row is copied into
// the calling row by the fK -> seekgroupid mapping (numbers as numbers) and the caller's
// cursor moves on to the next field still to be filled: in a calling grid the next column
// from the current one whose value is 0 (numbers) or empty, in a header panel the next
// writable header field in row and column order. Several picked rows (the look-up grid's
// multi-select) go into the current calling row and new rows appended after it; the cursor
// stays.
#include <QString>

class QWidget;

namespace quorin {

class DataGrid;
class RecordSet;

// The calling grid's column the cursor moves to after a single pick: from the current column
// to the last, the first visible one whose field is a number equal to 0 or an empty text; the
// column itself when the look-up came from the ellipsis button, the one before it when it
// came from Enter (the grid then moves one column on by itself). -1: none to move to.
int nextColumnToFill(const DataGrid& callergrid, RecordSet& caller, bool frombutton);

// The header field the cursor moves to: among the gfield rows with headflag 0, visible 1 and
// readonly 0, in RowNo, ColNo order, the first after the field that received the first
// returned value whose value in the caller is 0 (numbers) or empty. Empty: none.
QString nextHeaderFieldToFill(RecordSet& callergfield, RecordSet& caller, const QString& firstTarget);

// The header control bound to the field of this dataset in any open window; null when none.
QWidget* headerControlFor(RecordSet& caller, const QString& fieldid);

// source: the look-up window's rows; lookupGrid: its grid (whose selected rows are the
// multi-pick); callergfield and callergrid: the calling form's gfield rows and grid (null for
// a header field). Nothing happens without a calling dataset.
void returnClick(RecordSet& source, RecordSet* callerdataset, DataGrid& lookupGrid,
                 const QString& fK, const QString& seekgroupid, RecordSet* callergfield,
                 bool frombutton, DataGrid* callergrid);

}  // namespace quorin
