/*
 * Holds named record sets in the order offered, each with the row shown by bands that do not
 * iterate it; every lookup compares names ignoring case. add and addOwned both remove a set of the
 * same name first, so each name appears at most once. add only borrows the pointer, while addOwned
 * keeps the set in a shared_ptr that lives as long as the entry holding it.
 */
#include "reports/report_data.h"

#include "platform/db/datasets/record_set.h"

namespace quorin::report {

ReportData::ReportData() = default;
ReportData::~ReportData() = default;
ReportData::ReportData(ReportData&&) noexcept = default;
ReportData& ReportData::operator=(ReportData&&) noexcept = default;

void ReportData::add(const QString& name, RecordSet* rows, int current) {
  remove(name);
  if (rows == nullptr) return;
  entries_.push_back({name, rows, current >= 0 ? current : rows->currentRow(), nullptr});
}

void ReportData::addOwned(const QString& name, std::unique_ptr<RecordSet> rows) {
  remove(name);
  if (!rows) return;
  RecordSet* raw = rows.get();
  entries_.push_back({name, raw, raw->isEmpty() ? -1 : 0, std::shared_ptr<RecordSet>(std::move(rows))});
}

void ReportData::remove(const QString& name) {
  std::erase_if(entries_, [&](const Entry& e) { return e.name.compare(name, Qt::CaseInsensitive) == 0; });
}

const ReportData::Entry* ReportData::entry(const QString& name) const {
  for (const Entry& e : entries_)
    if (e.name.compare(name, Qt::CaseInsensitive) == 0) return &e;
  return nullptr;
}

RecordSet* ReportData::find(const QString& name) const {
  const Entry* e = entry(name);
  return e != nullptr ? e->rows : nullptr;
}

int ReportData::currentRow(const QString& name) const {
  const Entry* e = entry(name);
  if (e == nullptr || e->rows->isEmpty()) return -1;
  // A stored row outside the set is pulled back into it: with 3 rows, a current of 7 gives 2 and a
  // current of -1 gives 0.
  return std::clamp(e->current, 0, e->rows->recordCount() - 1);
}

void ReportData::setCurrentRow(const QString& name, int row) {
  for (Entry& e : entries_)
    if (e.name.compare(name, Qt::CaseInsensitive) == 0) e.current = row;
}

QStringList ReportData::names() const {
  QStringList out;
  for (const Entry& e : entries_) out << e.name;
  return out;
}

}  // namespace quorin::report
