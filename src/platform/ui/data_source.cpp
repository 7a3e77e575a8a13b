/*
 * Binds a RecordSet to bound widgets. It re-emits a single dataChanged signal for the set's
 * scrolling, reset, opening, cancel, state, post and field changes, for changes to its current
 * row, and when the set is destroyed. Reads give the current row's field as raw or
 * display-formatted text, and are empty when there is no active set or current row. Writes turn
 * numeric text into numbers, may start an edit, and report record set errors through
 * operationFailed instead of throwing.
 */
#include "platform/ui/data_source.h"

#include "platform/db/db_error.h"
#include "platform/db/datasets/record_set.h"
#include "platform/ui/display_format.h"

namespace quorin {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(RecordSet* rs, QObject* parent) : QObject(parent) { setDataSet(rs); }

void DataSource::setDataSet(RecordSet* rs) {
  if (rs_ == rs) return;
  // Drops every connection from the old set to this object, so the old set no longer triggers
  // dataChanged.
  if (rs_) disconnect(rs_, nullptr, this, nullptr);
  rs_ = rs;
  if (rs_) {
    for (auto sig : {&RecordSet::afterScroll, &RecordSet::dataReset, &RecordSet::afterOpen,
                     &RecordSet::afterCancel, &RecordSet::stateChanged, &RecordSet::afterPost})
      connect(rs_, sig, this, &DataSource::dataChanged);
    connect(rs_, &RecordSet::fieldChanged, this, &DataSource::dataChanged);
    // Changes to other rows are ignored, since bound fields only show the current row.
    connect(rs_, &RecordSet::rowChanged, this, [this](int row) {
      if (rs_ && row == rs_->currentRow()) emit dataChanged();
    });
    connect(rs_, &QObject::destroyed, this, &DataSource::dataChanged);
  }
  // Emitted even for a null set, so bound widgets clear.
  emit dataChanged();
}

bool DataSource::hasField(const QString& field) const { return rs_ && rs_->fieldIndex(field) >= 0; }

bool DataSource::numericField(const QString& field) const {
  if (!rs_) return false;
  int f = rs_->fieldIndex(field);
  if (f < 0) return false;
  FieldType t = rs_->fieldDef(f).type;
  return t == FieldType::Integer || t == FieldType::Float;
}

QString DataSource::fieldText(const QString& field) const {
  if (!rs_ || !rs_->active()) return {};
  int f = rs_->fieldIndex(field);
  if (f < 0 || rs_->currentRow() < 0) return {};
  return rs_->text(rs_->currentRow(), f);
}

QString DataSource::fieldDisplayText(const QString& field, const QString& format) const {
  if (!rs_ || !rs_->active()) return {};
  int f = rs_->fieldIndex(field);
  if (f < 0 || rs_->currentRow() < 0) return {};
  return formatCellForDisplay(rs_->cell(rs_->currentRow(), f), rs_->fieldDef(f).type, format);
}

bool DataSource::setFieldText(const QString& field, const QString& text, bool final) {
  if (!numericField(field)) return setFieldValue(field, text);
  // Blank text in a numeric field stores null, not zero.
  if (text.trimmed().isEmpty()) return setFieldValue(field, QVariant());
  double d = 0;
  // Only a final attempt reports unreadable text; otherwise it fails silently.
  if (!parseUserNumber(text, d)) {
    if (final) emit operationFailed(QStringLiteral("“%1”不是有效的数值").arg(text));
    return false;
  }
  const bool integer = rs_->fieldDef(rs_->fieldIndex(field)).type == FieldType::Integer;
  // For an Integer field, “2.5” gives d 2.5 but qlonglong 2, so it is refused; “3.0” is stored as
  // 3.
  if (integer && d != double(qlonglong(d))) {
    if (final) emit operationFailed(QStringLiteral("“%1”不是有效的数值").arg(text));
    return false;
  }
  return setFieldValue(field, integer ? QVariant(qlonglong(d)) : QVariant(d));
}

bool DataSource::setFieldValue(const QString& field, const QVariant& value) {
  if (!rs_ || !rs_->active()) return false;
  const int f = rs_->fieldIndex(field);
  if (f < 0) return false;
  try {
    if (!rs_->isEditing()) {
      // Without autoEdit_, a set that is not being edited refuses the write without a message.
      if (!autoEdit_) return false;
      rs_->edit();  // an empty set starts a new row
    }
    rs_->setCellValue(f, value);
  } catch (const DbError& e) {
    emit operationFailed(e.text());
    return false;
  } catch (const std::exception& e) {
    emit operationFailed(QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

}  // namespace quorin
