#pragma once
// The values a link hands its target form, taken from the current row of the originating
// window: origfields is a ";"-separated list of sources, each giving one value.
#include <QString>

namespace quorin {

class EngineContext;
class RecordSet;

// "@day" (date and time), "@user" (current user name), "@formid" (the originating form id),
// or a field name looked up in the header dataset then the detail dataset (the other way round
// for an originating form of type 18); a name neither has is passed on as a literal value.
// The values joined with ";", position by position.
QString linkValueList(const EngineContext& ctx, const QString& origfields, int origformtype,
                      int origformid, RecordSet* header, RecordSet* detail);

// A link item that may name a field (document targets: form id, form type, document code):
// the current value of that field in the header dataset, else the detail dataset, else the
// text itself.
QString linkFieldOrLiteral(const QString& text, RecordSet* header, RecordSet* detail);

}  // namespace quorin
