#pragma once
// The lists of a layout. Each detail band is a list over its own data set, printed in band
// order. A group band belongs to the list over its groupBy's data set (to the first list
// when none iterates that set); a group header or footer with no groupBy but a data set is
// the header or footer of the list over that set, printed once around its rows.
#include "reports/report_layout.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace quorin::report {

struct ReportList {
  QString dataset;
  size_t detail = 0;        // index of its detail band in the layout
  QStringList groupFields;  // "dataset.field", outer first
  bool hideHeaderIfEmpty = false;
};

// Where a band of the layout belongs.
struct BandPlace {
  int list = -1;   // detail and group bands: their list; -1 for the others
  int level = -1;  // group bands: their group level; -1 for a list's header or footer
};

struct LayoutLists {
  std::vector<ReportList> lists;
  std::vector<BandPlace> bands;  // one per band of the layout, in its order
  // The list iterating a data set (names compared without case); -1 when none does.
  int listOf(const QString& dataset) const;
};

LayoutLists layoutLists(const ReportLayout& layout);

}  // namespace quorin::report
