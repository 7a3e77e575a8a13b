#pragma once
// The client dataset of a maintained tree list. It is a ClientDataset in every way, except
// that moving a subtree does not log each row of it: the rows take their new codes in memory
// at once, and the save rewrites the moved codes with one statement per move (the old code
// prefix replaced by the new one) after the logged changes, in the same transaction. A move
// of five thousand rows then costs about what one hand-written UPDATE costs.
//
// Cancel restores the codes the moves changed before the logged changes are undone; opening
// or closing the dataset forgets pending moves with the rest.
#include "platform/db/datasets/client_dataset.h"

#include <vector>

namespace quorin {

class TreeDataset : public ClientDataset {
  Q_OBJECT
 public:
  struct Move {
    QString from;         // the moved row's code before the move
    QString to;           // and after it
    QString rowid;        // the moved row
    QString parentrowid;  // its new parent
  };

  explicit TreeDataset(Connection& conn, QObject* parent = nullptr) : ClientDataset(conn, parent) {}

  void open() override;
  void close() override;

  const std::vector<Move>& pendingMoves() const { return moves_; }
  bool hasPendingTreeChanges() const { return hasPendingChanges() || !moves_.empty(); }

  // ----- used by the subtree move (tree_rows.h) -----
  // Inside, posting a row logs nothing; the row's old code and parent id are kept to restore.
  class Unlogged {
   public:
    explicit Unlogged(TreeDataset& ds) : ds_(ds) { ds_.unlogged_ = true; }
    ~Unlogged() { ds_.unlogged_ = false; }
    Unlogged(const Unlogged&) = delete;
    Unlogged& operator=(const Unlogged&) = delete;

   private:
    TreeDataset& ds_;
  };
  void remember(int bookmark, const QString& code, const QString& parentrowid);
  void addMove(Move move) { moves_.push_back(std::move(move)); }

  // Writes the pending moves (the caller's transaction is open); DbError when one fails.
  void writeMoves();
  // Once the save has committed: the moves are in the table.
  void forgetMoves();
  // Restores the codes the moves changed, then drops the logged changes (cancelUpdates).
  void cancelTreeChanges();

 protected:
  void rowPosted(uint32_t id, bool wasInsert, const std::vector<Cell>& before) override;

 private:
  struct Saved {
    int bookmark;
    QString code;
    QString parentrowid;
  };
  bool unlogged_ = false;
  std::vector<Move> moves_;
  std::vector<Saved> journal_;
};

}  // namespace quorin
