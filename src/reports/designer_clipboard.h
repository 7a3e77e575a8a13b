#pragma once
// Objects copied in the designer travel through the clipboard in the layout's own stored form
// (a one-band layout), so they paste into another band, another layout or another designer,
// and what comes back from the clipboard is read, and checked, like any stored layout.
#include "reports/report_layout.h"

#include <QStringList>
#include <vector>

class QMimeData;

namespace quorin::report {

inline constexpr char kObjectsMimeType[] = "application/x-quorin-report-objects";

// The objects named, in band order, for the clipboard.
QMimeData* copyObjects(const ReportLayout& layout, const QStringList& ids);
// The objects on the clipboard; none when it holds none or what it holds cannot be read.
std::vector<ReportObject> clipboardObjects(const QMimeData* mime);
// Puts copies onto a band: fresh ids, moved up onto the band when they would hang below it,
// and offset by `offset` mm while they would lie exactly on an object of the band. Returns
// the new ids.
QStringList pasteObjects(ReportLayout& layout, int band, std::vector<ReportObject> objects, double offset);

}  // namespace quorin::report
