#pragma once
// An in-memory copy of a statement's rows with a change log, written back through the
// provider part: every logged insert, update and delete is located by the key fields; an
// update also by the values its changed columns had when read (null as "is null"), so a row
// someone else changed in the same column since is refused ("记录已被其他用户修改或删除")
// instead of overwritten, while changes to other columns merge.
// A change the database refuses stays in the log and is returned with the database's reason.
#include "platform/db/datasets/query.h"

#include <map>

namespace quorin {

class ClientDataset : public Query {
  Q_OBJECT
 public:
  enum class ChangeKind { Insert, Update, Delete };
  struct RefusedChange {
    ChangeKind kind;
    int bookmark;      // the row (deleted rows: no longer visible)
    QString reason;    // the database's text
  };
  struct ApplyResult {
    int applied = 0;
    std::vector<RefusedChange> refused;
    int errorCount() const { return int(refused.size()); }
  };

  explicit ClientDataset(Connection& conn, QObject* parent = nullptr);

  // Reads every row; the update table and key flags follow the statement unless set before.
  void open() override;
  void close() override;
  // Re-reads every row; DbError while changes are pending.
  void refresh();

  // The table changes are written to: by default the table the first column comes from.
  void setUpdateTable(const QString& table) { updateTable_ = table; updateTableSet_ = !table.isEmpty(); }
  const QString& updateTable() const { return updateTable_; }
  // Per-field provider flags; setKeyFields marks "f1;f2" as key and where fields, the rest not.
  void setProviderFlags(const QString& field, const ProviderFlags& flags);
  void setKeyFields(const QString& fields);
  QStringList keyFields() const;
  // The default key: the _systablekey row of the table, else its rowid column, else every column.
  void applyDefaultKeyRule();

  int changeCount() const;
  bool hasPendingChanges() const { return changeCount() > 0 || isEditing(); }
  // Posts a pending edit, then writes the log. Errors that stop the apply as a whole (no
  // connection, no update table, no key) raise DbError; refused rows are returned.
  ApplyResult applyUpdates();
  void cancelUpdates();  // drops the log and restores the rows as read
  // The current row as it was read: a pending edit is dropped, a row added since goes, a
  // changed row gets its values as read back. The other rows' changes stay.
  void revertRecord();

 protected:
  void rowPosted(uint32_t id, bool wasInsert, const std::vector<Cell>& before) override;
  void rowDeleting(uint32_t id) override;

 private:
  struct Change {
    ChangeKind kind;
    uint32_t id;                 // stored row
    std::vector<Cell> original;  // Update/Delete: the row as read
    bool live = true;            // false once written or undone
  };
  class Writer;
  void applyFlags();
  void dropLog();
  void forget(uint32_t id);

  QString updateTable_;
  bool updateTableSet_ = false;
  bool updateIsView_ = false;
  QString explicitKeys_;                          // setKeyFields, kept over re-opens
  QHash<QString, ProviderFlags> explicitFlags_;   // setProviderFlags, by lower-case name
  std::vector<Change> log_;              // in the order rows were first changed
  std::map<uint32_t, size_t> logIndex_;  // stored row -> its live entry in log_
  int liveChanges_ = 0;
};

}  // namespace quorin
