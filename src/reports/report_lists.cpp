/*
 * Builds the LayoutLists of a layout in two passes over its bands. The first pass makes one list
 * per detail band, in band order; the second attaches each group band to a list. A band with a
 * groupBy joins the list over that field's data set, or list 0 when no list iterates it. A band
 * with only a data set becomes that list's header or footer.
 */
#include "reports/report_lists.h"

#include <algorithm>

namespace quorin::report {

// A linear, case-insensitive search; when two detail bands iterate the same set, the first one
// wins.
int LayoutLists::listOf(const QString& dataset) const {
  for (size_t i = 0; i < lists.size(); ++i)
    if (lists[i].dataset.compare(dataset, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

LayoutLists layoutLists(const ReportLayout& layout) {
  LayoutLists out;
  // Every band gets a BandPlace, so a band that is neither detail nor group keeps -1 for both its
  // list and its level.
  out.bands.resize(layout.bands.size());
  for (size_t i = 0; i < layout.bands.size(); ++i) {
    const ReportBand& band = layout.bands[i];
    if (band.type != BandType::Detail) continue;
    out.bands[i].list = int(out.lists.size());
    out.lists.push_back({iteratedDataset(band), i, {}, band.hideHeaderIfEmpty});
  }
  for (size_t i = 0; i < layout.bands.size(); ++i) {
    const ReportBand& band = layout.bands[i];
    BandPlace& place = out.bands[i];
    if (band.type != BandType::GroupHeader && band.type != BandType::GroupFooter) continue;
    if (band.groupBy.isEmpty()) {
      if (!band.dataset.isEmpty()) place.list = out.listOf(band.dataset);
      continue;
    }
    // With no detail band at all, a grouped band stays unplaced instead of indexing an empty
    // vector.
    if (out.lists.empty()) continue;
    // Takes the text before the first dot, so "orders.region" looks for "orders"; when no list
    // iterates it, max turns -1 into list 0.
    place.list = std::max(0, out.listOf(band.groupBy.section(u'.', 0, 0)));
    QStringList& fields = out.lists[size_t(place.list)].groupFields;
    const auto same = [&band](const QString& f) { return f.compare(band.groupBy, Qt::CaseInsensitive) == 0; };
    if (std::none_of(fields.begin(), fields.end(), same)) fields << band.groupBy;
    // A header and a footer on the same field share one level: headers "a.x" and "a.y" with footer
    // "a.x" get levels 0, 1 and 0.
    place.level = int(std::find_if(fields.begin(), fields.end(), same) - fields.begin());
  }
  return out;
}

}  // namespace quorin::report
