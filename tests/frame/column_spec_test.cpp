// Grid columns from gfield rows: captions, widths, formats, colours, editors, pick lists,
// footers, and the hidden-field list.
#include "engine/column_spec.h"
#include "engine/gfield_rows.h"
#include "frame/frame_fixture.h"

#include <gtest/gtest.h>

namespace quorin {
namespace {

// All rows belong to form 7, and statisid sets the expected column order. qty is the only row with
// headflag 1. The OTHER dictionary row sits among the UNIT rows to show it is filtered out. No
// dictionary rows exist for NONE.
const char* kColumnSpecFields =
    "insert into gfield (formid, fieldid, headflag, statisid, fieldname, gridlength, displayformat,"
    " readonly, keyinput, showongrid, sumfield, GridControlType, ft) values"
    " (7, 'code',   0, 1, '编码',   80, null,        0, 1, 1, 0, 1, null),"
    " (7, 'name',   0, 2, '名称',  120, null,        1, 0, 1, 0, 3, '12'),"
    " (7, 'unit',   0, 3, '单位',   50, null,        0, 0, 1, 0, 2, 'UNIT'),"
    " (7, 'note',   0, 4, '备注',  200, null,        1, 1, 1, 0, 7, null),"
    " (7, 'stop',   0, 5, '停用',   40, null,        0, 0, 1, 0, 6, null),"
    " (7, 'amount', 0, 6, '金额',   90, '#,##0.00',  0, 0, 0, 1, 1, null),"
    " (7, 'memo',   0, 7, '说明',   60, null,        0, 0, 0, 0, 1, null),"
    " (7, 'qty',    1, 8, '数量',   60, '0.00',      0, 0, 1, 1, 1, null),"
    " (7, 'colour', 0, 9, '颜色',   60, null,        0, 0, 1, 0, 2, 'NONE');"
    "insert into _sysdict (dictid, dictvalue) values ('UNIT', '个'), ('UNIT', '箱'),"
    " ('OTHER', '米'), ('UNIT', '千克');";

class ColumnSpecTest : public testing::Test {
 protected:
  // picks works over the engine's scratch query, so f must be built first; declaring f before
  // picks ensures that.
  ColumnSpecTest() : f(QString::fromUtf8(kColumnSpecFields)), picks(f.engine.scratch()) {}

  // buildColumns receives the gfield rows in statisid order; headflag 0 picks header rows and 1
  // picks detail rows.
  QList<ColumnSpec> columns(int headflag = 0) {
    Query& gfield = f.query(QStringLiteral("select * from gfield where formid=7 order by statisid"));
    return buildColumns(gfield, headflag, colors, picks);
  }
  // The returned pointer points into specs, so callers keep the list in a local for as long as
  // they use it.
  static const ColumnSpec* find(const QList<ColumnSpec>& specs, const QString& field) {
    for (const ColumnSpec& s : specs)
      if (s.fieldName == field) return &s;
    return nullptr;
  }

  test::FrameFixture f;
  GridColors colors;
  SysdictPickLists picks;
};

TEST_F(ColumnSpecTest, ChoosesRowsAndKeepsTheirOrder) {
  QStringList fields;
  // Dropped columns: memo has showongrid and sumfield both 0; qty belongs to headflag 1. amount
  // stays although it is not shown.
  for (const ColumnSpec& s : columns()) fields << s.fieldName;
  // memo is neither shown nor summed; qty belongs to the detail table.
  EXPECT_EQ(fields, (QStringList{"code", "name", "unit", "note", "stop", "amount", "colour"}));

  QStringList detail;
  for (const ColumnSpec& s : columns(1)) detail << s.fieldName;
  EXPECT_EQ(detail, QStringList{"qty"});
}

TEST_F(ColumnSpecTest, EachRowBecomesItsColumn) {
  const QList<ColumnSpec> specs = columns();
  struct Expect {
    const char* field;
    const char* title;
    int width;
    bool readOnly;
    RgbColor color;
    bool visible;
    ControlKind kind;
    bool editButton;
    bool checkBoxes;
    bool sumFooter;
  };
  // title comes from fieldname and width from gridlength. keyinput 1 gives the required colour,
  // and readonly 1 alone gives the read-only colour. GridControlType 1, 3, 2, 7 and 6 map to Edit,
  // Lookup, PickList, FreeText and CheckBox. Only Lookup and FreeText carry an edit button.
  const Expect expected[] = {
      {"code", "编码", 80, false, colors.required, true, ControlKind::Edit, false, false, false},
      {"name", "名称", 120, true, colors.readonly, true, ControlKind::Lookup, true, false, false},
      {"unit", "单位", 50, false, RgbColor(), true, ControlKind::PickList, false, false, false},
      // Read-only and required: read-only, in the required colour.
      {"note", "备注", 200, true, colors.required, true, ControlKind::FreeText, true, false, false},
      {"stop", "停用", 40, false, RgbColor(), true, ControlKind::CheckBox, false, true, false},
      // A summed column that is not shown still exists, hidden.
      {"amount", "金额", 90, false, RgbColor(), false, ControlKind::Edit, false, false, true},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.field);
    const ColumnSpec* s = find(specs, QString::fromUtf8(e.field));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->title, QString::fromUtf8(e.title));
    EXPECT_EQ(s->width, e.width);
    EXPECT_EQ(s->readOnly, e.readOnly);
    EXPECT_EQ(s->color, e.color);
    EXPECT_EQ(s->visible, e.visible);
    EXPECT_EQ(s->kind, e.kind);
    EXPECT_EQ(s->editButton, e.editButton);
    EXPECT_EQ(s->checkBoxes, e.checkBoxes);
    EXPECT_EQ(s->sumFooter, e.sumFooter);
    // Only summed columns get the footer colour; all others keep the default RgbColor.
    EXPECT_EQ(s->footerColor, e.sumFooter ? colors.footer : RgbColor());
  }
  EXPECT_EQ(find(specs, "amount")->displayFormat, QStringLiteral("#,##0.00"));
  EXPECT_TRUE(find(specs, "code")->displayFormat.isEmpty());
}

TEST_F(ColumnSpecTest, PickListsComeFromTheDictionaryInStoredOrder) {
  const QList<ColumnSpec> specs = columns();
  // The three UNIT values keep insertion order, and 米 is left out because its id is OTHER.
  EXPECT_EQ(find(specs, "unit")->pickList, (QStringList{"个", "箱", "千克"}));
  // No dictionary rows for the id: an empty list, no error.
  EXPECT_TRUE(find(specs, "colour")->pickList.isEmpty());
  // A missing dictionary id records nothing on the user port.
  EXPECT_TRUE(f.port.entries().empty());
}

TEST_F(ColumnSpecTest, ADictionaryIdWithAQuoteCannotBreakTheStatement) {
  // The doubled quote in SQL stores the id a'b.
  f.db.conn().execute(QStringLiteral("insert into _sysdict (dictid, dictvalue) values ('a''b', 'x')"));
  EXPECT_EQ(picks.dictValues(QStringLiteral("a'b")), QStringList{"x"});
  // This id would make the where clause true for every row if it were pasted into the text
  // unquoted, so the test expects no values.
  EXPECT_TRUE(picks.dictValues(QStringLiteral("' or '1'='1")).isEmpty());
  // The scratch query is left closed for the next user.
  EXPECT_FALSE(f.engine.scratch().active());
}

TEST_F(ColumnSpecTest, HiddenFieldsOfTheForm) {
  // A null record set means no hidden fields.
  EXPECT_TRUE(hiddenFields(nullptr, 7).isEmpty());

  RecordSet hidedata;
  hidedata.addField(QStringLiteral("formid"), FieldType::Integer);
  hidedata.addField(QStringLiteral("hidefields"), FieldType::Text);
  hidedata.createDataSet();
  EXPECT_TRUE(hiddenFields(&hidedata, 7).isEmpty());  // no rows hide nothing

  auto add = [&](int formid, const QVariant& fields) {
    hidedata.append();
    hidedata.fieldByName(QStringLiteral("formid")).setValue(formid);
    hidedata.fieldByName(QStringLiteral("hidefields")).setValue(fields);
    hidedata.post();
  };
  add(7, QStringLiteral("name;unit;"));
  add(8, QStringLiteral("code"));
  add(7, QVariant());
  add(7, QStringLiteral("stop"));
  // Only formid 7 rows count, in row order. Their ';'-separated lists are joined, the trailing
  // separator adds no empty name, and the null row adds nothing.
  EXPECT_EQ(hiddenFields(&hidedata, 7), (QStringList{"name", "unit", "stop"}));
  EXPECT_EQ(hiddenFields(&hidedata, 8), QStringList{"code"});
}

}  // namespace
}  // namespace quorin
