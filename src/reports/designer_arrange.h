#pragma once
// Lining up several objects of a layout, as the designer's 对齐 buttons do: edges and centres
// to the outermost of the selection, and even gaps between three or more objects, keeping the
// first and the last where they are. Positions are kept to 0.1 mm, as layouts store them.
#include "reports/report_layout.h"

#include <QStringList>

namespace quorin::report {

enum class Alignment { Left, Right, Top, Bottom, HorizontalCentre, VerticalCentre };
enum class Spacing { Horizontal, Vertical };

// The objects named move; false (nothing moved) with fewer than two of them in the layout.
bool alignObjects(ReportLayout& layout, const QStringList& ids, Alignment how);
// False (nothing moved) with fewer than three of them in the layout.
bool spaceEvenly(ReportLayout& layout, const QStringList& ids, Spacing how);

}  // namespace quorin::report
