/*
 * Keeps per-field column sums of a record set, wiring its signals either to exact updates or to
 * markStale. sum() recomputes over all rows only when the sums are stale. The snapshot holds the
 * current row's values, taken after each scroll, so an in-place edit can be applied as a
 * difference.
 */
#include "platform/ui/footer_sums.h"

#include "platform/db/datasets/record_set.h"

namespace quorin {

FooterSums::FooterSums(QObject* parent) : QObject(parent) {}

void FooterSums::setRecordSet(RecordSet* rs) {
  if (rs_ == rs) return;
  // Signals of the previous record set are cut so they can no longer change these sums.
  if (rs_) disconnect(rs_, nullptr, this, nullptr);
  rs_ = rs;
  if (rs_) {
    connect(rs_, &RecordSet::dataReset, this, &FooterSums::markStale);
    connect(rs_, &RecordSet::rowRemoved, this, &FooterSums::markStale);
    connect(rs_, &RecordSet::rowInserted, this, &FooterSums::onRowInserted);
    connect(rs_, &RecordSet::rowChanged, this, &FooterSums::onRowChanged);
    connect(rs_, &RecordSet::afterScroll, this, &FooterSums::takeSnapshot);
    connect(rs_, &RecordSet::stateChanged, this, [this] {
      if (rs_ && !rs_->active()) markStale();
    });
    connect(rs_, &QObject::destroyed, this, &FooterSums::markStale);
  }
  markStale();
}

void FooterSums::setFields(const QStringList& fieldNames) {
  names_ = fieldNames;
  markStale();
}

void FooterSums::markStale() {
  stale_ = true;
  snapshotValid_ = false;
  emit changed();
}

double FooterSums::valueAt(int row, int field) const {
  return cellToDouble(rs_->cell(row, field));
}

void FooterSums::recompute() {
  entries_.clear();
  for (const QString& n : names_) {
    Entry e;
    e.name = n;
    e.field = rs_ ? rs_->fieldIndex(n) : -1;
    entries_.push_back(e);
  }
  if (rs_ && rs_->active()) {
    const int rows = rs_->recordCount();
    for (Entry& e : entries_) {
      if (e.field < 0) continue;
      double s = 0;
      for (int r = 0; r < rows; ++r) s += valueAt(r, e.field);
      e.sum = s;
    }
  }
  stale_ = false;
  takeSnapshot();
}

void FooterSums::takeSnapshot() {
  snapshotValid_ = false;
  // While stale there is nothing to compare against yet; recompute takes the snapshot afterwards.
  if (stale_ || !rs_ || rs_->updating()) return;
  int row = rs_->currentRow();
  if (row < 0 || row >= rs_->recordCount()) return;
  for (Entry& e : entries_)
    if (e.field >= 0) e.snapshot = valueAt(row, e.field);
  snapshotBookmark_ = rs_->bookmark();
  snapshotValid_ = true;
}

void FooterSums::onRowInserted(int row) {
  // An insert that cannot be applied exactly falls back to a full recompute on the next read.
  if (stale_ || !rs_ || rs_->updating() || row < 0 || row >= rs_->recordCount()) return markStale();
  for (Entry& e : entries_)
    if (e.field >= 0) e.sum += valueAt(row, e.field);
  if (row == rs_->currentRow()) takeSnapshot();
  emit changed();
}

void FooterSums::onRowChanged(int row) {
  // Only the current row is edited in place; its old values are in the snapshot.
  if (stale_ || !rs_ || rs_->updating() || !snapshotValid_ || row != rs_->currentRow() ||
      rs_->bookmark() != snapshotBookmark_)
    return markStale();
  // Example: with a sum of 100 and a snapshot of 10, editing the row to 15 makes the sum 105 and
  // the snapshot 15. The bookmark check ensures the current row is still the one that was
  // snapshotted.
  for (Entry& e : entries_) {
    if (e.field < 0) continue;
    double v = valueAt(row, e.field);
    e.sum += v - e.snapshot;
    e.snapshot = v;
  }
  emit changed();
}

double FooterSums::sum(const QString& fieldName) {
  if (stale_) recompute();
  for (const Entry& e : entries_)
    if (e.name.compare(fieldName, Qt::CaseInsensitive) == 0) return e.sum;
  return 0;
}

}  // namespace quorin
