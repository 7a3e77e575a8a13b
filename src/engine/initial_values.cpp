/*
 * Turns gfield initValue texts into values for a new row. initialValue first checks the tokens the
 * rules allow, then the datasets whose field names are skipped, then those whose field values are
 * copied. Any other text is returned as it stands. applyInitialValues gathers the results for the
 * chosen gfield rows, then writes them into the target's current row.
 */
#include "engine/initial_values.h"

#include "engine/engine_context.h"
#include "engine/gfield_rows.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

std::optional<QString> initialValue(const QString& text, const InitialValueRules& rules,
                                    const EngineContext& ctx) {
  using R = InitialValueRules;
  // "@day" and "@datetime" both give nowText. A token outside the rules' set is not expanded:
  // "@day" under headRow falls through and is written literally, unless it names a field.
  if ((rules.tokens & R::Day) && text == QLatin1String("@day")) return ctx.nowText();
  if ((rules.tokens & R::Date) && text == QLatin1String("@date")) return ctx.todayText();
  if ((rules.tokens & R::DateTime) && text == QLatin1String("@datetime")) return ctx.nowText();
  if ((rules.tokens & R::User) && text == QLatin1String("@user")) return ctx.curusername();
  // Skip checks run before copies, so a name found in both kinds of dataset is skipped.
  for (RecordSet* rs : rules.ignoreNamesOf)
    if (rs && rs->fieldIndex(text) >= 0) return std::nullopt;
  for (RecordSet* rs : rules.copyFrom) {
    if (!rs) continue;
    // A source dataset with no rows still matches by field name, giving empty text rather than the
    // name itself.
    if (Field f = rs->findField(text)) return rs->isEmpty() ? QString() : f.asString();
  }
  return text;
}

void applyInitialValues(RecordSet& target, RecordSet& gfield, int headflag,
                        const InitialValueRules& rules, const EngineContext& ctx) {
  struct Initial {
    QString fieldid;
    QString value;
  };
  std::vector<Initial> initials;
  {
    GfieldRows rows(gfield);
    const int initCol = rows.column(QStringLiteral("initValue"));
    const int headCol = rows.column(QStringLiteral("headflag"));
    const int fieldCol = rows.column(QStringLiteral("fieldid"));
    for (int row = 0, n = rows.count(); row < n; ++row) {
      if (headflag >= 0 && rows.integer(row, headCol) != headflag) continue;
      const QString text = rows.text(row, initCol);
      if (text.isEmpty()) continue;
      if (auto value = initialValue(text, rules, ctx))
        initials.push_back({rows.text(row, fieldCol), *value});
    }
  }
  for (const Initial& initial : initials) {
    Field f = target.fieldByName(initial.fieldid);
    // edit is called only when target is not already editing, so a freshly appended row stays in
    // its insert state.
    if (!target.isEditing()) target.edit();
    f.setValue(initial.value);
  }
}

}  // namespace quorin
