#pragma once
// The header record of the header-and-detail forms: not a stored row but one record held in
// memory, with one text field per header field of the form. Its link fields (datalink 1)
// choose the detail rows (detail_link.h); new detail rows copy header values by naming a
// header field in their initValue.
#include "engine/initial_values.h"

#include <QString>
#include <QStringList>

namespace quorin {

class EngineContext;
class RecordSet;

// The width of every field of the header record.
inline constexpr int kHeaderFieldSize = 1000;

// The fields of the header record: every shown header row (headflag 0, visible 1) in the
// form's order, then the link fields that are not shown, so that a link or look-up can still
// hand them a value (a hidden link field would otherwise make every check fail).
QStringList headerRecordFields(RecordSet& gfield);

// Builds the record from those fields (text of kHeaderFieldSize), appends its one row and
// gives it the header's initial values (client_hdtableAfterInsert): "@date" today, "@datetime"
// now, "@user" the user's name, a header field's name nothing, any other text as it stands.
// The row is posted; the record set stays on it. A record already built is rebuilt.
void openHeaderRecord(RecordSet& record, RecordSet& gfield, const EngineContext& ctx);

// The header's initial-value rules: tokens of heads, names of header fields skipped.
InitialValueRules headerRecordRules(RecordSet& header);
// The rules of a new detail row (client_dttableAfterInsert): "@day", "@user", and a header
// field's name copies that field's current value — how new rows receive the link values.
InitialValueRules detailRowRules(RecordSet& header);

// True when every named field of the header record holds a value. A field the record does
// not have counts as empty.
bool linkFieldsFilled(RecordSet& header, const QStringList& datalinkfields);

// The header value of a field as text; empty for a field the record does not have.
QString headerValue(RecordSet& header, const QString& fieldid);

}  // namespace quorin
