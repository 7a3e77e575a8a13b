#pragma once
// The two computations of the function forms, each writing its result into a fresh work
// table named from the counter "temp" ("temp" + value):
//   F8009  stock movement lines: the lines of confirmed documents (DocStatus 100) dated in
//          the range, incoming for 2002 and 2005, outgoing otherwise;
//   F8010  stock balance of a range: per store, material and variant the opening stock, the
//          range's incoming and outgoing quantities and the closing stock.
// Each runs in one transaction: on any failure no work table is left behind. Parameter
// values enter the statements only as quoted text; the two dates are read first and a text
// that is no date is refused with a warning before anything runs.
#include <QHash>
#include <QString>
#include <QStringList>

namespace quorin {

class EngineContext;
class WorkProgress;

// The eleven parameters, by field id (lower case): begindate, enddate, stcode, matcode,
// matgroup, rootgroup, cv1 ... cv5. An empty or missing text restricts nothing.
using FunctionParams = QHash<QString, QString>;

// Both return the result table's name, or an empty text when the dates were refused (the
// warning has gone to the user). DbError when a statement fails.
QString F8009(EngineContext& ctx, const FunctionParams& params, const QString& condition = QString(),
              WorkProgress* progress = nullptr);
QString F8010(EngineContext& ctx, const FunctionParams& params, WorkProgress* progress = nullptr);

// The computation of a function form: F8009 (no condition) or F8010. DbError for any other
// form id.
QString runStockFunction(EngineContext& ctx, int formid, const FunctionParams& params,
                         WorkProgress* progress = nullptr);

// Drops a work table these routines made; a name that is not such a table's is ignored.
void dropWorkTable(EngineContext& ctx, const QString& table);
bool isWorkTableName(const QString& table);

// The warning for a date parameter that is no date.
QString badDateWarning(const QString& caption, const QString& text);

}  // namespace quorin
