/*
 * Builds and runs the after-save call. The setting's first word names a procedure, and its
 * parameters are read from INFORMATION_SCHEMA.PARAMETERS in ordinal order. Each parameter takes
 * the matching later word, looked up as a column of the header's current row, and is written bare
 * or quoted according to its catalogue type.
 */
#include "engine/after_save_procedure.h"

#include "engine/placeholders.h"
#include "engine/sql_quote.h"
#include "engine/step_statement.h"
#include "engine/str_split.h"
#include "platform/db/connection.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

namespace {
// The type is trimmed and lower-cased before comparing, so only these four names count as numeric;
// bigint or float, for example, go to the quoted branch.
bool isNumericType(const QString& dataType) {
  const QString t = dataType.trimmed().toLower();
  return t == QLatin1String("int") || t == QLatin1String("money") || t == QLatin1String("decimal") ||
         t == QLatin1String("numeric");
}
}  // namespace

QString afterSaveStatement(Connection& conn, const QString& setting, RecordSet& header) {
  const QStringList tokens = StrSplit2(setting);
  if (tokens.isEmpty()) return QString();
  const QString name = tokens.first();
  RecordSet params;
  // The return value the catalogue lists at ordinal 0 is no parameter.
  conn.openInto(QStringLiteral(
                    "select replace(parameter_name,'@','') as parameter_name,data_type,character_maximum_length,"
                    "numeric_precision,numeric_scale,parameter_mode from INFORMATION_SCHEMA.PARAMETERS "
                    "where specific_name=:n and ordinal_position>0 order by ordinal_position"),
                {{"n", name}}, params);
  QString sql = QStringLiteral("exec ") + name + u' ';
  const int typeCol = params.fieldIndex(QStringLiteral("data_type"));
  for (int i = 0; i < params.recordCount(); ++i) {
    // A parameter beyond the setting's words gets an empty value, which becomes 0 for a numeric
    // type, and words past the last parameter are ignored. For example, "p docid" against a
    // procedure with two int parameters gives the header's docid value followed by 0.
    const QString token = i + 1 < tokens.size() ? tokens[i + 1] : QString();
    const Field f = token.isEmpty() ? Field() : header.findField(token);
    const QString value = f ? placeholderValue(f) : token;
    if (isNumericType(params.text(i, typeCol))) {
      const QString v = value.trimmed();
      if (v.isEmpty()) {
        sql += QStringLiteral("0");
      } else if (isSqlNumber(v)) {
        sql += bareNumber(v);
      } else {
        throw StepError(QStringLiteral("保存后处理过程 %1 的参数“%2”必须是数字：%3").arg(name, token, value));
      }
    } else {
      sql += sqlText(value);
    }
    if (i + 1 < params.recordCount()) sql += u',';
  }
  return sql;
}

void runAfterSaveProcedure(Connection& conn, const QString& setting, RecordSet& header) {
  const QString sql = afterSaveStatement(conn, setting, header);
  if (!sql.isEmpty()) conn.execute(sql);
}

}  // namespace quorin
