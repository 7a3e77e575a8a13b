/*
 * Builds and reads the in-memory header record. Its field list comes from the gfield header rows
 * plus the datalink fields. openHeaderRecord gives it one posted row holding the header's initial
 * values, and headerValue and linkFieldsFilled read that row back. The two rule builders pair a
 * token set with the record itself: header initValues that name header fields are skipped, while
 * detail rows copy those fields' current values.
 */
#include "engine/header_record.h"

#include "engine/engine_context.h"
#include "engine/gfield_rows.h"
#include "engine/header_layout.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

QStringList headerRecordFields(RecordSet& gfield) {
  QStringList fields;
  for (const HeaderRow& row : readHeaderRows(gfield, HeaderMode::FourColumns))
    if (!fields.contains(row.fieldid, Qt::CaseInsensitive)) fields << row.fieldid;
  for (const QString& link : datalinkFields(gfield))
    if (!fields.contains(link, Qt::CaseInsensitive)) fields << link;
  return fields;
}

InitialValueRules headerRecordRules(RecordSet& header) {
  InitialValueRules rules = InitialValueRules::headRow();
  rules.ignoreNamesOf.push_back(&header);
  return rules;
}

InitialValueRules detailRowRules(RecordSet& header) {
  InitialValueRules rules = InitialValueRules::listRow();
  rules.copyFrom.push_back(&header);
  return rules;
}

void openHeaderRecord(RecordSet& record, RecordSet& gfield, const EngineContext& ctx) {
  record.close();
  // Fields are added only when the record has none, so a reopened record keeps the layout it
  // already had.
  if (record.fieldCount() == 0) {
    for (const QString& field : headerRecordFields(gfield))
      record.addField(field, FieldType::Text, kHeaderFieldSize);
  }
  record.createDataSet();
  record.append();
  // The row is still in append state here, so the initial values of the headflag 0 rows land in it
  // before post.
  applyInitialValues(record, gfield, 0, headerRecordRules(record), ctx);
  record.post();
  record.first();
}

bool linkFieldsFilled(RecordSet& header, const QStringList& datalinkfields) {
  for (const QString& field : datalinkfields)
    if (headerValue(header, field).isEmpty()) return false;
  return true;
}

QString headerValue(RecordSet& header, const QString& fieldid) {
  // An inactive or empty record yields empty text, which linkFieldsFilled counts as an unfilled
  // link field.
  if (!header.active() || header.isEmpty()) return {};
  const Field f = header.findField(fieldid);
  return f ? f.asString() : QString();
}

}  // namespace quorin
