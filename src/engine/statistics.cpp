/*
 * Builds the SQL of a statistic window and the grid columns its result fills. planStatistic is the
 * entry point. It first refuses a statistic whose definition rows name no usable field. It then
 * writes the function call through functionCall, which refuses empty or malformed numeric values.
 * When a cross field is set, it reads the distinct values through crossValuesSql, and finally
 * hands everything to buildStatisticStatement. readFunctionParameters and statisticItems read the
 * catalogue and the definition rows that make up the request.
 */
#include "engine/statistics.h"

#include "engine/gfield_rows.h"
#include "engine/query_clause.h"
#include "engine/sql_quote.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"

#include <algorithm>

namespace quorin {

namespace {

// The statistic type names are compared exactly, without trimming; statisticItems trims them when
// it reads them.
const QString kGroup = QStringLiteral("分组");
const QString kSum = QStringLiteral("汇总");
const QString kMax = QStringLiteral("最大");
const QString kMin = QStringLiteral("最小");
const QString kAvg = QStringLiteral("平均");
const QString kCount = QStringLiteral("个数");

// The aggregate of a statistic type; empty for grouping and for types nobody defined.
QString aggregateOf(const QString& statisType) {
  if (statisType == kSum) return QStringLiteral("sum");
  if (statisType == kMax) return QStringLiteral("max");
  if (statisType == kMin) return QStringLiteral("min");
  if (statisType == kAvg) return QStringLiteral("avg");
  if (statisType == kCount) return QStringLiteral("count");
  return {};
}

// "decimal(18,2)" gives "decimal", and " DateTime2(7)" gives "datetime2".
QString baseType(const QString& dataType) { return dataType.section(u'(', 0, 0).trimmed().toLower(); }

// The test of one distinct value in a case expression: "case C when 'v' then", or for a null
// value (which no "when" matches) "case when C is null then".
QString caseOf(const QString& crossField, const QVariant& value) {
  // A null cross value needs its own form, because "case C when null" never matches any row.
  if (value.isNull()) return QStringLiteral("case when ") + crossField + QStringLiteral(" is null then ");
  return QStringLiteral("case ") + crossField + QStringLiteral(" when ") + sqlText(value.toString()) +
         QStringLiteral(" then ");
}

}  // namespace

// The function's name is compared as a quoted text against specific_name, so a quote in it is
// doubled and cannot end the literal.
QString functionParametersSql(const QString& function) {
  return QStringLiteral(
             "select replace(parameter_name,'@','') as parameter_name,data_type,character_maximum_length,"
             "numeric_precision,numeric_scale,parameter_mode from INFORMATION_SCHEMA.PARAMETERS where "
             "specific_name=") +
         sqlText(function) + QStringLiteral("  order by ordinal_position ");
}

std::vector<FunctionParameter> readFunctionParameters(Connection& cn, const QString& function) {
  RecordSet rows;
  cn.openInto(functionParametersSql(function), {}, rows);
  std::vector<FunctionParameter> out;
  const int name = rows.fieldIndex(QStringLiteral("parameter_name"));
  const int type = rows.fieldIndex(QStringLiteral("data_type"));
  const int length = rows.fieldIndex(QStringLiteral("character_maximum_length"));
  const int precision = rows.fieldIndex(QStringLiteral("numeric_precision"));
  const int scale = rows.fieldIndex(QStringLiteral("numeric_scale"));
  const int mode = rows.fieldIndex(QStringLiteral("parameter_mode"));
  for (int r = 0; r < rows.recordCount(); ++r) {
    FunctionParameter p;
    p.name = rows.text(r, name).trimmed();
    p.dataType = rows.text(r, type).trimmed();
    // toInt of an empty or null text gives 0, so a type without a length or precision reads as 0.
    p.maxLength = rows.text(r, length).toInt();
    p.precision = rows.text(r, precision).toInt();
    p.scale = rows.text(r, scale).toInt();
    p.mode = rows.text(r, mode).trimmed().toUpper();
    // The server lists a function's result as a row of its own: no value goes there.
    if (p.name.isEmpty() || p.name.compare(QLatin1String("RETURN_VALUE"), Qt::CaseInsensitive) == 0 ||
        p.mode == QLatin1String("OUT"))
      continue;
    // The call writes values by position, so the order of these rows (ordinal_position) is the
    // order of the arguments.
    out.push_back(p);
  }
  return out;
}

// Every type that isNumericDataType does not accept is quoted, dates and unknown types included.
bool isQuotedParameterType(const QString& dataType) { return !isNumericDataType(dataType); }

bool isDateParameterType(const QString& dataType) {
  static const QStringList dateTypes{QStringLiteral("datetime"),      QStringLiteral("date"),
                                     QStringLiteral("smalldatetime"), QStringLiteral("datetime2"),
                                     QStringLiteral("datetimeoffset")};
  // The base type is compared, so "datetime2(7)" and "DATE" both count.
  return dateTypes.contains(baseType(dataType));
}

FunctionCall functionCall(const QString& function, const std::vector<FunctionParameter>& parameters,
                          const QHash<QString, QString>& values, const QHash<QString, QString>& captions) {
  FunctionCall out;
  QStringList written;
  for (const FunctionParameter& p : parameters) {
    // Values and captions are keyed by the lower-case name, so the lookup matches however the
    // catalogue cases the name. A missing value reads as empty, which a quoted type writes as ''.
    const QString key = p.name.toLower();
    const QString value = values.value(key);
    if (isQuotedParameterType(p.dataType)) {
      written << sqlText(value);
      continue;
    }
    // The message names the parameter by its caption, or by its own name when no caption is given
    // or the caption is empty.
    const QString caption = captions.value(key).isEmpty() ? p.name : captions.value(key);
    const QString number = value.trimmed();
    // The first refused parameter ends the call. text stays empty and refusal is set, so ok() is
    // false.
    if (number.isEmpty()) {
      out.refusal = caption + QStringLiteral("不能为空，请填写数值！");
      return out;
    }
    if (!isSqlNumber(number)) {
      out.refusal = caption + QStringLiteral("“") + value + QStringLiteral("”不是有效的数值！");
      return out;
    }
    // Example: parameters (@name varchar, @qty int) with values "a'b" and " -3 " give the call "f
    // ('a''b',(-3))".
    written << bareNumber(number);
  }
  out.text = function + QStringLiteral(" (") + written.join(u',') + QStringLiteral(")");
  return out;
}

// The conditions are appended right after this text, so the statement has a complete where clause
// even when there are no conditions.
QString statisticRestriction() { return QStringLiteral(" where 1=1 "); }

std::vector<StatisticItem> statisticItems(RecordSet& details, const QString& statisid) {
  struct Row {
    qint64 sequence;
    int order;
    StatisticItem item;
  };
  // stable_sort by sequence keeps rows that share a Sequence in the order they appear in the
  // details.
  std::vector<Row> rows;
  {
    GfieldRows d(details);
    const int id = d.column(QStringLiteral("StatisID"));
    const int seq = d.column(QStringLiteral("Sequence"));
    const int field = d.column(QStringLiteral("fieldid"));
    const int type = d.column(QStringLiteral("StatisType"));
    const int caption = d.column(QStringLiteral("FieldCaption"));
    const int width = d.column(QStringLiteral("DisplayWidth"));
    for (int r = 0; r < d.count(); ++r) {
      // StatisID is matched without regard to case and without trimming.
      if (d.text(r, id).compare(statisid, Qt::CaseInsensitive) != 0) continue;
      StatisticItem item;
      item.fieldid = d.text(r, field).trimmed();
      item.statisType = d.text(r, type).trimmed();
      item.caption = d.text(r, caption);
      item.width = int(d.integer(r, width));
      rows.push_back({d.integer(r, seq), r, item});
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.sequence < b.sequence; });
  std::vector<StatisticItem> out;
  out.reserve(rows.size());
  for (const Row& r : rows) out.push_back(r.item);
  return out;
}

// The cross field and the conditions are written as they stand; only the call's own values were
// quoted.
QString crossValuesSql(const QString& crossField, const QString& source, const QString& conditions) {
  return QStringLiteral("select distinct ") + crossField + QStringLiteral(" from ") + source +
         statisticRestriction() + conditions + QStringLiteral(" order by ") + crossField;
}

StatisticStatement buildStatisticStatement(const QString& source, const QString& conditions,
                                           const std::vector<StatisticItem>& items, const QString& crossField,
                                           const QVariantList& crossValues) {
  StatisticStatement out;
  QString select = QStringLiteral("select  ");
  QString group = QStringLiteral(" group by  ");
  bool grouped = false;
  // A cross field of blanks only counts as none, so no per-value columns are made.
  const bool cross = !crossField.trimmed().isEmpty();
  QStringList aliases;  // lower case: the result's column names so far
  for (const StatisticItem& item : items) {
    const QString& f = item.fieldid;
    const QString aggregate = aggregateOf(item.statisType);
    // Two aggregates of one field would both be named f, and the grid would show the first
    // twice: the later one is named after its aggregate.
    QString alias = f;
    // Example: items 汇总 qty, 最小 qty, 最小 qty get the aliases qty, qty_min and qty_min2. Grouped
    // items have no aggregate and keep f even when repeated.
    if (!aggregate.isEmpty() && aliases.contains(f.toLower())) {
      alias = f + u'_' + aggregate;
      for (int n = 2; aliases.contains(alias.toLower()); ++n) alias = f + u'_' + aggregate + QString::number(n);
    }
    aliases << alias.toLower();
    StatisticColumn column;
    column.field = alias;
    column.caption = item.caption;
    column.width = item.width;
    column.sourceField = f;
    column.statisType = item.statisType;
    // A grouped field goes into both the select list and the group list. It never gets per-value
    // columns, even in a cross table.
    if (item.statisType == kGroup) {
      select += f + u',';
      group += f + u',';
      grouped = true;
      out.columns << column;
      continue;
    }
    // This writes, for example, "sum(qty ) as qty,". A type with no aggregate writes nothing to
    // the select list here.
    if (!aggregate.isEmpty()) select += aggregate + u'(' + f + QStringLiteral(" ) as ") + alias + u',';
    if (!cross) {
      out.columns << column;
      continue;
    }
    // In a cross table the total column's caption becomes two levels, the item's caption over
    // "汇总".
    column.caption = item.caption + QStringLiteral("|汇总");
    out.columns << column;
    // Example: cross field region with the values 'N' and null, and item 汇总 qty, adds qty0 as "
    // sum(case region when 'N' then qty else 0 end ) as qty0" and qty1 with "case when region is
    // null then". These are captioned "caption|N" and "caption|".
    for (int k = 0; k < crossValues.size(); ++k) {
      const QVariant& v = crossValues[k];
      const QString fk = alias + QString::number(k);
      aliases << fk.toLower();
      const QString when = caseOf(crossField, v);
      // count has no else: rows of other values give null, which count skips.
      if (item.statisType == kSum)
        select += QStringLiteral(" sum(") + when + f + QStringLiteral(" else 0 end ) as ") + fk + u',';
      else if (item.statisType == kCount)
        select += QStringLiteral(" count(") + when + f + QStringLiteral(" end ) as ") + fk + u',';
      else if (!aggregate.isEmpty())
        select += u' ' + aggregate + u'(' + when + f + QStringLiteral(" else null end ) as ") + fk + u',';
      StatisticColumn perValue = column;
      perValue.field = fk;
      perValue.caption = item.caption + u'|' + (v.isNull() ? QString() : v.toString());
      perValue.valueIndex = k;
      out.columns << perValue;
    }
  }
  // Removes the trailing comma. planStatistic only calls this when at least one item makes a
  // column.
  select.chop(1);
  group.chop(1);
  // The group list is added only when some item is grouped; otherwise the statement returns one
  // total row.
  out.sql = select + QStringLiteral(" from  ") + source + statisticRestriction() + conditions + (grouped ? group : QString());
  return out;
}

StatisticPlan planStatistic(Connection& cn, const StatisticRequest& request) {
  StatisticPlan plan;
  // A definition row counts only when it has a fieldid and its type is 分组 or one of the known
  // aggregates.
  const bool anyColumn = std::any_of(request.items.begin(), request.items.end(), [](const StatisticItem& i) {
    return !i.fieldid.isEmpty() && (i.statisType == kGroup || !aggregateOf(i.statisType).isEmpty());
  });
  if (!anyColumn) {
    plan.refusal = QStringLiteral("这个统计没有定义统计字段！");
    return plan;
  }
  // The parameters are checked before anything runs against the database, so a refused value
  // reaches no statement.
  const FunctionCall call = functionCall(request.function, request.parameters, request.values, request.captions);
  if (!call.ok()) {
    plan.refusal = call.refusal;
    return plan;
  }
  const QString crossField = request.crossField.trimmed();
  if (!crossField.isEmpty()) {
    RecordSet values;
    // The distinct values are read from the same call and conditions as the statistic, so the
    // columns match the values the statement sees.
    cn.openInto(crossValuesSql(crossField, call.text, request.conditions), {}, values);
    for (int r = 0; r < values.recordCount(); ++r) {
      // A null stays an invalid QVariant, so caseOf writes the "is null" test for it. Every other
      // value is kept as its text.
      plan.crossValues << (values.cell(r, 0).isNull() ? QVariant() : QVariant(values.text(r, 0)));
    }
  }
  plan.statement = buildStatisticStatement(call.text, request.conditions, request.items, crossField, plan.crossValues);
  return plan;
}

}  // namespace quorin
