#include "engine/tree_dataset.h"

#include "platform/db/connection.h"

#include <QHash>

namespace quorin {

void TreeDataset::open() {
  moves_.clear();
  journal_.clear();
  ClientDataset::open();
}

void TreeDataset::close() {
  moves_.clear();
  journal_.clear();
  ClientDataset::close();
}

void TreeDataset::rowPosted(uint32_t id, bool wasInsert, const std::vector<Cell>& before) {
  if (unlogged_ && !wasInsert) return;
  ClientDataset::rowPosted(id, wasInsert, before);
}

void TreeDataset::remember(int bookmark, const QString& code, const QString& parentrowid) {
  journal_.push_back({bookmark, code, parentrowid});
}

void TreeDataset::writeMoves() {
  const QString table = updateTable();
  for (const Move& m : moves_) {
    // Every row whose code begins with the old code: the range finds them through an index on
    // the code, the prefix test keeps the match exact.
    connection().execute(QStringLiteral("update ") + table +
                             QStringLiteral(" set treecontrol = :to || substr(treecontrol, :rest) "
                                            "where treecontrol >= :from and treecontrol < :fromEnd "
                                            "and substr(treecontrol, 1, :len) = :from"),
                         Params{{QStringLiteral("to"), m.to},
                                {QStringLiteral("rest"), int(m.from.size()) + 1},
                                {QStringLiteral("len"), int(m.from.size())},
                                {QStringLiteral("from"), m.from},
                                {QStringLiteral("fromEnd"), m.from + QChar(0xFFFF)}});
    connection().execute(QStringLiteral("update ") + table + QStringLiteral(" set parentrowid = :p where rowid = :r"),
                         Params{{QStringLiteral("p"), m.parentrowid}, {QStringLiteral("r"), m.rowid}});
  }
}

void TreeDataset::forgetMoves() {
  moves_.clear();
  journal_.clear();
}

void TreeDataset::cancelTreeChanges() {
  if (isEditing()) cancel();
  // The logged changes first: a moved row deleted afterwards comes back, with the code it had
  // when deleted, and the codes below then go back to what they were before the moves.
  cancelUpdates();
  if (!journal_.empty()) {
    // Rows by bookmark in one pass, without the sort order moving them while they change.
    const QString order = indexFieldNames();
    if (!order.isEmpty()) setIndexFieldNames(QString());
    QHash<int, int> rowOf;
    for (int r = 0; r < recordCount(); ++r) {
      moveTo(r);
      rowOf.insert(bookmark(), r);
    }
    const int codeCol = fieldIndex(QStringLiteral("treecontrol"));
    const int parentCol = fieldIndex(QStringLiteral("parentrowid"));
    beginUpdate();
    {
      Unlogged quiet(*this);
      for (auto it = journal_.rbegin(); it != journal_.rend(); ++it) {
        const int row = rowOf.value(it->bookmark, -1);
        if (row < 0) continue;  // a new row, gone with its insertion
        moveTo(row);
        edit();
        setCellValue(codeCol, it->code);
        if (parentCol >= 0) setCellValue(parentCol, it->parentrowid);
        post();
      }
    }
    endUpdate();
    if (!order.isEmpty()) setIndexFieldNames(order);
  }
  forgetMoves();
}

}  // namespace quorin
