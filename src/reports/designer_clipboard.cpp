/*
 * Copies layout objects to the clipboard as a one-band layout written by writeLayout, and reads
 * them back through parseLayout. copyObjects and clipboardObjects are the two ends of the same
 * stored form under kObjectsMimeType. pasteObjects takes what was read and gives each copy a new
 * id from the target layout. It shifts the whole group diagonally while any copy coincides with an
 * object of the band, then raises the group so its lowest edge fits the band.
 */
#include "reports/designer_clipboard.h"

#include <QMimeData>
#include <algorithm>

namespace quorin::report {
namespace {

// Compares type, position and size only, not id or text, so a copy lying on its own original
// counts as covering it.
bool coversExactly(const ReportBand& band, const ReportObject& o) {
  return std::any_of(band.objects.begin(), band.objects.end(), [&](const ReportObject& other) {
    return other.type == o.type && other.x == o.x && other.y == o.y && other.w == o.w && other.h == o.h;
  });
}

}  // namespace

QMimeData* copyObjects(const ReportLayout& layout, const QStringList& ids) {
  ReportLayout copied;
  copied.bands = {ReportBand{}};
  for (const ReportBand& b : layout.bands)
    for (const ReportObject& o : b.objects)
      if (ids.contains(o.id)) copied.bands[0].objects.push_back(o);
  auto* mime = new QMimeData;
  mime->setData(QLatin1String(kObjectsMimeType), writeLayout(copied).toUtf8());
  return mime;
}

std::vector<ReportObject> clipboardObjects(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasFormat(QLatin1String(kObjectsMimeType))) return {};
  try {
    const ReportLayout copied = parseLayout(QString::fromUtf8(mime->data(QLatin1String(kObjectsMimeType))));
    // A layout with any other number of bands yields no objects.
    return copied.bands.size() == 1 ? copied.bands[0].objects : std::vector<ReportObject>{};
  } catch (const LayoutError&) {
    return {};
  }
}

QStringList pasteObjects(ReportLayout& layout, int band, std::vector<ReportObject> objects, double offset) {
  QStringList ids;
  if (band < 0 || band >= int(layout.bands.size())) return ids;
  ReportBand& target = layout.bands[size_t(band)];
  // The copies move together, so they keep their places to each other.
  double shift = 0;
  // The lambda takes each object by value, so the trial shift never touches the copies. With
  // offset 5 and copies on their originals, shift goes 0, 5, … until none coincides or shift
  // reaches 100. A zero or negative offset skips the loop.
  while (offset > 0 && shift < 100 && std::any_of(objects.begin(), objects.end(), [&](ReportObject o) {
           o.x += shift;
           o.y += shift;
           return coversExactly(target, o);
         }))
    shift += offset;
  double lowest = 0;
  for (const ReportObject& o : objects) lowest = std::max(lowest, o.y + shift + o.h);
  // Example: band height 30 and a shifted bottom edge at 38 give lift 8. Every copy rises by 8,
  // keeping their places to each other; a copy that would go above 0 stops at 0.
  const double lift = std::max(0.0, lowest - target.height);
  for (ReportObject& o : objects) {
    o.id = layout.newObjectId();
    o.x += shift;
    o.y = std::max(0.0, o.y + shift - lift);
    // The returned ids follow the order of `objects`.
    ids << o.id;
    target.objects.push_back(std::move(o));
  }
  return ids;
}

}  // namespace quorin::report
