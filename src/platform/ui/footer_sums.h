#pragma once
// The running sums of a grid's footer. An edit of the current row adjusts a sum by the
// difference to the value the row had; a new row adds its value; anything else (a deleted
// row, a sort, a reopen, a batch of changes) marks the sums stale, and they are recomputed
// over all rows the next time someone reads them.
#include "platform/db/datasets/record_set.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <vector>

namespace quorin {

class FooterSums : public QObject {
  Q_OBJECT
 public:
  explicit FooterSums(QObject* parent = nullptr);

  void setRecordSet(RecordSet* rs);
  // The fields whose sums are kept (names ignore case; unknown names sum to 0).
  void setFields(const QStringList& fieldNames);
  const QStringList& fields() const { return names_; }

  // The current sum of a kept field; 0 for a field that is not kept.
  double sum(const QString& fieldName);
  bool stale() const { return stale_; }

 signals:
  void changed();

 private:
  struct Entry {
    QString name;
    int field = -1;
    double sum = 0;
    double snapshot = 0;  // the current row's value as last seen
  };
  void markStale();
  void recompute();
  void takeSnapshot();
  void onRowInserted(int row);
  void onRowChanged(int row);
  double valueAt(int row, int field) const;

  QPointer<RecordSet> rs_;
  QStringList names_;
  std::vector<Entry> entries_;
  bool stale_ = true;
  bool snapshotValid_ = false;
  int snapshotBookmark_ = -1;
};

}  // namespace quorin
