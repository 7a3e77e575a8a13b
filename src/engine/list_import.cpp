#include "engine/list_import.h"

#include "engine/counters.h"
#include "engine/engine_context.h"
#include "engine/field_rules.h"
#include "engine/formulas.h"
#include "engine/gfield_rows.h"
#include "engine/import_cell_value.h"
#include "engine/import_lookups.h"
#include "engine/initial_values.h"
#include "engine/str_split.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/db_error.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

namespace quorin {

namespace {

constexpr int kProgressStep = 256;  // rows between two progress reports

QString emptyTableSql(const QString& table) {
  return QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0");
}

bool rowIsEmpty(const SheetTable& sheet, int row) {
  for (const SheetCell& c : sheet.rows[size_t(row)])
    if (!c.isEmpty()) return false;
  return true;
}

}  // namespace

ListImport::ListImport(EngineContext& ctx, int formid)
    : ctx_(ctx), ownGfield_(std::make_unique<RecordSet>()), gfield_(ownGfield_.get()) {
  Connection& cn = ctx.connection();
  RecordSet form;
  cn.openInto(QStringLiteral("select hdtable, formname from gform where formid=:formid"),
              Params{{QStringLiteral("formid"), formid}}, form);
  if (form.isEmpty() || form.text(0, 0).trimmed().isEmpty())
    throw DbError(QStringLiteral("表单%1没有可以导入的表").arg(formid));
  table_ = form.text(0, 0).trimmed();
  formname_ = form.text(0, 1);

  cn.openInto(QStringLiteral("select * from gfield where headflag=0 and formid=:formid order by statisid"),
              Params{{QStringLiteral("formid"), formid}}, *gfield_);
  RecordSet columns;
  cn.openInto(emptyTableSql(table_), {}, columns);
  readFields(columns);
}

ListImport::ListImport(EngineContext& ctx, RecordSet& gfield, int headflag, RecordSet& rows, const QString& name)
    : ctx_(ctx), formname_(name), gfield_(&gfield), headflag_(headflag), dataset_(&rows) {
  readFields(rows);
}

void ListImport::readFields(RecordSet& columns) {
  QSet<QString> named;
  {
    GfieldRows rows(*gfield_);
    const int fieldCol = rows.column(QStringLiteral("fieldid")), nameCol = rows.column(QStringLiteral("fieldname"));
    const int headCol = rows.column(QStringLiteral("headflag"));
    for (int r = 0; r < rows.count(); ++r) {
      const QString fieldid = rows.text(r, fieldCol);
      if (rows.integer(r, headCol) != headflag_) continue;
      if (columns.fieldIndex(fieldid) < 0 || named.contains(fieldid.toLower())) continue;
      named.insert(fieldid.toLower());
      fields_.push_back({fieldid, rows.text(r, nameCol).isEmpty() ? fieldid : rows.text(r, nameCol)});
    }
  }
  for (const QString& name : columns.fieldNames())
    if (!named.contains(name.toLower())) fields_.push_back({name, name});
}

ListImport::~ListImport() = default;

// One import: the rows built in an in-memory copy of the table, written by its apply inside
// the import's own transaction.
class ListImport::Run {
 public:
  Run(ListImport& owner, const SheetTable& sheet, const ImportPlan& plan, const ImportOptions& options)
      : o_(owner), sheet_(sheet), plan_(plan), options_(options), copy_(owner.ctx_.connection()),
        rows_(owner.dataset_ ? *owner.dataset_ : copy_), toTable_(owner.dataset_ == nullptr) {}

  ImportResult go() {
    Connection& cn = o_.ctx_.connection();
    // Into a window's copy the transaction holds only what its new-row hooks draw (row ids):
    // they go back with the rows when the import does not keep them.
    cn.beginTrans();
    try {
      // The accepted rows are written even when others failed, so that what the database
      // refuses (a code that exists, a check of its own) is listed with the rest; the
      // transaction then decides whether anything stays.
      bool keep = false;
      if (build() && result_.accepted > 0) {
        if (toTable_) write();
        else result_.written = result_.accepted;
        keep = result_.written > 0 && (result_.errors.empty() || options_.acceptedOnly);
      }
      if (!keep) {
        if (!toTable_) dropAppended();
        result_.written = 0;
      }
      if (keep) cn.commitTrans();
      else cn.rollbackTrans();
    } catch (...) {
      if (!toTable_) dropAppended();
      cn.rollbackTrans();
      throw;
    }
    std::stable_sort(result_.errors.begin(), result_.errors.end(),
                     [](const ImportError& a, const ImportError& b) { return a.row < b.row; });
    return result_;
  }

 private:
  struct Target {
    int field = -1;            // in rows_
    int sheetColumn = -1;
    QString title;
    QString fieldid;
    ImportTarget kind;
    bool readOnly = false;
  };

  void prepare() {
    if (toTable_) {
      copy_.setSql(emptyTableSql(o_.table_));
      copy_.setUpdateTable(o_.table_);
      copy_.open();
      copy_.applyDefaultKeyRule();
    }

    GfieldRows g(*o_.gfield_);
    const int kindCol = g.column(QStringLiteral("GridControlType"));
    const int readOnlyCol = g.column(QStringLiteral("readonly"));
    const int calcCol = g.column(QStringLiteral("calcuField")), sumCol = g.column(QStringLiteral("sumfield"));
    const int keyCol = g.column(QStringLiteral("keyinput"));
    const int fieldCol = g.column(QStringLiteral("fieldid")), nameCol = g.column(QStringLiteral("fieldname"));
    const int typeCol = g.column(QStringLiteral("data_type"));
    for (const ImportColumn& c : plan_.columns) {
      if (c.fieldid.isEmpty()) continue;
      Target t;
      t.field = rows_.fieldIndex(c.fieldid);
      if (t.field < 0) continue;
      t.sheetColumn = c.sheetColumn;
      t.title = c.title;
      t.fieldid = rows_.fieldDef(t.field).name;
      t.kind.type = rows_.fieldDef(t.field).type;
      t.kind.size = rows_.fieldDef(t.field).size;
      const int row = g.find(t.fieldid, o_.headflag_);
      if (row >= 0) {
        t.kind.checkBox = g.integer(row, kindCol) == 6;
        t.readOnly = g.flag(row, readOnlyCol);
        if (t.kind.type == FieldType::Unknown)
          t.kind.type = fieldTypeFromDecl(g.text(row, typeCol).toStdString());
      }
      if (t.kind.type == FieldType::Unknown) t.kind.type = FieldType::Text;
      targets_.push_back(t);
      titleOf_.insert(t.fieldid.toLower(), t.title);
    }
    // Read-only columns go in first: the rules that fill such fields (look-ups, formulas)
    // then work over them as they would over a typed row.
    std::stable_partition(targets_.begin(), targets_.end(), [](const Target& t) { return t.readOnly; });
    const int headCol = g.column(QStringLiteral("headflag"));
    for (int r = 0; r < g.count(); ++r) {
      const QString fieldid = g.text(r, fieldCol);
      if (rows_.fieldIndex(fieldid) < 0 || g.integer(r, headCol) != o_.headflag_) continue;
      if (g.flag(r, calcCol) || g.flag(r, sumCol)) watched_.insert(fieldid.toLower());
      if (g.flag(r, keyCol)) required_.push_back({fieldid, g.text(r, nameCol)});
    }
    // A window's copy gives its new rows their ids, initial values and formulas itself.
    if (!toTable_) return;
    rowidField_ = rows_.fieldIndex(QStringLiteral("rowid"));
    for (const Target& t : targets_)
      if (t.field == rowidField_) rowidMapped_ = true;

    // A watched field that is set runs the formulas that depend on it, as typing does; the
    // initial values go in quietly, as in a new row of the grid.
    QObject::connect(&rows_, &RecordSet::fieldChanged, &rows_, [this](const QString& fieldid) {
      if (!quiet_) formulasAfter(fieldid);
    });
  }

  void formulasAfter(const QString& fieldid) {
    if (!watched_.contains(fieldid.toLower())) return;
    if (!calctotal(o_.ctx_, fieldid, rows_.fieldByName(fieldid).asString(), &rows_, nullptr, nullptr, *o_.gfield_, 0))
      formulaFailed_ = true;
  }

  void fail(int row, const QString& column, const QString& reason) { rowErrors_.push_back({row, column, reason}); }

  // One sheet row into a new row of the copy, or its errors when it is refused.
  void buildRow(int sheetRow, ImportLookups& lookups) {
    rowErrors_.clear();
    const int rowNumber = sheetRow + 1;
    quiet_ = true;
    rows_.append();
    if (toTable_) applyInitialRow();
    quiet_ = false;

    // Columns go in as typed from left to right: a look-up picks its row as soon as its
    // field is in, so what it copies overwrites the columns before and yields to those after.
    for (const Target& t : targets_) {
      const ImportValue v = importValue(sheet_.cell(sheetRow, t.sheetColumn), t.kind);
      if (!v.ok()) {
        fail(rowNumber, t.title, v.reason);
        continue;
      }
      if (!v.value.isValid()) continue;  // an empty cell keeps the initial value
      // A value the field already holds (its initial value) changes nothing, as in the grid.
      Field field = rows_.field(t.field);
      const QString before = field.asString();
      quiet_ = true;
      field.setValue(v.value);
      quiet_ = false;
      if (toTable_ && field.asString() != before) formulasAfter(t.fieldid);
      if (!lookups.isLookup(t.fieldid)) continue;
      const QString reason = lookups.apply(t.fieldid);
      if (!reason.isEmpty()) fail(rowNumber, t.title, reason);
    }
    for (const auto& [fieldid, caption] : required_) {
      if (!rows_.fieldByName(fieldid).asString().trimmed().isEmpty()) continue;
      const QString title = titleOf_.value(fieldid.toLower());
      const bool refusedAlready = std::any_of(rowErrors_.begin(), rowErrors_.end(), [&](const ImportError& e) {
        return !title.isEmpty() && e.column == title;
      });
      if (refusedAlready) continue;  // its value was refused: that is the reason given
      fail(rowNumber, titleOf_.value(fieldid.toLower(), caption), requiredFieldText(caption));
    }
    if (!rowErrors_.empty()) {
      rows_.cancel();
      result_.errors.insert(result_.errors.end(), rowErrors_.begin(), rowErrors_.end());
      return;
    }
    // The row id is drawn once the row is accepted, so refused rows use up no numbers.
    if (rowidField_ >= 0 && (!rowidMapped_ || rows_.field(rowidField_).asString().isEmpty()))
      rows_.field(rowidField_).setValue(getrowid(o_.ctx_));
    rows_.post();
    sheetRowOf_.insert(rows_.bookmark(), rowNumber);
    appended_.push_back(rows_.bookmark());
    ++result_.accepted;
  }

  // The initial values are the same for every row of one import (the clock is read once, at
  // the first row): they are worked out for the first row and copied into the others.
  void applyInitialRow() {
    if (initialRow_) {
      for (const auto& [field, value] : *initialRow_) rows_.field(field).setValue(value);
      return;
    }
    applyInitialValues(rows_, *o_.gfield_, 0, InitialValueRules::listRow(), o_.ctx_);
    initialRow_.emplace();
    for (int i = 0; i < rows_.fieldCount(); ++i)
      if (!rows_.field(i).isNull()) initialRow_->emplace_back(i, rows_.field(i).rawValue());
  }

  // False when nothing is to be kept whatever the rows: cancelled, a formula set up wrongly.
  bool build() {
    prepare();
    ImportLookups lookups(o_.ctx_, *o_.gfield_, rows_, o_.headflag_);
    const int last = int(sheet_.rows.size());
    const int total = qMax(0, last - plan_.titleRows);
    for (int r = plan_.titleRows; r < last; ++r) {
      if (options_.progress && (r - plan_.titleRows) % kProgressStep == 0 &&
          !options_.progress->proceed(r - plan_.titleRows, total)) {
        result_.cancelled = true;
        return false;
      }
      if (rowIsEmpty(sheet_, r)) continue;
      ++result_.rows;
      buildRow(r, lookups);
      if (formulaFailed_) {
        result_.errors.push_back({r + 1, QString(), QStringLiteral("公式设置错误")});
        return false;
      }
    }
    if (options_.progress && !options_.progress->proceed(total, total)) {
      result_.cancelled = true;
      return false;
    }
    return true;
  }

  // The rows this import appended to the window's copy go again.
  void dropAppended() {
    for (auto it = appended_.rbegin(); it != appended_.rend(); ++it) {
      if (!rows_.bookmarkValid(*it)) continue;
      rows_.gotoBookmark(*it);
      rows_.deleteRecord();
    }
    appended_.clear();
    result_.written = 0;
  }

  void write() {
    const ClientDataset::ApplyResult applied = copy_.applyUpdates();
    for (const ClientDataset::RefusedChange& refused : applied.refused)
      result_.errors.push_back({sheetRowOf_.value(refused.bookmark), QString(), refused.reason});
    result_.accepted -= applied.errorCount();
    result_.written = applied.applied;
  }

  ListImport& o_;
  const SheetTable& sheet_;
  const ImportPlan& plan_;
  const ImportOptions& options_;
  ClientDataset copy_;  // the table's rows to write, when the import goes into the table
  RecordSet& rows_;
  bool toTable_;
  std::vector<int> appended_;  // bookmarks of the rows added
  std::vector<Target> targets_;
  QHash<QString, QString> titleOf_;  // lower-case fieldid -> the sheet column's title
  QSet<QString> watched_;
  std::vector<std::pair<QString, QString>> required_;  // fieldid, caption
  int rowidField_ = -1;
  bool rowidMapped_ = false;
  QHash<int, int> sheetRowOf_;     // bookmark -> sheet row
  std::vector<ImportError> rowErrors_;
  std::optional<std::vector<std::pair<int, QVariant>>> initialRow_;
  bool quiet_ = false;
  bool formulaFailed_ = false;
  ImportResult result_;
};

ImportResult ListImport::run(const SheetTable& sheet, const ImportPlan& plan, const ImportOptions& options) {
  if (plan.mappedCount() == 0) {
    ImportResult none;
    none.errors.push_back({0, QString(), QStringLiteral("表格中没有与%1的字段对应的列").arg(formname_)});
    return none;
  }
  Run run(*this, sheet, plan, options);
  return run.go();
}

QString importErrorLine(const ImportError& error) {
  return QString::number(error.row) + u'\t' + error.column + u'\t' + error.reason;
}

}  // namespace quorin
