/*
 * Builds the ";"-joined values a link hands its target form. Each source is a special name, a
 * field's current text from one of two datasets, or the text itself. fieldText is the look-up both
 * functions share.
 */
#include "engine/link_values.h"

#include "engine/engine_context.h"
#include "engine/str_split.h"
#include "platform/db/datasets/record_set.h"

#include <optional>

namespace quorin {

namespace {
// Gives nothing when the dataset is null, the name is empty or no such field exists. It gives an
// empty string when the field exists but the dataset has no rows, so such a name is never passed
// on as a literal.
std::optional<QString> fieldText(RecordSet* rs, const QString& name) {
  if (!rs || name.isEmpty()) return std::nullopt;
  Field f = rs->findField(name);
  if (!f) return std::nullopt;
  return rs->isEmpty() ? QString() : f.asString();
}
}  // namespace

QString linkValueList(const EngineContext& ctx, const QString& origfields, int origformtype,
                      int origformid, RecordSet* header, RecordSet* detail) {
  // Only form type 18 searches the detail dataset before the header.
  RecordSet* first = origformtype == 18 ? detail : header;
  RecordSet* second = origformtype == 18 ? header : detail;
  QString list;
  for (const QString& item : StrSplit(origfields)) {
    QString value;
    if (item == QLatin1String("@day")) value = ctx.nowText();
    else if (item == QLatin1String("@user")) value = ctx.curusername();
    else if (item == QLatin1String("@formid")) value = QString::number(origformid);
    else if (auto v = fieldText(first, item)) value = *v;
    else if (auto w = fieldText(second, item)) value = *w;
    else value = item;
    list += value + u';';
  }
  // Removes the ";" added after the last value; an empty list is left as it is.
  list.chop(1);
  return list;
}

QString linkFieldOrLiteral(const QString& text, RecordSet* header, RecordSet* detail) {
  if (auto v = fieldText(header, text)) return *v;
  if (auto v = fieldText(detail, text)) return *v;
  return text;
}

}  // namespace quorin
