#pragma once
// A Qt chart drawn from chart figures (engine/chart_data.h): bars or lines of each series over
// the categories, with a legend when there is more than one series. Axes with more categories
// than fit as readable labels hide their labels rather than smear them into one black band.
#include "engine/chart_data.h"

class QChart;

namespace quorin {

enum class ChartKind { Bars, Lines };

// A new chart (owned by the caller, usually handed to a QChartView).
QChart* makeChart(const ChartData& data, ChartKind kind, const QString& title = QString());

}  // namespace quorin
