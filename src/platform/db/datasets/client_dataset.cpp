#include "platform/db/datasets/client_dataset.h"

#include "platform/db/connection_backend.h"
#include "platform/db/db_error.h"
#include "platform/db/transaction_retry.h"
#include "platform/db/sql/statement_table.h"

#include <QPointer>
#include <functional>
#include <string>
#include <unordered_map>

namespace quorin {

namespace {
QString quoteName(const QString& name) {
  QString n = name;
  n.replace(u'"', QStringLiteral("\"\""));
  return u'"' + n + u'"';
}

// Exact equality (a change of letter case is a change worth writing).
bool sameCell(const Cell& a, const Cell& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Cell::Null: return true;
    case Cell::Int: return a.i == b.i;
    case Cell::Real: return a.d == b.d;
    case Cell::Text: return a.textView() == b.textView();
  }
  return false;
}

void bindCell(Statement* st, int i, const Cell& c) {
  switch (c.kind) {
    case Cell::Null: st->bindNull(i); break;
    case Cell::Int: st->bindInt64(i, c.i); break;
    case Cell::Real: st->bindDouble(i, c.d); break;
    case Cell::Text: st->bindText(i, std::string_view(c.s, c.len)); break;
  }
}
}  // namespace

// Writes changes with statements prepared once per shape (the columns an update sets and the
// nulls among its keys), so saving many rows costs little more than a hand-written loop.
class ClientDataset::Writer {
 public:
  Writer(ClientDataset& ds) : ds_(ds), conn_(ds.connection()) {
    for (int i = 0; i < ds.fieldCount(); ++i) {
      const FieldDef& f = ds.fieldDef(i);
      const bool key = f.flags.inWhere || f.flags.inKey;
      if (key) where_.push_back(i);
      // Blobs read back as text would never compare equal to what is stored.
      guardable_.push_back(!key && f.type != FieldType::Blob);
      // A hidden key is still written: hiding only keeps it out of views.
      if (f.flags.inUpdate && writable(f)) written_.push_back(i);
    }
    if (where_.empty()) throw DbError(QStringLiteral("表 %1 没有可以定位记录的关键字段").arg(ds.updateTable()));
    table_ = quoteName(ds.updateTable());
  }

  // The server abandons a whole transaction at the first failed statement, so there a
  // refused write needs a savepoint of its own to let the others go on. Writes run without
  // one (a round trip each saved); after a failure the batch runs again with them.
  void guardEachWrite() { guardEach_ = true; }
  bool failedInDatabase() const { return failedInDatabase_; }

  bool write(const Change& c, QString& reason) {
    const Cell* now = ds_.storedRow(c.id);
    switch (c.kind) {
      case ChangeKind::Insert: return insert(now, reason);
      case ChangeKind::Update: return update(now, c.original.data(), reason);
      case ChangeKind::Delete: return remove(c.original.data(), reason);
    }
    return false;
  }

 private:
  // Columns of joined tables and computed columns are not the update table's to write.
  bool writable(const FieldDef& f) const {
    if (f.originColumn.isEmpty()) return false;
    if (ds_.updateIsView_) return true;
    return f.originTable.isEmpty() || f.originTable.compare(ds_.updateTable(), Qt::CaseInsensitive) == 0;
  }

  // A statement's shape: its kind, the columns it sets and which keys are null. The text is
  // built only the first time a shape is seen.
  Statement* statement(const std::string& shape, const std::function<QString()>& build) {
    auto it = cache_.find(shape);
    if (it == cache_.end()) {
      Statement st = conn_.prepareNative(build().toStdString());
      it = cache_.emplace(shape, std::move(st)).first;
    }
    Statement* st = &it->second;
    st->reset();
    return st;
  }

  // Appends the part of a shape for these located columns and the cells to bind for them.
  static void whereShape(const std::vector<int>& cols, const Cell* original, std::string& shape,
                         std::vector<const Cell*>& binds) {
    for (int col : cols) {
      const Cell& c = original[col];
      shape += c.isNull() ? 'n' : 'v';
      if (!c.isNull()) binds.push_back(&c);
    }
  }

  void whereParts(const std::vector<int>& cols, const Cell* original, QStringList& parts) const {
    for (int col : cols) {
      QString name = quoteName(ds_.fieldDef(col).name);
      parts << (original[col].isNull() ? name + QStringLiteral(" is null") : name + QStringLiteral("=?"));
    }
  }

  QString whereClause(const Cell* original) const {
    QStringList parts;
    whereParts(where_, original, parts);
    return parts.join(QStringLiteral(" and "));
  }

  bool run(Statement* st, bool mustTouchRow, QString& reason) {
    const int64_t before = conn_.totalChanges();
    if (guardEach_) conn_.backend()->executeScript(QStringLiteral("savepoint qrow"));
    try {
      st->step();
    } catch (const DbError& e) {
      // A conflict or a lost connection is not this row's fault: the caller's transaction
      // handles it.
      if (isTransactionConflict(e) || e.reason() == DbError::Reason::ConnectionLost) throw;
      reason = e.text();
      failedInDatabase_ = true;
      st->reset();
      if (guardEach_) conn_.backend()->executeScript(QStringLiteral("rollback to savepoint qrow; release savepoint qrow"));
      return false;
    }
    // The embedded database does not count rows written through a view's INSTEAD OF trigger
    // as the statement's changes; the total does, and a view row that matched nothing fired
    // no trigger.
    const bool touched = ds_.updateIsView_ ? conn_.totalChanges() > before : conn_.changes() > 0;
    if (guardEach_) conn_.backend()->executeScript(QStringLiteral("release savepoint qrow"));
    if (mustTouchRow && !touched) {
      reason = QStringLiteral("记录已被其他用户修改或删除");
      return false;
    }
    return true;
  }

  bool insert(const Cell* now, QString& reason) {
    Statement* st = statement("i", [this] {
      QStringList cols, marks;
      for (int col : written_) {
        cols << quoteName(ds_.fieldDef(col).name);
        marks << QStringLiteral("?");
      }
      return QStringLiteral("insert into %1 (%2) values (%3)").arg(table_, cols.join(u','), marks.join(u','));
    });
    int i = 1;
    for (int col : written_) bindCell(st, i++, now[col]);
    return run(st, false, reason);
  }

  bool update(const Cell* now, const Cell* original, QString& reason) {
    std::string shape = "u";
    binds_.clear();
    changed_.clear();
    for (int col : written_) {
      if (sameCell(now[col], original[col])) continue;
      changed_.push_back(col);
      binds_.push_back(&now[col]);
      shape += std::to_string(col);
      shape += ',';
    }
    if (changed_.empty()) return true;  // edited back to what was read: nothing to write
    // The changed columns must still hold what this copy read: a row someone else changed in
    // the same column matches nothing and is refused, changes to other columns merge.
    guarded_.clear();
    for (int col : changed_)
      if (guardable_[size_t(col)]) guarded_.push_back(col);
    shape += '|';
    whereShape(where_, original, shape, binds_);
    shape += '|';
    whereShape(guarded_, original, shape, binds_);
    Statement* st = statement(shape, [this, original] {
      QStringList sets, where;
      for (int col : changed_) sets << quoteName(ds_.fieldDef(col).name) + QStringLiteral("=?");
      whereParts(where_, original, where);
      whereParts(guarded_, original, where);
      return QStringLiteral("update %1 set %2 where %3").arg(table_, sets.join(u','), where.join(QStringLiteral(" and ")));
    });
    for (size_t i = 0; i < binds_.size(); ++i) bindCell(st, int(i) + 1, *binds_[i]);
    return run(st, true, reason);
  }

  bool remove(const Cell* original, QString& reason) {
    std::string shape = "d";
    binds_.clear();
    whereShape(where_, original, shape, binds_);
    Statement* st = statement(shape, [this, original] {
      return QStringLiteral("delete from %1 where %2").arg(table_, whereClause(original));
    });
    for (size_t i = 0; i < binds_.size(); ++i) bindCell(st, int(i) + 1, *binds_[i]);
    return run(st, true, reason);
  }

  ClientDataset& ds_;
  Connection& conn_;
  bool guardEach_ = false;
  bool failedInDatabase_ = false;
  QString table_;
  std::vector<int> where_;
  std::vector<int> written_;
  std::vector<int> changed_;
  std::vector<int> guarded_;      // changed columns whose original locates the row too
  std::vector<bool> guardable_;   // by column: not a key, not a blob
  std::vector<const Cell*> binds_;
  std::unordered_map<std::string, Statement> cache_;
};

ClientDataset::ClientDataset(Connection& conn, QObject* parent) : Query(conn, parent) {}

void ClientDataset::open() {
  dropLog();
  Query::open();
  if (!updateTableSet_) updateTable_ = firstTableOfSelect(sql());
  updateIsView_ = false;
  if (!updateTable_.isEmpty()) {
    updateIsView_ = connection().isView(updateTable_);
  }
  applyFlags();
}

void ClientDataset::close() {
  dropLog();
  Query::close();
}

void ClientDataset::refresh() {
  if (changeCount() > 0 || isEditing()) throw DbError(QStringLiteral("有没有保存的修改，不能刷新"));
  int row = currentRow();
  open();
  if (row > 0 && row < recordCount()) moveTo(row);
}

void ClientDataset::applyFlags() {
  if (fieldCount() == 0) return;
  for (int i = 0; i < fieldCount(); ++i) fieldDef(i).flags = ProviderFlags();
  if (explicitKeys_.isEmpty()) {
    applyDefaultKeyRule();
  } else {
    QStringList keys = explicitKeys_.split(u';', Qt::SkipEmptyParts);
    for (const QString& k : keys) {
      int i = fieldIndex(k);
      if (i >= 0) fieldDef(i).flags.inKey = fieldDef(i).flags.inWhere = true;
    }
  }
  for (auto it = explicitFlags_.begin(); it != explicitFlags_.end(); ++it) {
    int i = fieldIndex(it.key());
    if (i >= 0) fieldDef(i).flags = it.value();
  }
}

void ClientDataset::setProviderFlags(const QString& field, const ProviderFlags& flags) {
  explicitFlags_.insert(field.toLower(), flags);
  int i = fieldIndex(field);
  if (i >= 0) fieldDef(i).flags = flags;
}

void ClientDataset::setKeyFields(const QString& fields) {
  explicitKeys_ = fields;
  explicitFlags_.clear();
  applyFlags();
}

QStringList ClientDataset::keyFields() const {
  QStringList out;
  for (int i = 0; i < fieldCount(); ++i)
    if (fieldDef(i).flags.inWhere || fieldDef(i).flags.inKey) out << fieldDef(i).name;
  return out;
}

void ClientDataset::applyDefaultKeyRule() {
  QString keys;
  if (!updateTable_.isEmpty()) {
    try {
      keys = connection()
                 .scalar(QStringLiteral("select keyfields from _systablekey where tablename=:t"), {{"t", updateTable_}})
                 .toString();
    } catch (const DbError&) {
      keys.clear();  // a database without the key table: fall through to the other rules
    }
  }
  QStringList names;
  for (const QString& k : keys.split(u';', Qt::SkipEmptyParts))
    if (fieldIndex(k.trimmed()) >= 0) names << k.trimmed();
  if (names.isEmpty() && fieldIndex(QStringLiteral("rowid")) >= 0) names << QStringLiteral("rowid");
  for (int i = 0; i < fieldCount(); ++i) {
    bool key = names.isEmpty() ? fieldDef(i).type != FieldType::Blob : names.contains(fieldDef(i).name, Qt::CaseInsensitive);
    fieldDef(i).flags.inWhere = fieldDef(i).flags.inKey = key;
  }
}

int ClientDataset::changeCount() const { return liveChanges_; }

void ClientDataset::rowPosted(uint32_t id, bool wasInsert, const std::vector<Cell>& before) {
  if (logIndex_.count(id)) return;  // already logged: the first original stays
  Change c;
  c.id = id;
  if (wasInsert) {
    c.kind = ChangeKind::Insert;
    setRowStatus(id, RowStatus::Inserted);
  } else {
    c.kind = ChangeKind::Update;
    c.original = before;
    setRowStatus(id, RowStatus::Modified);
  }
  logIndex_[id] = log_.size();
  log_.push_back(std::move(c));
  ++liveChanges_;
}

void ClientDataset::rowDeleting(uint32_t id) {
  auto it = logIndex_.find(id);
  if (it != logIndex_.end()) {
    Change& c = log_[it->second];
    if (c.kind == ChangeKind::Insert) {
      // Never written: deleting it leaves nothing to do.
      c.live = false;
      --liveChanges_;
      logIndex_.erase(it);
      setRowStatus(id, RowStatus::Unchanged);
    } else {
      c.kind = ChangeKind::Delete;
    }
    return;
  }
  Change c;
  c.kind = ChangeKind::Delete;
  c.id = id;
  const Cell* row = storedRow(id);
  c.original.assign(row, row + fieldCount());
  logIndex_[id] = log_.size();
  log_.push_back(std::move(c));
  ++liveChanges_;
}

void ClientDataset::forget(uint32_t id) {
  auto it = logIndex_.find(id);
  if (it == logIndex_.end()) return;
  log_[it->second].live = false;
  --liveChanges_;
  logIndex_.erase(it);
  setRowStatus(id, RowStatus::Unchanged);
}

ClientDataset::ApplyResult ClientDataset::applyUpdates() {
  if (isEditing()) post();
  ApplyResult result;
  if (liveChanges_ == 0) return result;
  if (updateTable_.isEmpty()) throw DbError(QStringLiteral("数据集没有可以保存的表"));
  Connection& conn = connection();
  std::vector<uint32_t> written;
  for (bool guarded = false;; guarded = true) {
    Writer writer(*this);
    if (guarded) writer.guardEachWrite();
    written.clear();
    result.refused.clear();
    conn.beginTrans();
    try {
      for (const Change& c : log_) {
        if (!c.live) continue;
        QString reason;
        if (writer.write(c, reason)) {
          written.push_back(c.id);
        } else {
          result.refused.push_back({c.kind, int(c.id), reason});
        }
      }
      if (!guarded && writer.failedInDatabase() && conn.isServer()) {
        conn.rollbackTrans();
        continue;
      }
      conn.commitTrans();
    } catch (...) {
      conn.rollbackTrans();
      throw;
    }
    break;
  }
  result.applied = int(written.size());
  // Inside a caller's transaction the written changes stay in the log until it commits: when
  // it rolls back, they are still pending and the next save writes them again.
  QPointer<ClientDataset> self(this);
  conn.whenCommitted([self, written = std::move(written)] {
    if (!self) return;
    for (uint32_t id : written) self->forget(id);
    // Compact the log once nothing in it is live.
    if (self->liveChanges_ == 0) self->dropLog();
  });
  return result;
}

void ClientDataset::cancelUpdates() {
  if (isEditing()) cancel();
  for (auto it = log_.rbegin(); it != log_.rend(); ++it) {
    if (!it->live) continue;
    switch (it->kind) {
      case ChangeKind::Insert:
        markRowDeleted(it->id, true);
        break;
      case ChangeKind::Update:
      case ChangeKind::Delete:
        std::copy(it->original.begin(), it->original.end(), storedRow(it->id));
        markRowDeleted(it->id, false);
        break;
    }
    setRowStatus(it->id, RowStatus::Unchanged);
  }
  dropLog();
  rebuildView(false);
}

void ClientDataset::revertRecord() {
  if (state() == State::Insert) {
    cancel();  // the new row was never kept
    return;
  }
  if (isEditing()) cancel();
  if (currentRow() < 0) return;
  const uint32_t id = currentId();
  const auto it = logIndex_.find(id);
  if (it == logIndex_.end()) return;
  if (log_[it->second].kind == ChangeKind::Insert) {
    deleteRecord();  // the log forgets an insert that is deleted
    return;
  }
  const std::vector<Cell>& original = log_[it->second].original;
  std::copy(original.begin(), original.end(), storedRow(id));
  forget(id);
  if (!updating()) emit rowChanged(currentRow());
  emit afterCancel();
}

void ClientDataset::dropLog() {
  log_.clear();
  logIndex_.clear();
  liveChanges_ = 0;
}

}  // namespace quorin
