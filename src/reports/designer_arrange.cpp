/*
 * Lines up, or spaces evenly, the report objects chosen by id. Ids that are not found are skipped,
 * and each function returns false when too few objects remain. Every moved position is rounded to
 * a tenth of a millimetre and kept from going below zero.
 */
#include "reports/designer_arrange.h"

#include <algorithm>
#include <cmath>

namespace quorin::report {
namespace {

// Rounds to a tenth of a millimetre: 12.34 becomes 12.3.
double tenth(double mm) { return std::round(mm * 10.0) / 10.0; }

std::vector<ReportObject*> found(ReportLayout& layout, const QStringList& ids) {
  std::vector<ReportObject*> out;
  // Unknown ids are dropped; a repeated id yields the same object twice.
  for (const QString& id : ids)
    if (ReportObject* o = layout.findObject(id)) out.push_back(o);
  return out;
}

}  // namespace

bool alignObjects(ReportLayout& layout, const QStringList& ids, Alignment how) {
  const std::vector<ReportObject*> objects = found(layout, ids);
  if (objects.size() < 2) return false;
  double left = objects[0]->x, top = objects[0]->y;
  double right = objects[0]->x + objects[0]->w, bottom = objects[0]->y + objects[0]->h;
  for (const ReportObject* o : objects) {
    left = std::min(left, o->x);
    top = std::min(top, o->y);
    right = std::max(right, o->x + o->w);
    bottom = std::max(bottom, o->y + o->h);
  }
  for (ReportObject* o : objects) {
    switch (how) {
      case Alignment::Left: o->x = left; break;
      case Alignment::Right: o->x = right - o->w; break;
      case Alignment::Top: o->y = top; break;
      case Alignment::Bottom: o->y = bottom - o->h; break;
      // With left 10, right 50 and width 20, x becomes (10+50−20)/2 = 20.
      case Alignment::HorizontalCentre: o->x = (left + right - o->w) / 2; break;
      case Alignment::VerticalCentre: o->y = (top + bottom - o->h) / 2; break;
    }
    // Both coordinates are rounded and clamped, including the one this alignment did not change.
    o->x = std::max(0.0, tenth(o->x));
    o->y = std::max(0.0, tenth(o->y));
  }
  return true;
}

bool spaceEvenly(ReportLayout& layout, const QStringList& ids, Spacing how) {
  std::vector<ReportObject*> objects = found(layout, ids);
  if (objects.size() < 3) return false;
  const bool across = how == Spacing::Horizontal;
  const auto start = [across](ReportObject* o) -> double& { return across ? o->x : o->y; };
  const auto extent = [across](const ReportObject* o) { return across ? o->w : o->h; };
  // A stable sort keeps objects with equal starts in the order of their ids.
  std::stable_sort(objects.begin(), objects.end(),
                   [&](ReportObject* a, ReportObject* b) { return start(a) < start(b); });
  const double first = start(objects.front());
  const double end = start(objects.back()) + extent(objects.back());
  double occupied = 0;
  for (const ReportObject* o : objects) occupied += extent(o);
  // Objects wider together than their span overlap evenly instead.
  const double gap = (end - first - occupied) / double(objects.size() - 1);
  double at = first;
  for (ReportObject* o : objects) {
    start(o) = std::max(0.0, tenth(at));
    // at accumulates unrounded values, so rounding at one object does not carry into the next.
    at += extent(o) + gap;
  }
  return true;
}

}  // namespace quorin::report
