/*
 * read fills the wanted and summed names from gfield, present keeps those the open dataset has,
 * and remember stores the current row's values. Dataset signals redo these steps: opening redoes
 * both, and row moves redo the snapshot. Each fieldChanged moves the stored value into before_ and
 * calls onChange, inside which settleChange compares before_ with the new value. Names are
 * lower-cased throughout.
 */
#include "templates/common/watched_fields.h"

#include "engine/gfield_rows.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

WatchedFields::WatchedFields(RecordSet& rows, QObject* parent) : QObject(parent), rows_(rows) {
  // A new opening may bring other columns, so the watched set is rebuilt before the snapshot is
  // taken.
  connect(&rows_, &RecordSet::afterOpen, this, [this] {
    present();
    remember();
  });
  // After these signals the current row is a different one, so its values are taken again.
  for (auto signal : {&RecordSet::afterScroll, &RecordSet::afterInsert, &RecordSet::afterCancel,
                      &RecordSet::afterDelete})
    connect(&rows_, signal, this, [this] { remember(); });
  connect(&rows_, &RecordSet::fieldChanged, this, [this](const QString& fieldid) { changed(fieldid); });
}

void WatchedFields::read(RecordSet& gfield, Level level, const QStringList& also) {
  wanted_.clear();
  sums_.clear();
  hasDocitem_ = false;
  GfieldRows rows(gfield);
  const int fieldCol = rows.column(QStringLiteral("fieldid"));
  const int headCol = rows.column(QStringLiteral("headflag"));
  const int calcCol = rows.column(QStringLiteral("calcuField"));
  const int sumCol = rows.column(QStringLiteral("sumfield"));
  for (int row = 0; row < rows.count(); ++row) {
    // Rows with a non-zero headflag belong to Detail and rows with 0 to List; for example,
    // headflag 1 is skipped for Level::List.
    if ((rows.integer(row, headCol) != 0) != (level == Level::Detail)) continue;
    const QString fieldid = rows.text(row, fieldCol).toLower();
    if (fieldid == QLatin1String("docitem")) hasDocitem_ = true;
    const bool sum = rows.flag(row, sumCol);
    if (sum) sums_.insert(fieldid);
    // A sum field is watched even without calcuField.
    if (sum || rows.flag(row, calcCol)) wanted_.insert(fieldid);
  }
  for (const QString& name : also)
    if (!name.isEmpty()) wanted_.insert(name.toLower());
  present();
  remember();
}

void WatchedFields::present() {
  watched_.clear();
  if (!rows_.active()) return;
  for (const QString& fieldid : std::as_const(wanted_))
    if (rows_.fieldIndex(fieldid) >= 0) watched_.insert(fieldid);
}

void WatchedFields::remember() {
  seen_.clear();
  before_.clear();
  // With no current row, seen_ stays empty, so the next change records an empty before value.
  if (!rows_.active() || rows_.isEmpty() || rows_.currentRow() < 0) return;
  for (const QString& fieldid : std::as_const(watched_))
    seen_.insert(fieldid, rows_.text(rows_.currentRow(), rows_.fieldIndex(fieldid)));
}

bool WatchedFields::watches(const QString& fieldid) const { return watched_.contains(fieldid.toLower()); }

bool WatchedFields::isSum(const QString& fieldid) const { return sums_.contains(fieldid.toLower()); }

bool WatchedFields::isDecimal(const QString& fieldid) const {
  const int col = rows_.fieldIndex(fieldid);
  return col >= 0 && rows_.fieldDef(col).isFloat();
}

void WatchedFields::changed(const QString& fieldid) {
  const QString key = fieldid.toLower();
  if (!watched_.contains(key)) return;
  const QString now = rows_.findField(fieldid).asString();
  // The previous value comes from the snapshot; an absent one is stored as an empty string.
  before_.insert(key, seen_.value(key));
  // An emptied decimal is about to become 0: the value before it is still the one to compare.
  if (!(isDecimal(fieldid) && now.trimmed().isEmpty())) seen_.insert(key, now);
  // onChange runs after before_ is updated, so settleChange inside it sees this change.
  if (onChange) onChange(fieldid);
}

bool WatchedFields::settleChange(const QString& fieldid) {
  Field field = rows_.findField(fieldid);
  if (!field) return false;
  const QString now = field.asString();
  const QString before = before_.value(fieldid.toLower());
  if (isDecimal(fieldid)) {
    if (now.trimmed().isEmpty()) {
      // For example, before is "5" and the user clears the field: seen_ keeps "5" and false is
      // returned. Setting 0 then fires changed with before "5", which compares as a real change.
      field.setValue(0);
      return false;
    }
    // The values are compared as numbers, so "1.50" and "1.5" count as equal, and an empty before
    // reads as 0.
    return before.toDouble() != now.toDouble();
  }
  return before != now;
}

void WatchedFields::postForFooter(const QString& fieldid) {
  if (!isSum(fieldid) || !rows_.isEditing()) return;
  rows_.post();
  rows_.edit();
}

}  // namespace quorin
