#pragma once
// The changes a tree-coded list makes to its rows in memory: where a new row goes, deleting a
// row with its subtree, moving a subtree under another row, and writing all of it back in
// one transaction. The rows need the columns rowid, treecontrol and parentrowid
// (tree_codes.h); the changes stay in the dataset's change log until saved.
#include "platform/db/datasets/client_dataset.h"

#include <QList>
#include <QString>

namespace quorin {

class RecordSet;

// A new row's code and parent id.
struct TreePlace {
  QString treecontrol;
  QString parentrowid;
};
// Under the row coded parentCode whose id is parentRowid.
TreePlace childPlace(const QString& parentCode, const QString& parentRowid, const QString& newRowid);
// Beside the row coded siblingCode whose parent id is siblingParentRowid.
TreePlace siblingPlace(const QString& siblingCode, const QString& siblingParentRowid, const QString& newRowid);
// Writes the place into the current row, which must be in edit or insert state.
void setPlace(RecordSet& rows, const TreePlace& place);

// The visible rows whose code begins with code, in order: a row and its subtree.
QList<int> subtreeRows(const RecordSet& rows, const QString& code);
// Deletes every visible row whose code begins with code; returns how many.
int deleteSubtree(RecordSet& rows, const QString& code);

enum class MoveOutcome {
  Moved,
  Refused,   // the target lies in the dragged subtree (or is the dragged row itself)
  NoTarget,  // no row carries the target's code
  NoSource   // no row carries the dragged code
};
struct MoveResult {
  MoveOutcome outcome = MoveOutcome::Refused;
  int recoded = 0;  // rows whose code changed
};
// Moves the subtree of the row coded dragged under the row coded target: every row of the
// subtree gets the target's code in place of its old parent's, and the moved row the target's
// id as parent. Refused, with nothing changed, when target lies in the subtree. In a
// TreeDataset the rows are re-coded unlogged and the move is written by applyTreeChanges as
// one prefix rewrite; in any other dataset every re-coded row is logged (and below the moved
// row a parent id that does not match the code is put right as well).
MoveResult moveSubtree(RecordSet& rows, const QString& dragged, const QString& target);

// Writes the change log, then a TreeDataset's pending moves, in one transaction. When the
// database refuses any row, nothing is written (a subtree is never half moved or half deleted): every change stays pending and the
// refused rows come back with the database's reasons. DbError when the save fails as a whole
// (nothing written either).
ClientDataset::ApplyResult applyTreeChanges(ClientDataset& rows);

}  // namespace quorin
