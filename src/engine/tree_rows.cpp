#include "engine/tree_rows.h"

#include "engine/tree_codes.h"
#include "engine/tree_dataset.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/datasets/record_set.h"

#include <QPointer>
#include <vector>

namespace quorin {

namespace {

int column(const RecordSet& rows, const char* name) {
  const int col = rows.fieldIndex(QLatin1String(name));
  if (col < 0) throw DbError(QStringLiteral("树形表缺少字段 %1").arg(QLatin1String(name)));
  return col;
}

// The rows' sort order is set aside while many rows change, so that posting one does not
// sort them all again; it comes back, and sorts once, at the end.
class SortSetAside {
 public:
  explicit SortSetAside(RecordSet& rows) : rows_(rows), order_(rows.indexFieldNames()) {
    if (!order_.isEmpty()) rows_.setIndexFieldNames(QString());
    rows_.beginUpdate();
  }
  ~SortSetAside() {
    rows_.endUpdate();
    if (!order_.isEmpty()) rows_.setIndexFieldNames(order_);
  }
  SortSetAside(const SortSetAside&) = delete;
  SortSetAside& operator=(const SortSetAside&) = delete;

 private:
  RecordSet& rows_;
  QString order_;
};

int rowOfCode(const RecordSet& rows, int codeCol, const QString& code) {
  // The last row of a code, as the tree finds the last node of a code.
  for (int row = rows.recordCount() - 1; row >= 0; --row)
    if (rows.text(row, codeCol).compare(code, Qt::CaseInsensitive) == 0) return row;
  return -1;
}

}  // namespace

TreePlace childPlace(const QString& parentCode, const QString& parentRowid, const QString& newRowid) {
  return {childCode(parentCode, newRowid), parentRowid};
}

TreePlace siblingPlace(const QString& siblingCode, const QString& siblingParentRowid, const QString& newRowid) {
  return {quorin::siblingCode(siblingCode, newRowid), siblingParentRowid};
}

void setPlace(RecordSet& rows, const TreePlace& place) {
  rows.fieldByName(QStringLiteral("treecontrol")).setValue(place.treecontrol);
  rows.fieldByName(QStringLiteral("parentrowid")).setValue(place.parentrowid);
}

QList<int> subtreeRows(const RecordSet& rows, const QString& code) {
  QList<int> found;
  if (code.isEmpty() || !rows.active()) return found;
  const int codeCol = column(rows, "treecontrol");
  for (int row = 0; row < rows.recordCount(); ++row)
    if (inSubtree(rows.text(row, codeCol), code)) found << row;
  return found;
}

int deleteSubtree(RecordSet& rows, const QString& code) {
  if (code.isEmpty() || !rows.active()) return 0;
  if (rows.isEditing()) rows.post();
  const QList<int> subtree = subtreeRows(rows, code);
  rows.beginUpdate();
  try {
    // From the last row up: deleting a row leaves the rows before it where they are.
    for (auto row = subtree.crbegin(); row != subtree.crend(); ++row) {
      rows.moveTo(*row);
      rows.deleteRecord();
    }
  } catch (...) {
    rows.endUpdate();
    throw;
  }
  rows.endUpdate();
  return int(subtree.size());
}

MoveResult moveSubtree(RecordSet& rows, const QString& dragged, const QString& target) {
  MoveResult result;
  if (!dropAllowed(dragged, target)) return result;
  const int codeCol = column(rows, "treecontrol");
  const int rowidCol = column(rows, "rowid");
  const int parentCol = column(rows, "parentrowid");
  if (rows.isEditing()) rows.post();
  if (rowOfCode(rows, codeCol, dragged) < 0) {
    result.outcome = MoveOutcome::NoSource;
    return result;
  }
  const int targetRow = rowOfCode(rows, codeCol, target);
  if (targetRow < 0) {
    result.outcome = MoveOutcome::NoTarget;
    return result;
  }
  const QString targetCode = rows.text(targetRow, codeCol);
  const QString targetRowid = rows.text(targetRow, rowidCol);

  auto* tree = qobject_cast<TreeDataset*>(&rows);
  const QString draggedRowid = rows.text(rowOfCode(rows, codeCol, dragged), rowidCol);
  SortSetAside aside(rows);
  if (tree != nullptr) {
    // The codes change in memory unlogged; the save rewrites them with one statement.
    TreeDataset::Unlogged unlogged(*tree);
    for (int row = 0; row < rows.recordCount(); ++row) {
      const QString code = rows.text(row, codeCol);
      if (!inSubtree(code, dragged)) continue;
      const QString recoded = movedCode(code, dragged, targetCode);
      const bool root = code.compare(dragged, Qt::CaseInsensitive) == 0;
      if (recoded == code && (!root || rows.text(row, parentCol) == targetRowid)) continue;
      rows.moveTo(row);
      tree->remember(rows.bookmark(), code, rows.text(row, parentCol));
      rows.edit();
      rows.setCellValue(codeCol, recoded);
      if (root) rows.setCellValue(parentCol, targetRowid);
      rows.post();
      if (recoded != code) ++result.recoded;
    }
    tree->addMove({dragged, movedCode(dragged, dragged, targetCode), draggedRowid, targetRowid});
  } else {
    for (int row = 0; row < rows.recordCount(); ++row) {
      const QString code = rows.text(row, codeCol);
      if (!inSubtree(code, dragged)) continue;
      const QString recoded = movedCode(code, dragged, targetCode);
      // The moved row hangs under the target; below it every row keeps its parent, whose id
      // stands just before its own in the new code.
      const QString parentId = recoded.size() == targetCode.size() + kTreeIdLength ? targetRowid
                                                                                   : parentRowidOf(recoded);
      const bool codeChanges = recoded != code;
      const bool parentChanges = rows.text(row, parentCol) != parentId;
      if (!codeChanges && !parentChanges) continue;
      rows.moveTo(row);
      rows.edit();
      if (codeChanges) rows.setCellValue(codeCol, recoded);
      if (parentChanges) rows.setCellValue(parentCol, parentId);
      rows.post();
      if (codeChanges) ++result.recoded;
    }
  }
  result.outcome = MoveOutcome::Moved;
  return result;
}

ClientDataset::ApplyResult applyTreeChanges(ClientDataset& rows) {
  Connection& cn = rows.connection();
  auto* tree = qobject_cast<TreeDataset*>(&rows);
  cn.beginTrans();
  ClientDataset::ApplyResult result;
  try {
    result = rows.applyUpdates();
    // The moves after the logged rows: a logged row of a moved subtree is written with its new
    // code first, so the prefix no longer finds it.
    if (result.refused.empty() && tree != nullptr) tree->writeMoves();
  } catch (...) {
    cn.rollbackTrans();
    throw;
  }
  if (!result.refused.empty()) {
    // The rows written so far go back with the rest: they stay pending in the log.
    cn.rollbackTrans();
    result.applied = 0;
    return result;
  }
  if (tree != nullptr) {
    QPointer<TreeDataset> done(tree);
    cn.whenCommitted([done] {
      if (done) done->forgetMoves();
    });
  }
  cn.commitTrans();
  return result;
}

}  // namespace quorin
