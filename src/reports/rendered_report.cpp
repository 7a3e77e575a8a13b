/*
 * Text extraction and joining for rendered reports. pageTexts orders a page's non-empty text
 * primitives for reading. append copies another report's font, image and barcode tables onto the
 * end of its own and shifts each copied primitive's indexes to match.
 */
#include "reports/rendered_report.h"

#include <algorithm>

namespace quorin::report {

QString ScriptIssue::describe() const {
  return QStringLiteral("对象 %1（%2）：[%3] %4").arg(objectId, band, expression, message);
}

QStringList RenderedReport::pageTexts(int page) const {
  std::vector<const Primitive*> texts;
  if (page < 0 || page >= pageCount()) return {};
  for (const Primitive& p : pages[size_t(page)].items)
    if (p.kind == Primitive::Text && !p.text.isEmpty()) texts.push_back(&p);
  std::stable_sort(texts.begin(), texts.end(), [](const Primitive* a, const Primitive* b) {
    // Tops within 1 layout unit (1/1200 inch) count as one line and order by left; stable_sort
    // keeps the drawing order on ties.
    if (std::abs(a->rect.top() - b->rect.top()) > 1.0) return a->rect.top() < b->rect.top();
    return a->rect.left() < b->rect.left();
  });
  QStringList out;
  for (const Primitive* p : texts) out << p->text;
  return out;
}

void RenderedReport::append(const RenderedReport& other) {
  if (pages.empty()) {
    *this = other;
    return;
  }
  // Example: with 3 fonts here, an appended primitive's font 0 becomes 3, while -1 stays -1,
  // meaning none.
  const int fontBase = int(fonts.size());
  const int imageBase = int(images.size());
  const int barcodeBase = int(barcodes.size());
  fonts.insert(fonts.end(), other.fonts.begin(), other.fonts.end());
  images.insert(images.end(), other.images.begin(), other.images.end());
  barcodes.insert(barcodes.end(), other.barcodes.begin(), other.barcodes.end());
  // Each page is copied so its indexes can be shifted without touching `other`.
  for (RenderedPage page : other.pages) {
    for (Primitive& p : page.items) {
      if (p.font >= 0) p.font += fontBase;
      if (p.image >= 0) p.image += imageBase;
      if (p.barcode >= 0) p.barcode += barcodeBase;
    }
    pages.push_back(std::move(page));
  }
  issues.insert(issues.end(), other.issues.begin(), other.issues.end());
}

}  // namespace quorin::report
