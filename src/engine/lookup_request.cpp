/*
 * Prepares a field look-up and copies the picked rows back. prepareLookup reads the field's gfield
 * row, and premiseText and expandedFilter fill the request from the calling row's values.
 * CallerDatasets decides which datasets are searched, in which order, and which one receives the
 * values. returnSingleRow and returnSelectedRows then copy the source's fK fields into the
 * caller's seekgroupid fields, position by position.
 */
#include "engine/lookup_request.h"

#include "engine/gfield_rows.h"
#include "engine/placeholders.h"
#include "engine/str_split.h"
#include "engine/user_port.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

// The master is always first, even when null. Structure 2 adds the detail, and structure 3 adds
// the detail and then the third dataset.
std::vector<RecordSet*> CallerDatasets::inOrder() const {
  std::vector<RecordSet*> out{master};
  if (structure >= 2) out.push_back(detail);
  if (structure >= 3) out.push_back(third);
  return out;
}

// Structure 1 gives the master at any level. Otherwise level 0 gives the master, level 1 the
// detail, and any other level the third dataset.
RecordSet* CallerDatasets::target() const {
  if (structure == 1) return master;
  return level == 0 ? master : level == 1 ? detail : third;
}

namespace {
// A dataset with no current row gives empty text instead of reading the field.
QString currentText(RecordSet* rs, const Field& f) {
  return rs->isEmpty() ? QString() : f.asString();
}

// Any structure other than 1 or 2 gets the three-table message.
QString conditionMessage(int structure) {
  if (structure == 1) return QStringLiteral("单表结构自定义条件设置错误");
  if (structure == 2) return QStringLiteral("主从结构自定义条件设置错误");
  return QStringLiteral("三表结构自定义条件设置错误");
}
}  // namespace

QString premiseText(const QString& spremissfield, const CallerDatasets& caller) {
  QStringList values;
  const std::vector<RecordSet*> sources = caller.inOrder();
  for (const QString& name : StrSplit(spremissfield)) {
    QString value = name;
    // The first dataset in inOrder that has the name wins and null entries are skipped, so a
    // master field hides a detail field of the same name.
    for (RecordSet* rs : sources) {
      if (!rs) continue;
      if (Field f = rs->findField(name)) {
        value = currentText(rs, f);
        break;
      }
    }
    values << value;
  }
  return values.join(u';');
}

std::optional<QString> expandedFilter(const QString& efilter, const CallerDatasets& caller,
                                      UserPort& port) {
  const Expansion e = expandPlaceholders(efilter, caller.inOrder());
  if (e.ok()) return e.text;
  port.message(e.status == Expansion::Status::NotANumber ? notANumberMessage(e)
                                                         : conditionMessage(caller.structure));
  return std::nullopt;
}

std::optional<LookupPlan> prepareLookup(const CallerDatasets& caller, RecordSet& gfield,
                                        const QString& fieldid, bool editable, bool frombutton,
                                        void* callergrid, UserPort& port) {
  LookupPlan plan;
  plan.fieldid = fieldid;
  plan.target = caller.target();
  QString fK, seek, spremiss, dpremiss, efilter;
  {
    GfieldRows rows(gfield);
    // The third level's fields are rows of the detail form with headflag 0.
    const int headflag = caller.structure == 1 ? 0 : caller.level == 1 ? 1 : 0;
    const int row = rows.find(fieldid, headflag);
    if (row < 0) {
      port.message(QStringLiteral("窗体调用时候，查找不到字段"));
      return std::nullopt;
    }
    auto text = [&](const char* name) { return rows.text(row, rows.column(QLatin1String(name))); };
    auto integer = [&](const char* name) {
      return int(rows.integer(row, rows.column(QLatin1String(name))));
    };
    // Master fields are read by ControlType, while fields in a grid are read by GridControlType.
    plan.controlKind = caller.level == 0 ? integer("ControlType") : integer("GridControlType");
    plan.formid = integer("ft");
    plan.templateType = integer("FTFormType") == 0 ? 1 : integer("FTFormType");
    // Column names ignore case, so FTFormType and ftformtype are one column: 0 opens the
    // single-table template but is handed to the window as it stands.
    plan.formtype = integer("ftformtype");
    fK = text("fK");
    seek = text("seekgroupid");
    spremiss = text("spremissfield");
    dpremiss = text("dpremissfield");
    efilter = text("efilter");
  }
  // typedtext stays empty unless the target is open and has a row.
  if (plan.target && plan.target->active() && !plan.target->isEmpty()) {
    if (Field f = plan.target->findField(fieldid)) plan.typedtext = f.asString();
  }

  FormRequest& r = plan.request;
  r.returnMode = editable;
  r.fklist = fK;
  r.seeklist = seek;
  r.premissvalues = premiseText(spremiss, caller);
  r.premissfields = dpremiss;
  const std::optional<QString> filter = expandedFilter(efilter, caller, port);
  // The message has already been shown by expandedFilter, so the plan is simply dropped.
  if (!filter) return std::nullopt;
  // Template types 10, 20 and 30 get no filter. Types 20 and 30 also get no typed text, caller
  // field or frombutton, so type 10 still receives the typed text.
  const bool takesFilter = plan.templateType != 10 && plan.templateType != 20 &&
                           plan.templateType != 30;
  const bool takesTyped = plan.templateType != 20 && plan.templateType != 30;
  if (takesFilter) r.efiltertext = *filter;
  if (takesTyped) {
    r.typedtext = plan.typedtext;
    r.callerfield = fieldid;
    r.frombutton = frombutton;
  }
  r.callerdataset = plan.target;
  r.callergfield = &gfield;
  r.callergrid = callergrid;
  r.callerLevel = caller.level;
  return plan;
}

void returnSingleRow(RecordSet& source, RecordSet& caller, const QString& fK,
                     const QString& seekgroupid) {
  const QStringList sources = StrSplit(fK);
  const QStringList targets = StrSplit(seekgroupid);
  // Only positions present in both lists are copied: three fK names and two seekgroupid names copy
  // two fields.
  const qsizetype n = qMin(sources.size(), targets.size());
  for (qsizetype i = 0; i < n; ++i) {
    Field from = source.fieldByName(sources[i]);
    Field to = caller.fieldByName(targets[i]);
    // The caller goes into edit mode before the first value is set.
    if (!caller.isEditing()) caller.edit();
    if (to.isFloat()) to.setValue(from.asFloat());
    else to.setValue(from.asString());
  }
}

void returnSelectedRows(RecordSet& source, RecordSet& caller, const QString& fK,
                        const QString& seekgroupid, const std::vector<int>& bookmarks) {
  const QStringList sources = StrSplit(fK);
  const QStringList targets = StrSplit(seekgroupid);
  const qsizetype n = qMin(sources.size(), targets.size());
  bool first = true;
  for (int bookmark : bookmarks) {
    // An invalid bookmark is skipped without using the current caller row, so the first valid
    // bookmark still fills it.
    if (!source.bookmarkValid(bookmark)) continue;
    source.gotoBookmark(bookmark);
    // Each row after the first gets a newly appended caller row.
    if (!first) caller.append();
    first = false;
    if (!caller.isEditing()) caller.edit();
    for (qsizetype i = 0; i < n; ++i)
      caller.fieldByName(targets[i]).setValue(source.fieldByName(sources[i]).asString());
  }
}

}  // namespace quorin
