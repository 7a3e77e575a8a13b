#include "engine/link_follower.h"

#include "engine/engine_context.h"
#include "engine/link_values.h"
#include "engine/str_split.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

namespace {

// A column of the current link row as text; empty when the row or the column is missing.
QString column(RecordSet& row, const char* name) {
  if (!row.active() || row.isEmpty()) return {};
  Field f = row.findField(QLatin1String(name));
  return f ? f.asString() : QString();
}

int integerColumn(RecordSet& row, const char* name) {
  if (!row.active() || row.isEmpty()) return 0;
  Field f = row.findField(QLatin1String(name));
  return f ? int(f.asInteger()) : 0;
}

std::optional<int> wholeNumber(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return n;
}

bool isDocumentType(int type) { return type == 5 || type == 8 || type == 16; }

}  // namespace

bool isLinkTargetType(int type) {
  switch (type) {
    case 1: case 5: case 8: case 10: case 16: case 18: case 22: case 24: return true;
    default: return false;
  }
}

QStringList linkValues(const EngineContext& ctx, const QString& origfields, int origformtype,
                       int origformid, RecordSet* header, RecordSet* detail) {
  QStringList values;
  // One item at a time: joining the values with ";" and splitting them again would shift every
  // later value when one of them holds a ";".
  for (const QString& item : StrSplit(origfields))
    values << linkValueList(ctx, item, origformtype, origformid, header, detail);
  return values;
}

std::optional<LinkTarget> linkTarget(const EngineContext& ctx, RecordSet& linkRow,
                                     const LinkOrigin& origin) {
  if (!linkRow.active() || linkRow.isEmpty()) return std::nullopt;
  const int linkformtype = integerColumn(linkRow, "linkformtype");
  if (!isLinkTargetType(linkformtype)) return std::nullopt;
  const QString linkformid = column(linkRow, "linkformid");
  const QString origfields = column(linkRow, "origfields");

  LinkTarget target;
  FormRequest& r = target.request;
  r.openedByLink = true;

  if (isDocumentType(linkformtype)) {
    // A list of mixed documents names the form of each row in a field of its own; so may the
    // form type and the code. A text no dataset has is the value itself.
    const auto formid = wholeNumber(linkFieldOrLiteral(linkformid, origin.header, origin.detail));
    const auto formtype = wholeNumber(
        linkFieldOrLiteral(QString::number(linkformtype), origin.header, origin.detail));
    if (!formid || !formtype) return std::nullopt;
    target.formid = *formid;
    target.formtype = *formtype;
    r.doccode = linkFieldOrLiteral(origfields, origin.header, origin.detail);
    return target;
  }

  const auto formid = wholeNumber(linkformid);
  if (!formid) return std::nullopt;
  target.formid = *formid;
  target.formtype = linkformtype;
  r.linkmode = integerColumn(linkRow, "linkmode");
  if (linkformtype == 24) return target;

  const int origformtype = integerColumn(linkRow, "origformtype");
  const QString selfDatafields = column(linkRow, "self_datafields");
  r.fklist = column(linkRow, "link_datafields");
  r.seeklist = selfDatafields;
  r.linkFields = StrSplit(column(linkRow, "linkfields"));
  r.linkValues = linkValues(ctx, origfields, origformtype, origin.formid, origin.header,
                            origin.detail);

  if (linkformtype == 22) {
    r.refreshOrigin = integerColumn(linkRow, "refresh_origform") == 1;
    r.linkSource.formtype = origformtype;
    r.linkSource.header = origin.header;
    r.linkSource.detail = origin.detail;
    r.linkSource.headerData = origin.headerData;
    r.linkSource.detailData = origin.detailData;
    r.linkSource.thirdData = origin.thirdData;
    return target;
  }

  // Types 1, 10 and 18: the return switch. A target may copy fields back only into a window
  // that can be edited, and only when the link names the fields that receive them.
  r.returnMode = !selfDatafields.isEmpty() && origin.editable;
  r.callerdataset = origin.returnSource == 2 ? origin.detail : origin.header;
  r.callerLevel = origin.returnSource == 2 ? 1 : 0;
  r.callergrid = origin.grid;
  return target;
}

bool linkClick(EngineContext& ctx, RecordSet& linkRow, const LinkOrigin& origin) {
  FormOpener* opener = ctx.formOpener();
  if (opener == nullptr) return false;
  const std::optional<LinkTarget> target = linkTarget(ctx, linkRow, origin);
  if (!target) return false;
  return opener->openForm(target->formid, target->formtype, target->request);
}

}  // namespace quorin
