// The demo business as `quorin-tool init FILE --demo` creates it. A form only works when its
// configuration rows agree with each other and with the tables: the menu names defined forms,
// look-ups name existing forms and columns, pick lists exist, formulas name fields that are
// watched, links and saved queries produce statements the database accepts, and the data
// agrees with the look-ups and formulas that maintain it. Also the tool's init and sql
// commands as the demo is checked through them.
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/datasets/record_set.h"
#include "support/tool_run.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quorin {
namespace {

using test::runTool;
using test::ToolRun;
using test::toolPath;

// ";"-separated names, the empty last piece of a trailing ";" dropped.
QStringList names(const QString& list) {
  // Splitting on every ";" and then dropping at most one empty last piece: "a;b;" gives a, b;
  // "a;;" gives a and an empty name; an empty string gives an empty list, so callers see no names
  // rather than one blank name.
  QStringList out = list.split(u';');
  if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

// Names written between pairs of "&" in a formula or filter; false when an "&" is unpaired.
bool placeholders(const QString& text, QStringList& out) {
  // Names sit at the odd positions of the split: "&x&*&y&" splits into "", x, "*", y, "" (five
  // pieces, odd), giving x and y. An even piece count means an unpaired "&", as "a&b" gives two
  // pieces; then nothing is appended. Text without "&" is one piece: true with no names. Names are
  // appended to out, which is not cleared.
  const QStringList parts = text.split(u'&');
  if (parts.size() % 2 == 0) return false;
  for (int i = 1; i < parts.size(); i += 2) out << parts[i];
  return true;
}

// The result of placeholders is ignored, so an unpaired "&" leaves found empty and the text
// unchanged. Each "&name&" is replaced by what by returns for that name: with "&x&*&y&" and by
// giving "2", the text becomes "2*2". A name used twice is replaced in full on its first pass; the
// second pass finds nothing left.
QString replacePlaceholders(QString text, const std::function<QString(const QString&)>& by) {
  QStringList found;
  placeholders(text, found);
  for (const QString& name : found) text.replace(u'&' + name + u'&', by(name));
  return text;
}

// Converts to a std::string, UTF-8 encoded, so Chinese names and database messages can be streamed
// into gtest failure messages and traces.
std::string s(const QString& text) { return text.toStdString(); }

// One demo database for the whole suite: the checks only read it.
class DemoDatabase : public ::testing::Test {
 protected:
  // Runs once before the suite's first test. The directory is kept on the heap so the database
  // outlives each test. The init result is only stored here; SetUp asserts on it, so a failed init
  // is reported by every test rather than hidden.
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    path_ = dir_->filePath(QStringLiteral("demo.db"));
    init_ = runTool({QStringLiteral("init"), path_, QStringLiteral("--demo")});
  }
  // Deleting the temporary directory removes it together with the demo database and any copy a
  // test made inside it, such as the one for the new-line test.
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  // The tool check comes first so a missing binary is reported as such and not as a puzzling init
  // exit code. An ASSERT failing here ends the test before it touches conn.
  void SetUp() override {
    ASSERT_TRUE(QFile::exists(toolPath())) << "build quorin-tool first: " << s(toolPath());
    ASSERT_EQ(init_.exitCode, 0) << s(init_.err);
    conn.open(path_, Connection::OpenMode::ReadOnly);
  }

  // The record set is heap-allocated and returned whole; the statement gets no bound parameters,
  // so every value is written into the SQL text.
  std::unique_ptr<RecordSet> rows(const QString& sql) {
    auto rs = std::make_unique<RecordSet>();
    conn.openInto(sql, {}, *rs);
    return rs;
  }
  // Looks the field up by name on every call; the row index must lie within the record set's rows.
  QString text(RecordSet& rs, int row, const char* field) {
    return rs.text(row, rs.fieldIndex(QString::fromLatin1(field)));
  }
  // Reads the first value of a statement as a 64-bit integer; besides counts, it is used for
  // maxima and for counter values stored in _sysParameters.
  int64_t count(const QString& sql) { return conn.scalar(sql).toLongLong(); }

  // Lower-case column names of a table, as a statement over it reports them.
  QSet<QString> columnsOf(const QString& table) {
    // "where 1=2" returns no rows but still reports the columns, so even a large table is read
    // cheaply. Names are lower-cased; callers lower-case the name they look for to match
    // case-insensitively.
    RecordSet rs;
    conn.openInto(QStringLiteral("select * from %1 where 1=2").arg(table), {}, rs);
    QSet<QString> out;
    for (const QString& n : rs.fieldNames()) out.insert(n.toLower());
    return out;
  }
  // Callers treat an empty result as a form that has no gform row or no head table.
  QString tableOf(int formid) {
    return conn.scalar(QStringLiteral("select hdtable from gform where formid=%1").arg(formid)).toString();
  }
  // Forms the demo defines, with their head table.
  QList<QPair<int, QString>> demoForms() {
    // Parameter and function forms (types 22 and 18) are left out: their head fields are
    // parameters, not columns of a table.
    auto rs = rows(QStringLiteral("select formid, hdtable from gform where formid not in "
                                  "(select formid from _sysmenu where formtype in (18, 22)) order by formid"));
    // Each pair is the form id as an integer and the name of its head table, in form id order.
    QList<QPair<int, QString>> out;
    for (int r = 0; r < rs->recordCount(); ++r) out.append({text(*rs, r, "formid").toInt(), text(*rs, r, "hdtable")});
    return out;
  }
  // The statement must run; returns its row count, -1 with the database's text on failure.
  int runs(const QString& sql, QString* error = nullptr) {
    // Failures are turned into -1 instead of an exception so a test can report the failing
    // statement and the database's text and go on with the next case.
    try {
      RecordSet rs;
      conn.openInto(sql, {}, rs);
      return rs.recordCount();
    } catch (const DbError& e) {
      if (error) *error = e.text();
      return -1;
    }
  }

  // Shared by all tests of the suite: the directory, the database path and the result of the one
  // init run. conn, by contrast, is opened anew for each test.
  static inline QTemporaryDir* dir_ = nullptr;
  static inline QString path_;
  static inline ToolRun init_;
  Connection conn;
};

// ---------------------------------------------------------------------------------------
// The tool's init and sql commands
// ---------------------------------------------------------------------------------------

TEST(DemoTool, InitRefusesAnExistingFileUnlessForced) {
  // A plain TEST has no fixture SetUp, so it checks for the tool binary itself.
  ASSERT_TRUE(QFile::exists(toolPath())) << "build quorin-tool first: " << s(toolPath());
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("a.db"));
  // A fresh demo database plus a marker row: whether the marker survives tells whether a later
  // init rewrote the file.
  ASSERT_EQ(runTool({"init", file, "--demo"}).exitCode, 0);
  ASSERT_EQ(runTool({"sql", file, "insert into _sysdict (dictid, dictvalue) values ('zz', 'marker')"}).exitCode, 0);
  const QString marker = QStringLiteral("select count(*) as n from _sysdict where dictid='zz'");

  // The cases run in order against the same file, so each one starts from the state the one before
  // left. The first two are refused without --force. The third rebuilds the file without --demo
  // and drops the business tables. The fourth finds the marker already gone and brings the tables
  // back.
  const struct {
    QStringList extra;
    int exitCode;
    const char* markerCount;   // the earlier database survives a refusal
    const char* hasMaterials;  // --demo decides whether the business tables come along
  } cases[] = {
      {{"--demo"}, 1, "n\n1\n", "1"},
      {{}, 1, "n\n1\n", "1"},
      {{"--force"}, 0, "n\n0\n", "0"},
      {{"--demo", "--force"}, 0, "n\n0\n", "1"},
  };
  for (const auto& c : cases) {
    // The extra options are appended after the file name.
    const ToolRun r = runTool(QStringList{"init", file} + c.extra);
    EXPECT_EQ(r.exitCode, c.exitCode) << s(c.extra.join(u' '));
    if (c.exitCode != 0) {
      // On a refusal the exit code alone is not enough: stderr must carry some text.
      EXPECT_FALSE(r.err.trimmed().isEmpty()) << "a refusal says why";
    }
    // The sql command prints a header line and then one line per row; "n\n1\n" is the column name
    // n followed by a count of one.
    EXPECT_EQ(runTool({"sql", file, marker}).out, QString::fromLatin1(c.markerCount)) << s(c.extra.join(u' '));
    // The presence of imatgeneral in sqlite_master tells whether the business tables were created.
    const ToolRun tables = runTool({"sql", file, "select count(*) as n from sqlite_master where name='imatgeneral'"});
    EXPECT_EQ(tables.out, QStringLiteral("n\n%1\n").arg(QLatin1String(c.hasMaterials))) << s(c.extra.join(u' '));
  }
}

// Each case gives the exact stdout and a piece of text stderr must contain. An empty piece is
// contained in any text, so successful cases instead require stderr to be empty.
TEST_F(DemoDatabase, SqlPrintsHeaderAndTabSeparatedRowsOrTheDatabaseError) {
  const struct {
    const char* statement;
    int exitCode;
    const char* out;
    const char* errContains;
  } cases[] = {
      // NULL prints as empty text; the row order is the statement's
      {"select dictid, dictvalue, null as remark from _sysdict where dictid='7' order by dictvalue",
       0, "dictid\tdictvalue\tremark\n7\t女\t\n7\t男\t\n", ""},
      {"select stcode, stname from store where stcode in ('01','02') order by stcode", 0,
       "stcode\tstname\n01\t总仓\n02\t钢材堆场\n", ""},
      {"select matcode from imatgeneral where 1=2", 0, "matcode\n", ""},
      {"update store set phone=phone where 1=2", 0, "", ""},
      {"select * from nosuchtable", 1, "", "no such table: nosuchtable"},
      {"select nosuchcolumn from store", 1, "", "no such column: nosuchcolumn"},
  };
  // conn is not used again in this test; every statement below goes through the tool.
  conn.close();  // the tool opens the file itself
  for (const auto& c : cases) {
    // fromUtf8 keeps the Chinese text of the statements and of the expected output intact.
    const ToolRun r = runTool({"sql", path_, QString::fromUtf8(c.statement)});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.statement;
    EXPECT_EQ(r.out, QString::fromUtf8(c.out)) << c.statement;
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.errContains))) << c.statement << ": " << s(r.err);
    if (c.exitCode == 0) {
      EXPECT_TRUE(r.err.isEmpty()) << c.statement;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Menu and forms
// ---------------------------------------------------------------------------------------

TEST_F(DemoDatabase, MenuTreeHasItsFoldersAndEveryEntryFindsItsParent) {
  // Sorting by code length first lists every parent before its children, which the parent check
  // below relies on; within one length the entries follow menuid.
  auto menu = rows(QStringLiteral("select * from _sysmenu order by len(treecontrol),menuid,treecontrol,formid"));
  ASSERT_GT(menu->recordCount(), 0);
  QSet<QString> codes, activeMenuids;
  QStringList topFolders;
  for (int r = 0; r < menu->recordCount(); ++r) {
    const QString code = text(*menu, r, "treecontrol"), rowid = text(*menu, r, "rowid");
    const QString name = text(*menu, r, "menuname");
    SCOPED_TRACE(s(name));
    // A code is a chain of six-character row ids: "000003000012" is entry 000012 under the top
    // entry 000003, so right(6) is the entry's own rowid and left(size - 6) is its parent's code.
    ASSERT_TRUE(!code.isEmpty() && code.size() % 6 == 0) << s(code);
    EXPECT_EQ(code.right(6), rowid) << "a code ends with the entry's own row id";
    if (code.size() == 6) {
      EXPECT_EQ(rowid, code) << "a top-level entry's rowid equals its code";
      topFolders << name;
    } else {
      EXPECT_TRUE(codes.contains(code.left(code.size() - 6))) << "parent listed before " << s(code);
    }
    // Codes are gathered as rows are read, so a repeated code is caught at its second occurrence.
    EXPECT_FALSE(codes.contains(code)) << "two entries share " << s(code);
    codes.insert(code);
    // Only active entries must have distinct menuids, compared after lower-casing.
    if (text(*menu, r, "actived") == QLatin1String("1")) {
      const QString id = text(*menu, r, "menuid").toLower();
      EXPECT_FALSE(activeMenuids.contains(id)) << "the quick-run box would open only one of menu " << s(id);
      activeMenuids.insert(id);
    }
  }
  // The folders must appear in this order, which is the query's order for six-character codes,
  // that is menuid order.
  EXPECT_EQ(topFolders, (QStringList{"基础资料", "采购管理", "销售管理", "库存管理", "系统设置"}));
  // treeid hands out the row ids of new tree rows: it must be past the menu's
  EXPECT_GE(count("select nodeid from _sysParameters where nodename='treeid'"),
            count("select max(cast(rowid as integer)) from _sysmenu"));
}

// Entries that open a form: a positive formid and formtype, and either active or of form type 1.
TEST_F(DemoDatabase, EveryFormTheMenuOpensIsDefinedOnATableThatLists) {
  auto entries = rows(QStringLiteral(
      "select menuname, formid, formtype from _sysmenu where formid>0 and formtype>0 and (actived=1 or formtype=1)"));
  ASSERT_GT(entries->recordCount(), 0);
  for (int r = 0; r < entries->recordCount(); ++r) {
    const int formid = text(*entries, r, "formid").toInt();
    SCOPED_TRACE(s(text(*entries, r, "menuname")) + " form " + std::to_string(formid));
    // tableOf returns empty both when the form is missing and when it has no head table; either
    // fails here.
    const QString table = tableOf(formid);
    ASSERT_FALSE(table.isEmpty()) << "no gform row or no hdtable";
    EXPECT_GT(count(QStringLiteral("select count(*) from gfield where headflag=0 and formid=%1").arg(formid)), 0);
  }
  // The second pass covers every demo form, including those no menu entry opens, apart from the
  // parameter and function forms.
  for (const auto& [formid, table] : demoForms()) {
    SCOPED_TRACE("form " + std::to_string(formid) + " " + s(table));
    QString error;
    // Requiring more than zero rows means every demo head table must hold data, not merely exist.
    EXPECT_GT(runs(QStringLiteral("select * from %1 where 1=1 ").arg(table), &error), 0) << s(error);
    const QSet<QString> columns = columnsOf(table);
    auto fields = rows(QStringLiteral("select fieldid from gfield where headflag=0 and formid=%1").arg(formid));
    // Every list field of the form must be a column of its head table, compared in lower case.
    for (int r = 0; r < fields->recordCount(); ++r)
      EXPECT_TRUE(columns.contains(text(*fields, r, "fieldid").toLower())) << s(text(*fields, r, "fieldid"));
    const QString index = conn.scalar(QStringLiteral("select index1 from gform where formid=%1").arg(formid)).toString();
    // index1 is a ";"-separated list of columns; an empty value names none and passes.
    for (const QString& f : names(index)) EXPECT_TRUE(columns.contains(f.toLower())) << "index1 " << s(f);
    // Rows are written back by a key: the table's declared key fields, else its rowid.
    auto keys = rows(QStringLiteral("select keyfields from _systablekey where tablename='%1'").arg(table));
    // Exactly one _systablekey row means declared key fields, which must all be columns; with
    // none, or more than one, the table must have a rowid column instead.
    if (keys->recordCount() == 1) {
      for (const QString& f : names(text(*keys, 0, "keyfields"))) EXPECT_TRUE(columns.contains(f.toLower())) << s(f);
    } else {
      EXPECT_TRUE(columns.contains(QStringLiteral("rowid"))) << "without a key every column would be one";
    }
  }
}

// ---------------------------------------------------------------------------------------
// Field rules
// ---------------------------------------------------------------------------------------

TEST_F(DemoDatabase, LookupsNameExistingFormsColumnsAndAcceptedFilters) {
  // A field is treated as a look-up when either its grid control type or its control type is 3.
  auto lookups = rows(QStringLiteral(
      "select * from gfield where headflag=0 and (GridControlType=3 or ControlType=3) order by formid, statisid"));
  ASSERT_GT(lookups->recordCount(), 0);
  for (int r = 0; r < lookups->recordCount(); ++r) {
    const int formid = text(*lookups, r, "formid").toInt();
    const QString field = text(*lookups, r, "fieldid");
    SCOPED_TRACE("form " + std::to_string(formid) + " field " + s(field));
    const QString callerTable = tableOf(formid);
    const QSet<QString> callerColumns = columnsOf(callerTable);
    bool numeric = false;
    // ft must parse as an integer form id; toInt reports through numeric whether it did.
    const int target = text(*lookups, r, "ft").toInt(&numeric);
    ASSERT_TRUE(numeric) << "ft names no form";
    const QString targetTable = tableOf(target);
    ASSERT_FALSE(targetTable.isEmpty()) << "look-up form " << target << " is not defined";
    EXPECT_LE(text(*lookups, r, "FTFormType").toInt(), 1) << "single-table look-ups open type 1";
    const QSet<QString> targetColumns = columnsOf(targetTable);

    // fK lists the target's columns and seekgroupid the caller's columns they fill, paired by
    // position; both lists must have the same length.
    const QStringList fk = names(text(*lookups, r, "fK")), seek = names(text(*lookups, r, "seekgroupid"));
    ASSERT_FALSE(fk.isEmpty());
    EXPECT_EQ(fk.size(), seek.size()) << "fK and seekgroupid pair up";
    for (const QString& f : fk) EXPECT_TRUE(targetColumns.contains(f.toLower())) << "fK " << s(f);
    for (const QString& f : seek) EXPECT_TRUE(callerColumns.contains(f.toLower())) << "seekgroupid " << s(f);
    // The field itself must be among the filled fields, compared case-insensitively, or what the
    // user types into it would not narrow the look-up.
    EXPECT_TRUE(seek.contains(field, Qt::CaseInsensitive)) << "a typed prefix would be ignored";

    // Premise fields pair the same way: spremissfield in the caller's table, dpremissfield in the
    // target's.
    const QStringList sprem = names(text(*lookups, r, "spremissfield"));
    const QStringList dprem = names(text(*lookups, r, "dpremissfield"));
    EXPECT_EQ(sprem.size(), dprem.size());
    for (const QString& f : sprem) EXPECT_TRUE(callerColumns.contains(f.toLower())) << "spremissfield " << s(f);
    for (const QString& f : dprem) EXPECT_TRUE(targetColumns.contains(f.toLower())) << "dpremissfield " << s(f);

    // The look-up window's statement with the filter as the look-up writes it; values of the
    // caller's fields are taken from one of its rows.
    QStringList used;
    const QString efilter = text(*lookups, r, "efilter");
    // Every name between "&" in efilter must be a column of the caller's table, checked against a
    // sample row's fields.
    ASSERT_TRUE(placeholders(efilter, used)) << "unpaired & in " << s(efilter);
    auto sample = rows(QStringLiteral("select * from %1 limit 1").arg(callerTable));
    for (const QString& f : used) ASSERT_GE(sample->fieldIndex(f), 0) << "efilter names " << s(f);
    // The filter is appended after "where 1=1"; a filter such as "x='&y&'" becomes "x='v'" with v
    // taken from row 0 of the sample. More than zero rows are required, so the look-up offers
    // something.
    QString sql = QStringLiteral("select * from %1 where 1=1 ").arg(targetTable);
    if (!efilter.isEmpty())
      sql += QStringLiteral(" and ") + replacePlaceholders(efilter, [&](const QString& n) {
               return sample->text(0, sample->fieldIndex(n));
             });
    QString error;
    EXPECT_GT(runs(sql, &error), 0) << "the look-up offers nothing: " << s(sql) << " " << s(error);
  }
}

TEST_F(DemoDatabase, StoredValuesAgreeWithTheLookupsThatFillThem) {
  // Every filled look-up field holds a row the look-up offers, with the copied fields equal
  // to that row's (so a picked material group and its name never drift apart).
  auto lookups = rows(QStringLiteral("select * from gfield where headflag=0 and GridControlType=3 and coalesce(efilter,'') not like '%&%'"));
  // Only grid look-ups whose filter has no "&" are checked here, since the filter is pasted as it
  // stands into the subquery.
  for (int r = 0; r < lookups->recordCount(); ++r) {
    const int formid = text(*lookups, r, "formid").toInt();
    const QString field = text(*lookups, r, "fieldid");
    SCOPED_TRACE("form " + std::to_string(formid) + " field " + s(field));
    const QStringList fk = names(text(*lookups, r, "fK")), seek = names(text(*lookups, r, "seekgroupid"));
    const QStringList sprem = names(text(*lookups, r, "spremissfield"));
    const QStringList dprem = names(text(*lookups, r, "dpremissfield"));
    // Each pair becomes "t.target = c.caller": with fK "a;b" and seekgroupid "x;y" the match is
    // "t.a = c.x and t.b = c.y". Loop bounds use both lengths, so lists of unequal length pair up
    // only as far as the shorter one.
    QStringList match;
    for (int i = 0; i < fk.size() && i < seek.size(); ++i) match << QStringLiteral("t.%1 = c.%2").arg(fk[i], seek[i]);
    for (int i = 0; i < sprem.size() && i < dprem.size(); ++i)
      match << QStringLiteral("t.%1 = c.%2").arg(dprem[i], sprem[i]);
    const QString efilter = text(*lookups, r, "efilter");
    if (!efilter.isEmpty()) match << QStringLiteral("(%1)").arg(efilter);
    // Counts caller rows c whose field is not empty but have no look-up row t meeting every
    // condition; any such row fails the test.
    const QString sql = QStringLiteral(
        "select count(*) from %1 c where coalesce(c.%2,'')<>'' and not exists (select 1 from %3 t where %4)")
                            .arg(tableOf(formid), field, tableOf(text(*lookups, r, "ft").toInt()),
                                 match.join(QStringLiteral(" and ")));
    EXPECT_EQ(count(sql), 0) << s(sql);
  }
}

TEST_F(DemoDatabase, PickListsExistUnderBothWaysOfAskingAndHoldTheStoredValues) {
  // A field is a pick list when either control type is 2; ft then holds the dictionary id.
  auto lists = rows(QStringLiteral("select formid, fieldid, ft from gfield where headflag=0 and (GridControlType=2 or ControlType=2)"));
  ASSERT_GT(lists->recordCount(), 0);
  for (int r = 0; r < lists->recordCount(); ++r) {
    const QString ft = text(*lists, r, "ft"), field = text(*lists, r, "fieldid");
    SCOPED_TRACE("form " + s(text(*lists, r, "formid")) + " field " + s(field) + " list " + s(ft));
    ASSERT_FALSE(ft.isEmpty());
    // Some windows quote the id, others write it bare.
    EXPECT_GT(count(QStringLiteral("select count(*) from _sysdict where dictid='%1'").arg(ft)), 0);
    QString error;
    // The bare form "dictid=%1" must run and find rows too, so ft has to be written in a way both
    // forms of the statement accept and match.
    EXPECT_GT(runs(QStringLiteral("select * from _sysdict where dictid=%1").arg(ft), &error), 0) << s(error);
    const QString table = tableOf(text(*lists, r, "formid").toInt());
    // NULL is allowed; any other value, compared as text, must be one of the list's dictvalue
    // entries.
    EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where %2 is not null and cast(%2 as text) not in "
                                   "(select dictvalue from _sysdict where dictid='%3')")
                        .arg(table, field, ft)),
              0)
        << "stored values outside the list";
  }
}

// Only fields marked calculated with a non-empty formula are checked.
TEST_F(DemoDatabase, FormulasNameWatchedFieldsAndAgreeWithTheStoredValues) {
  auto formulas = rows(QStringLiteral("select formid, fieldid, formula from gfield where headflag=0 and calcuField=1 and "
                                      "coalesce(formula,'')<>''"));
  ASSERT_GT(formulas->recordCount(), 0);
  for (int r = 0; r < formulas->recordCount(); ++r) {
    const int formid = text(*formulas, r, "formid").toInt();
    const QString field = text(*formulas, r, "fieldid"), formula = text(*formulas, r, "formula");
    SCOPED_TRACE("form " + std::to_string(formid) + " " + s(field) + " = " + s(formula));
    QStringList used;
    ASSERT_TRUE(placeholders(formula, used)) << "unpaired &";
    ASSERT_FALSE(used.isEmpty());
    // Formulas with "|" are left out; every formula checked must hold at least one placeholder
    // with all "&" paired.
    ASSERT_FALSE(formula.contains(u'|')) << "only single-value formulas are checked here";
    // Exactly one list field of the form must carry each name and be marked calculated or summed.
    for (const QString& name : used) {
      // A formula runs when a field it names changes, and only watched fields report changes.
      EXPECT_EQ(count(QStringLiteral("select count(*) from gfield where formid=%1 and headflag=0 and fieldid='%2' "
                                     "and (calcuField=1 or sumfield=1)")
                          .arg(formid)
                          .arg(name)),
                1)
          << s(name) << " is not a watched field of the form";
    }
    // The evaluation statement the engine runs, with sample values.
    QString error;
    // Every placeholder becomes 2: "&x&*&y&" gives "select 2*2 as myvalue ", which must return
    // exactly one row.
    EXPECT_EQ(runs(QStringLiteral("select %1 as myvalue ").arg(replacePlaceholders(formula, [](const QString&) {
                     return QStringLiteral("2");
                   })),
                   &error),
              1)
        << s(error);
    // The demo rows hold what the formula gives.
    const QString overRow = replacePlaceholders(formula, [](const QString& n) { return n; });
    // Placeholders become the bare column names, so "&x&*&y&" is compared as "x*y" row by row; a
    // row fails when its stored value differs by more than 1e-9 or is NULL.
    EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where abs(%2 - (%3)) > 1e-9 or %2 is null")
                        .arg(tableOf(formid), field, overRow)),
              0);
  }
}

// Rules are fields with a non-empty emptyrefdata list, or fields marked keyinput=1.
TEST_F(DemoDatabase, ClearedFieldsAndRequiredFieldsAreFieldsOfTheirForm) {
  auto rules = rows(QStringLiteral("select formid, fieldid, emptyrefdata, keyinput from gfield "
                                   "where headflag=0 and (coalesce(emptyrefdata,'')<>'' or keyinput=1)"));
  ASSERT_GT(rules->recordCount(), 0);
  for (int r = 0; r < rules->recordCount(); ++r) {
    const int formid = text(*rules, r, "formid").toInt();
    const QString field = text(*rules, r, "fieldid");
    SCOPED_TRACE("form " + std::to_string(formid) + " field " + s(field));
    const QString table = tableOf(formid);
    const QSet<QString> columns = columnsOf(table);
    // Every field in emptyrefdata must be a column of the form's head table.
    for (const QString& f : names(text(*rules, r, "emptyrefdata")))
      EXPECT_TRUE(columns.contains(f.toLower())) << "emptyrefdata " << s(f);
    // For form 11 on a table with a formid column, the check reads " and formid=11", so other
    // forms' rows in the same table are not counted.
    if (text(*rules, r, "keyinput") == QLatin1String("1")) {
      // Tables several forms share hold each form's rows under its formid.
      const QString own = columns.contains(QStringLiteral("formid")) ? QStringLiteral(" and formid=%1").arg(formid) : QString();
      EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where coalesce(%2,'')=''").arg(table, field) + own), 0)
          << "a demo row lacks a required value";
    }
  }
}

// ---------------------------------------------------------------------------------------
// Links and saved queries
// ---------------------------------------------------------------------------------------

TEST_F(DemoDatabase, LinksOpenDefinedFormsWithColumnsTheyFilterOn) {
  // Links are read per originating form in sortid order; keysInUse gathers "formid/key" pairs over
  // all links.
  auto links = rows(QStringLiteral("select * from _sysfunclink order by origformid, sortid"));
  ASSERT_GT(links->recordCount(), 0);
  QSet<QString> keysInUse;
  for (int r = 0; r < links->recordCount(); ++r) {
    const int orig = text(*links, r, "origformid").toInt();
    SCOPED_TRACE("link " + s(text(*links, r, "linkdescribe")) + " from form " + std::to_string(orig));
    const QString origTable = tableOf(orig);
    ASSERT_FALSE(origTable.isEmpty());
    // Every demo link must be of form type 1 and open a form that has a head table.
    ASSERT_EQ(text(*links, r, "linkformtype").toInt(), 1) << "the demo links lists to lists";
    const QString targetTable = tableOf(text(*links, r, "linkformid").toInt());
    ASSERT_FALSE(targetTable.isEmpty());
    const QSet<QString> origColumns = columnsOf(origTable), targetColumns = columnsOf(targetTable);

    // origfields and linkfields pair by position, as do link_datafields and self_datafields.
    const QStringList from = names(text(*links, r, "origfields")), to = names(text(*links, r, "linkfields"));
    EXPECT_EQ(from.size(), to.size());
    // Besides real columns, only the tokens @day, @user and @formid may stand in origfields.
    for (const QString& f : from) {
      // A misspelt field would silently travel as literal text.
      const bool token = f == QLatin1String("@day") || f == QLatin1String("@user") || f == QLatin1String("@formid");
      EXPECT_TRUE(token || origColumns.contains(f.toLower())) << "origfields " << s(f);
    }
    for (const QString& f : to) EXPECT_TRUE(targetColumns.contains(f.toLower())) << "linkfields " << s(f);
    const QStringList back = names(text(*links, r, "link_datafields"));
    const QStringList self = names(text(*links, r, "self_datafields"));
    EXPECT_EQ(back.size(), self.size());
    for (const QString& f : back) EXPECT_TRUE(targetColumns.contains(f.toLower())) << "link_datafields " << s(f);
    for (const QString& f : self) EXPECT_TRUE(origColumns.contains(f.toLower())) << "self_datafields " << s(f);

    // Keys are lower-cased and stripped of spaces, so "Ctrl + L" and "ctrl+l" count as the same
    // key.
    const QString key = text(*links, r, "hotkey").toLower().remove(u' ');
    if (!key.isEmpty()) {
      EXPECT_FALSE(key == QLatin1String("ctrl+alt+f12") || key == QLatin1String("ctrl+d") || key == QLatin1String("f5"))
          << "taken by the form's fixed keys";
      // The key is qualified by the originating form, so one key may be reused in different forms
      // but not twice in one.
      const QString perForm = QString::number(orig) + u'/' + key;
      EXPECT_FALSE(keysInUse.contains(perForm)) << "short-cut used twice in the form";
      keysInUse.insert(perForm);
    }

    // The target's statement when followed from a row of the originating list.
    auto origin = rows(QStringLiteral("select * from %1 where %2 is not null limit 1").arg(origTable, from.value(0)));
    ASSERT_EQ(origin->recordCount(), 1);
    QString sql = QStringLiteral("select * from %1 where 1=1 ").arg(targetTable);
    // Each linkfields column is compared to the origin row's value of the paired origfields as
    // quoted text; the statement only has to run, so zero rows is accepted here.
    for (int i = 0; i < to.size(); ++i)
      sql += QStringLiteral(" and %1 = '%2'").arg(to[i], origin->text(0, origin->fieldIndex(from[i])));
    QString error;
    EXPECT_GE(runs(sql, &error), 0) << s(sql) << " " << s(error);
  }
  // Across all links, at least one must carry a short-cut key.
  EXPECT_FALSE(keysInUse.isEmpty()) << "at least one link has a short-cut";
}

TEST_F(DemoDatabase, SavedQueriesBelongToAUserAndFindRows) {
  // Each saved query is checked against its user, its form and its conditions.
  auto saved = rows(QStringLiteral("select * from _sysquery"));
  ASSERT_GT(saved->recordCount(), 0);
  for (int r = 0; r < saved->recordCount(); ++r) {
    const QString user = text(*saved, r, "username"), name = text(*saved, r, "queryname");
    const int formid = text(*saved, r, "formid").toInt();
    SCOPED_TRACE("query " + s(name));
    // Saved queries are found by the current user's name.
    EXPECT_EQ(count(QStringLiteral("select count(*) from _sysuser where username='%1'").arg(user)), 1);
    ASSERT_FALSE(tableOf(formid).isEmpty());
    // Conditions are found by all four of user name, form id, form type and query name.
    auto conditions = rows(QStringLiteral("select * from _sysquerydetail where username='%1' and formid=%2 and "
                                          "formtype=%3 and queryname='%4'")
                               .arg(user)
                               .arg(formid)
                               .arg(text(*saved, r, "formtype"), name));
    ASSERT_GT(conditions->recordCount(), 0) << "a name without conditions";

    // The clause the query panel writes from the conditions.
    QString clause;
    for (int c = 0; c < conditions->recordCount(); ++c) {
      const QString field = text(*conditions, c, "fieldid"), op = text(*conditions, c, "conflag");
      const QString type = text(*conditions, c, "data_type");
      // Each condition's field must be a list field of the form with StatisFlag=1 and the same
      // data_type as recorded on the condition.
      EXPECT_EQ(count(QStringLiteral("select count(*) from gfield where formid=%1 and headflag=0 and StatisFlag=1 "
                                     "and fieldid='%2' and data_type='%3'")
                          .arg(formid)
                          .arg(field, type)),
                1)
          << s(field) << " is not offered by the field chooser with type " << s(type);
      // Text and datetime fields allow only 匹配 and 为空; other types allow only the comparison
      // operators.
      const bool textual = QStringList{"varchar", "char", "nvarchar", "datetime"}.contains(type);
      const QStringList allowed = textual ? QStringList{"匹配", "为空"} : QStringList{"=", "<", ">", ">=", "<="};
      EXPECT_TRUE(allowed.contains(op)) << s(op) << " is not offered for " << s(type);
      // Each condition opens its own group, joined by and when joinflag is 与 and by or otherwise;
      // the first condition's join comes right after "1=1".
      clause += text(*conditions, c, "joinflag") == QStringLiteral("与") ? QStringLiteral(" and ( ") : QStringLiteral(" or ( ");
      if (op == QStringLiteral("为空")) {
        clause += field + QStringLiteral(" is null ");
      } else {
        // Values split on spaces, commas and semicolons, with empty pieces skipped; each becomes
        // an or-ed subgroup. With field code, 匹配 and "A0,B0" the condition reads " and (  ( code
        // like 'A0%' ) or ( code like 'B0%' ) )".
        const QStringList values =
            text(*conditions, c, "fieldvalue").split(QRegularExpression(QStringLiteral("[ ,;]")), Qt::SkipEmptyParts);
        for (int k = 0; k < values.size(); ++k) {
          clause += k == 0 ? QStringLiteral(" ( ") : QStringLiteral(" or ( ");
          clause += op == QStringLiteral("匹配") ? QStringLiteral("%1 like '%2%' )").arg(field, values[k])
                                                 : field + op + values[k] + QStringLiteral(" ) ");
        }
      }
      clause += QStringLiteral(" )");
    }
    // The built clause must find at least one row in the form's head table.
    const QString sql = QStringLiteral("select * from %1 where 1=1 ").arg(tableOf(formid)) + clause;
    QString error;
    EXPECT_GT(runs(sql, &error), 0) << s(sql) << " " << s(error);
  }
  // No condition row may be left without the saved query it belongs to, matched on all four keys.
  EXPECT_EQ(count("select count(*) from _sysquerydetail d where not exists (select 1 from _sysquery q where "
                  "q.username=d.username and q.formid=d.formid and q.formtype=d.formtype and q.queryname=d.queryname)"),
            0)
      << "conditions under no saved name";
}

// ---------------------------------------------------------------------------------------
// Counters, numbering, periods, users
// ---------------------------------------------------------------------------------------

TEST_F(DemoDatabase, RowIdentifiersAreUniqueSixDigitNumbersBelowTheCounter) {
  // The rowid counter from _sysParameters; every table's largest rowid must not pass it.
  const int64_t counter = count("select nodeid from _sysParameters where nodename='rowid'");
  int tablesWithRowid = 0;
  for (const auto& [formid, table] : demoForms()) {
    // Tables without a rowid column are skipped, but at least one table must have one.
    if (!columnsOf(table).contains(QStringLiteral("rowid"))) continue;
    ++tablesWithRowid;
    SCOPED_TRACE(s(table));
    // The glob matches any rowid holding a non-digit; together with the length check, only
    // six-digit rowids pass.
    EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where rowid is null or length(rowid)<>6 or "
                                   "rowid glob '*[^0-9]*'")
                        .arg(table)),
              0);
    // The number of rows minus the number of distinct rowids is zero only when no rowid repeats.
    EXPECT_EQ(count(QStringLiteral("select count(*) - count(distinct rowid) from %1").arg(table)), 0);
    // getrowid hands out counter + 1: it must not meet a row already there.
    EXPECT_LE(count(QStringLiteral("select max(cast(rowid as integer)) from %1").arg(table)), counter);
  }
  EXPECT_GT(tablesWithRowid, 0);
}

// A document window writes NULL for every column nobody filled in; the variant codes of a
// line (part of every stock key) then hold the empty text, and the line is not refused.
TEST_F(DemoDatabase, ANewLineWithoutVariantCodesIsStoredWithEmptyOnes) {
  // The suite's database stays as built: the line goes into a copy.
  const QString copy = dir_->filePath(QStringLiteral("lines.db"));
  // The copy lies in the suite's temporary directory, so it is removed with it.
  ASSERT_TRUE(QFile::copy(path_, copy));
  Connection rw;
  rw.open(copy);
  rw.execute(QStringLiteral("insert into imatdoc_d (rowid, DocCode, DocItem, MatCode, cv1, cv2, cv3, cv4, cv5, Digit) "
                            "values ('T00001', 'RK99999999', 1, '0101004', NULL, NULL, NULL, NULL, NULL, 2)"));
  // In SQLite, NULL || text yields NULL, so the concatenation equals '' only when all five variant
  // codes were stored as empty text rather than NULL.
  EXPECT_EQ(rw.scalar(QStringLiteral("select count(*) from imatdoc_d where rowid='T00001' and "
                                     "cv1 || cv2 || cv3 || cv4 || cv5 = ''")).toInt(),
            1);
}

TEST_F(DemoDatabase, PeriodsCover2026AndDocumentNumberingJoinsThem) {
  // January of the next year waits, not yet enabled, for December's period end.
  EXPECT_EQ(conn.scalar(QStringLiteral("select state from gperiod where periodid='2027-01'")).toString(),
            QStringLiteral("未启用"));
  // There must be exactly twelve periods for the year; their ids sort in month order.
  auto periods = rows(QStringLiteral("select * from gperiod where periodid like '2026-%' order by periodid"));
  ASSERT_EQ(periods->recordCount(), 12);
  for (int r = 0; r < 12; ++r) {
    const QString id = text(*periods, r, "periodid");
    // The month is padded to two digits: r = 0 gives "01".
    EXPECT_EQ(id, QStringLiteral("2026-%1").arg(r + 1, 2, 10, QLatin1Char('0')));
    // left(10) keeps only the date part of values that may also carry a time.
    EXPECT_EQ(text(*periods, r, "begindate").left(10), id + QStringLiteral("-01"));
    // SQLite's date() adds one day to the previous period's end, which must give this period's
    // start.
    if (r > 0) {
      // Each period starts the day after the previous one ends: no date falls in a gap.
      EXPECT_EQ(conn.scalar(QStringLiteral("select date('%1', '+1 day')").arg(text(*periods, r - 1, "enddate").left(10)))
                    .toString(),
                text(*periods, r, "begindate").left(10));
    }
  }
  EXPECT_EQ(text(*periods, 11, "enddate").left(10), QStringLiteral("2026-12-31"));
  // Every document type must use a period type that has periods; codeflag must not repeat across
  // document types.
  EXPECT_GT(count("select count(*) from gdoctype"), 0);
  EXPECT_EQ(count("select count(*) from gdoctype d where not exists "
                  "(select 1 from gperiod p where p.periodtype=d.periodtype)"),
            0);
  EXPECT_EQ(count("select count(*) - count(distinct codeflag) from gdoctype"), 0) << "two forms share a code prefix";
}

// Every user's stored password must be in the argon2id encoded form, recognised by its
// "$argon2id$" prefix.
TEST_F(DemoDatabase, EveryUserHasAPasswordHash) {
  auto users = rows(QStringLiteral("select usercode, psword from _sysuser"));
  ASSERT_GT(users->recordCount(), 0);
  for (int r = 0; r < users->recordCount(); ++r)
    EXPECT_TRUE(text(*users, r, "psword").startsWith(QLatin1String("$argon2id$"))) << s(text(*users, r, "usercode"));
}

}  // namespace
}  // namespace quorin
