#pragma once
// The statement of a statistic (form type 38): grouped and aggregated rows of a table-valued
// function of the procedure catalogue, optionally as a cross table whose columns are the
// distinct values of one field. The window gathers the function's parameter values, the
// query panel's conditions and the chosen statistic's definition rows; these routines read
// the function's parameters, write the call and the statement, and say which grid columns
// the result has. No widgets: quorin-tool and the benchmarks build the same statements.
//
// Statement (blanks as written): "select  " items " from  " call " where 1=1 " conditions
// " group by  " grouped fields. Per definition row (f its fieldid, C the cross field):
//   分组  f, grouped
//   汇总 最大 最小 平均  sum|max|min|avg(f ) as f; in a cross table also, per distinct value v
//        numbered k from 0: " sum(case C when 'v' then f else 0 end ) as fk" (max, min and avg
//        take "else null", so rows of other values do not count as zeros)
//   个数  count(f ) as f; in a cross table also " count(case C when 'v' then f end ) as fk"
// A statistic without grouped fields gives one total row (no group list at all). A second
// aggregate of a field already named in the result is named f + "_" + its aggregate
// ("min(qty ) as qty_min"), so each shows its own value.
//
// Values that come from users never change the statement's shape: parameter values of text
// and date types are quoted (quotes doubled), numeric ones must be numbers (an empty or
// malformed one is refused with a message naming it before anything runs), and the cross
// field's values are quoted. Field names, the cross field and the function name come from
// the form's configuration and are written as they stand.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace quorin {

class Connection;
class RecordSet;

// One parameter of a function as the catalogue's parameter view lists it, "@" removed.
struct FunctionParameter {
  QString name;
  QString dataType;
  int maxLength = 0;
  int precision = 0;
  int scale = 0;
  QString mode;
};

// The statement that lists a function's parameters in order.
QString functionParametersSql(const QString& function);
// The function's input parameters in ordinal order (a return value or output row is left
// out). None when the catalogue does not know the function.
std::vector<FunctionParameter> readFunctionParameters(Connection& cn, const QString& function);
// Whether a parameter of this type is written as a quoted text (texts and dates) or must be
// a number written bare (everything numeric).
bool isQuotedParameterType(const QString& dataType);
// Whether a parameter of this type takes a date control.
bool isDateParameterType(const QString& dataType);

// The function call "name (v1,v2)" or, when a value is refused, the message saying why.
struct FunctionCall {
  QString text;
  QString refusal;
  bool ok() const { return refusal.isEmpty(); }
};
// values: parameter name (lower case) -> the text the user gave; captions: the same keys ->
// the caption the user knows the parameter by (the name when missing).
FunctionCall functionCall(const QString& function, const std::vector<FunctionParameter>& parameters,
                          const QHash<QString, QString>& values, const QHash<QString, QString>& captions = {});

// The fixed restriction after the function call.
QString statisticRestriction();

// One definition row of a statistic (_sysStatisdetail).
struct StatisticItem {
  QString fieldid;
  QString statisType;  // "分组", "汇总", "最大", "最小", "平均", "个数"
  QString caption;     // FieldCaption
  int width = 0;       // DisplayWidth
};
// The definition rows of one statistic (StatisID compared as text) in Sequence order.
std::vector<StatisticItem> statisticItems(RecordSet& details, const QString& statisid);

// One column of the result grid.
struct StatisticColumn {
  QString field;        // the result column it shows (f, or f + k)
  QString caption;      // "a|b" shows two levels
  int width = 0;
  QString sourceField;  // f: whose gfield row gives the sum footer and format
  QString statisType;
  int valueIndex = -1;  // k of a per-value column, -1 otherwise
};

struct StatisticStatement {
  QString sql;
  QList<StatisticColumn> columns;
};

// The statement listing the distinct values of the cross field, ordered by it.
QString crossValuesSql(const QString& crossField, const QString& source, const QString& conditions);
// The statement and columns. crossValues: the distinct values in the order read (a null
// value as an invalid QVariant); ignored when crossField is empty.
StatisticStatement buildStatisticStatement(const QString& source, const QString& conditions,
                                           const std::vector<StatisticItem>& items, const QString& crossField,
                                           const QVariantList& crossValues);

// Everything one 打开 needs, and what it gives.
struct StatisticRequest {
  QString function;  // gform.HDtable
  std::vector<FunctionParameter> parameters;
  QHash<QString, QString> values;    // by lower-case parameter name
  QHash<QString, QString> captions;  // by lower-case parameter name
  QString conditions;                // the query panel's translated conditions
  QString crossField;
  std::vector<StatisticItem> items;
};
struct StatisticPlan {
  QString refusal;  // not empty: nothing was run, tell the user this
  QVariantList crossValues;
  StatisticStatement statement;
  bool ok() const { return refusal.isEmpty(); }
};
// Checks the parameters, reads the cross field's distinct values and builds the statement.
// DbError when the database refuses the distinct-values statement.
StatisticPlan planStatistic(Connection& cn, const StatisticRequest& request);

}  // namespace quorin
