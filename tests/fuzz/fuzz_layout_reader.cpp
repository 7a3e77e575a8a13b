// Fuzz target: the reader of stored print layouts. Any text either reads or raises
// LayoutError, and a layout that reads is written in a form that reads again, unchanged by
// one more round. The saved inputs include hostile layouts whose scripts once hung or
// exhausted printing; tests/reports renders every one of them under small limits.
#include "reports/report_layout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace quorin::report;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  ReportLayout layout;
  try {
    layout = parseLayout(text);
  } catch (const LayoutError&) {
    return 0;
  }
  (void)layout.detailDataset();
  (void)layout.groupFields();
  (void)layout.newObjectId();
  const QString stored = writeLayout(layout);
  try {
    if (writeLayout(parseLayout(stored)) != stored) std::abort();
  } catch (const LayoutError&) {
    std::abort();  // the program could not read back what it wrote
  }
  return 0;
}
