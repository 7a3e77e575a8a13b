#pragma once
// The figures a chart draws, read from the rows a grid shows: one category per distinct value
// of the category field (rows that share it are summed, in the order the rows show), one
// series per value field. Reading follows the record set's visible rows, so the grid's filter
// and sort carry over to the chart.
//
// A chart over thousands of groups is unreadable and slow to draw: with a limit, only the
// groups of the largest size (the sum of the magnitudes of their values) keep their own bar,
// in their order, and the rest are summed into one "其他" group at the end.
#include <QString>
#include <QStringList>
#include <vector>

namespace quorin {

class RecordSet;

struct ChartRequest {
  QString categoryField;
  QStringList valueFields;
  QStringList valueCaptions;  // one per value field; the field name where empty or missing
  int limit = 0;              // most groups drawn on their own; 0 draws every group
  // Swapped: the value fields become the categories and each group a series (a cross-tab's
  // columns along the axis).
  bool swapped = false;
};

struct ChartSeries {
  QString name;
  std::vector<double> values;  // one per category
};

struct ChartData {
  QStringList categories;
  std::vector<ChartSeries> series;
  int groups = 0;        // distinct categories in the rows
  int foldedGroups = 0;  // of them, summed into "其他"
  bool empty() const { return categories.isEmpty() || series.empty(); }
};

// The caption of the group that holds the groups past the limit.
QString otherGroupCaption();

// The figures of the visible rows of `rows`; fields that the rows lack are skipped.
ChartData chartData(const RecordSet& rows, const ChartRequest& request);

}  // namespace quorin
