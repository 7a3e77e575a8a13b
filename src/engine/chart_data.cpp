/*
 * Turns a record set's rows into chart figures. groupRows sums each value column per distinct
 * category text, in first-seen order. foldSmallGroups can keep only the largest groups and sum the
 * rest into one trailing group. chartData lays the sums out either as one series per value field
 * or, when swapped, as one series per group.
 */
#include "engine/chart_data.h"

#include "platform/db/datasets/record_set.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace quorin {

namespace {

// names and sums are parallel: sums[g] holds one total per value column for names[g].
struct Groups {
  QStringList names;
  std::vector<std::vector<double>> sums;  // [group][value field]
};

Groups groupRows(const RecordSet& rows, int categoryColumn, const std::vector<int>& valueColumns) {
  Groups groups;
  QHash<QString, int> indexOf;
  for (int row = 0; row < rows.recordCount(); ++row) {
    const QString name = rows.text(row, categoryColumn);
    auto it = indexOf.constFind(name);
    int group = 0;
    if (it == indexOf.constEnd()) {
      group = int(groups.names.size());
      indexOf.insert(name, group);
      groups.names << name;
      groups.sums.emplace_back(valueColumns.size(), 0.0);
    } else {
      group = it.value();
    }
    std::vector<double>& sums = groups.sums[size_t(group)];
    for (size_t v = 0; v < valueColumns.size(); ++v) {
      bool ok = false;
      // A cell that does not convert to a number adds nothing, but its row still creates the
      // group.
      const double value = rows.value(row, valueColumns[v]).toDouble(&ok);
      if (ok) sums[v] += value;
    }
  }
  return groups;
}

// Keeps the `limit` largest groups in their order and sums the others into one at the end.
int foldSmallGroups(Groups& groups, int limit) {
  const size_t count = size_t(groups.names.size());
  // With no limit, or no more groups than the limit, nothing is folded; this also guarantees at
  // least one group before front() below.
  if (limit <= 0 || count <= size_t(limit)) return 0;
  std::vector<double> size(count, 0.0);
  for (size_t g = 0; g < count; ++g)
    for (double v : groups.sums[g]) size[g] += std::fabs(v);
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  // The stable sort keeps ties in first-seen order, so with limit 2 and sizes 5, 3, 3 the first
  // two groups stay.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return size[a] > size[b]; });
  std::vector<bool> kept(count, false);
  for (int i = 0; i < limit; ++i) kept[order[size_t(i)]] = true;

  Groups folded;
  std::vector<double> other(groups.sums.front().size(), 0.0);
  for (size_t g = 0; g < count; ++g) {
    if (kept[g]) {
      folded.names << groups.names[int(g)];
      folded.sums.push_back(groups.sums[g]);
    } else {
      for (size_t v = 0; v < other.size(); ++v) other[v] += groups.sums[g][v];
    }
  }
  folded.names << otherGroupCaption();
  folded.sums.push_back(other);
  groups = std::move(folded);
  // For example, 5 groups with limit 3 become 4 groups, the last being 其他, and 2 is reported as
  // folded.
  return int(count) - limit;
}

}  // namespace

QString otherGroupCaption() { return QStringLiteral("其他"); }

ChartData chartData(const RecordSet& rows, const ChartRequest& request) {
  ChartData data;
  const int categoryColumn = rows.fieldIndex(request.categoryField);
  std::vector<int> valueColumns;
  QStringList captions;
  for (int i = 0; i < request.valueFields.size(); ++i) {
    const int column = rows.fieldIndex(request.valueFields[i]);
    if (column < 0) continue;
    valueColumns.push_back(column);
    const QString caption = i < request.valueCaptions.size() ? request.valueCaptions[i] : QString();
    captions << (caption.isEmpty() ? request.valueFields[i] : caption);
  }
  // A missing category field, or no value field found in the rows, returns empty data with groups
  // 0.
  if (categoryColumn < 0 || valueColumns.empty()) return data;

  Groups groups = groupRows(rows, categoryColumn, valueColumns);
  data.groups = int(groups.names.size());
  data.foldedGroups = foldSmallGroups(groups, request.limit);
  if (groups.names.isEmpty()) return data;

  if (!request.swapped) {
    data.categories = groups.names;
    for (size_t v = 0; v < valueColumns.size(); ++v) {
      ChartSeries series{captions[int(v)], {}};
      series.values.reserve(groups.sums.size());
      for (const std::vector<double>& sums : groups.sums) series.values.push_back(sums[v]);
      data.series.push_back(std::move(series));
    }
  } else {
    data.categories = captions;
    for (size_t g = 0; g < groups.sums.size(); ++g)
      data.series.push_back(ChartSeries{groups.names[int(g)], groups.sums[g]});
  }
  return data;
}

}  // namespace quorin
