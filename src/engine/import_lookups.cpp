/*
 * Checks imported values of look-up fields against the look-up form's table and copies the
 * matching row's fields back. The constructor keeps one Lookup per gfield row that meets all of
 * these conditions: control kind 3, the given headflag, a fieldid listed in its seekgroupid with a
 * matching fK entry, a field the target has, and an ft naming a gform with a table. apply queries
 * that table once per distinct key. It keeps the first row's fK columns in the Lookup's own found
 * dataset and hands that row to returnSingleRow. The target's current row is both read and
 * written, so apply must run while the target is on the row being imported.
 */
#include "engine/import_lookups.h"

#include "engine/engine_context.h"
#include "engine/gfield_rows.h"
#include "engine/lookup_request.h"
#include "engine/str_split.h"
#include "platform/db/datasets/record_set.h"

namespace quorin {

struct ImportLookups::Lookup {
  QString fieldid;
  QString sourceField;  // the look-up table's column the value must equal
  QString table;
  QString formname;
  QString fK, seekgroupid, spremissfield, efilter;
  QStringList dpremiss;
  RecordSet probe;  // the last statement's rows
  RecordSet found;  // one row per value found, copied back from
  // A miss is cached as -1 too, so a missing code is queried only once.
  QHash<QString, int> answers;  // key -> bookmark in found, -1 when no row
};

ImportLookups::ImportLookups(EngineContext& ctx, RecordSet& gfield, RecordSet& target, int headflag)
    : ctx_(ctx), target_(target) {
  GfieldRows rows(gfield);
  auto col = [&](const char* name) { return rows.column(QLatin1String(name)); };
  const int fieldCol = col("fieldid"), kindCol = col("GridControlType"), headCol = col("headflag");
  const int ftCol = col("ft"), fkCol = col("fK"), seekCol = col("seekgroupid");
  const int spremCol = col("spremissfield"), dpremCol = col("dpremissfield"), efilterCol = col("efilter");
  for (int r = 0, n = rows.count(); r < n; ++r) {
    if (rows.integer(r, kindCol) != 3 || rows.integer(r, headCol) != headflag) continue;
    const QString fieldid = rows.text(r, fieldCol);
    // seekgroupid and fK are parallel lists: the fieldid's position in seekgroupid picks the
    // look-up column in fK that its value must equal.
    const QStringList seek = StrSplit(rows.text(r, seekCol));
    const QStringList fk = StrSplit(rows.text(r, fkCol));
    const qsizetype at = indexOfName(seek, fieldid);
    if (at < 0 || at >= fk.size() || target.fieldIndex(fieldid) < 0) continue;  // nothing to check against
    bool isNumber = false;
    const int ft = rows.text(r, ftCol).trimmed().toInt(&isNumber);
    // A non-numeric ft cannot name a form, so the field is not treated as a look-up at all.
    if (!isNumber) continue;
    RecordSet form;
    ctx.connection().openInto(QStringLiteral("select hdtable, formname from gform where formid=:formid"),
                              Params{{QStringLiteral("formid"), ft}}, form);
    // The gform row gives the table (hdtable) and the form name used in messages; a form without a
    // table is skipped.
    if (form.isEmpty() || form.text(0, 0).trimmed().isEmpty()) continue;
    auto l = std::make_unique<Lookup>();
    l->fieldid = fieldid;
    l->sourceField = fk[at].trimmed();
    l->table = form.text(0, 0).trimmed();
    l->formname = form.text(0, 1);
    l->fK = rows.text(r, fkCol);
    l->seekgroupid = rows.text(r, seekCol);
    l->spremissfield = rows.text(r, spremCol);
    l->dpremiss = StrSplit(rows.text(r, dpremCol));
    l->efilter = rows.text(r, efilterCol).trimmed();
    // byField_ holds raw pointers into lookups_, which owns each Lookup for the lifetime of this
    // object.
    byField_.insert(fieldid.toLower(), l.get());
    lookups_.push_back(std::move(l));
  }
}

ImportLookups::~ImportLookups() = default;

bool ImportLookups::isLookup(const QString& fieldid) const { return byField_.contains(fieldid.toLower()); }

QString ImportLookups::apply(const QString& fieldid) {
  Lookup* l = byField_.value(fieldid.toLower());
  if (l == nullptr) return QString();
  const QString value = target_.fieldByName(fieldid).asString();
  // A blank value is not checked and copies nothing back.
  if (value.trimmed().isEmpty()) return QString();

  // The premise and filter texts are expanded against the target's current row, passed as the
  // master dataset.
  CallerDatasets caller;
  caller.master = &target_;
  const QStringList premise = StrSplit3(premiseText(l->spremissfield, caller));
  std::optional<QString> filter = QString();
  if (!l->efilter.isEmpty()) filter = expandedFilter(l->efilter, caller, ctx_.port());
  // A filter that cannot be expanded is reported as a setup error, not as a missing value.
  if (!filter) return QStringLiteral("查找条件设置错误");
  // The \x1 separators keep the parts apart: value "ab" with premise "c" and value "a" with
  // premise "bc" give different keys.
  const QString key = value + u'\x1' + premise.join(u'\x1') + u'\x1' + *filter;

  auto it = l->answers.constFind(key);
  if (it == l->answers.constEnd()) {
    // Configured names and conditions; the typed value and the premise values are bound.
    QString sql = QStringLiteral("select * from ") + l->table + QStringLiteral(" where ") + l->sourceField +
                  QStringLiteral("=:v");
    Params params{{QStringLiteral("v"), value}};
    for (qsizetype i = 0; i < l->dpremiss.size(); ++i) {
      const QString name = QStringLiteral("p%1").arg(i);
      sql += QStringLiteral(" and ") + l->dpremiss[i] + QStringLiteral("=:") + name;
      // premise.value(i) gives empty text when the premise has fewer items than dpremiss.
      params.insert(name, premise.value(i));
    }
    if (!filter->isEmpty()) sql += QStringLiteral(" and (") + *filter + u')';
    ctx_.connection().openInto(sql, params, l->probe);
    int bookmark = -1;
    // Only the first probe row is used; any further matches are ignored.
    if (!l->probe.isEmpty()) {
      const QStringList sources = StrSplit(l->fK);
      // found gets its columns on first use, each typed like the probe column of the same name, or
      // as Text when the probe lacks that column.
      if (l->found.fieldCount() == 0) {
        for (const QString& s : sources) {
          const int i = l->probe.fieldIndex(s.trimmed());
          l->found.addField(s.trimmed(), i < 0 ? FieldType::Text : l->probe.fieldDef(i).type);
        }
        l->found.createDataSet();
      }
      l->found.append();
      // Values are copied by their position in fK; a source column the probe lacks stays unset in
      // the new row.
      for (int i = 0; i < sources.size() && i < l->found.fieldCount(); ++i) {
        const int from = l->probe.fieldIndex(sources[i].trimmed());
        if (from >= 0) l->found.setCellValue(i, l->probe.value(0, from));
      }
      l->found.post();
      bookmark = l->found.bookmark();
    }
    it = l->answers.insert(key, bookmark);
  }
  if (it.value() < 0) return u'“' + value + QStringLiteral("”在%1中不存在").arg(l->formname);
  // Moving found to the cached row lets returnSingleRow copy it as if it had just been picked.
  l->found.gotoBookmark(it.value());
  returnSingleRow(l->found, target_, l->fK, l->seekgroupid);
  return QString();
}

}  // namespace quorin
