// The header panel's geometry and row selection, without widgets.
#include "engine/header_layout.h"
#include "frame/frame_fixture.h"

#include <gtest/gtest.h>

namespace quorin {
namespace {

// Builds a row with only the placement fields set, so each case below states just row, column,
// length and whether the caption is hidden; every other HeaderRow field keeps its default.
HeaderRow placed(double rowNo, double colNo, double lengthnum, bool hidelabel = false) {
  HeaderRow r;
  r.rowNo = rowNo;
  r.colNo = colNo;
  r.lengthnum = lengthnum;
  r.hidelabel = hidelabel;
  return r;
}

// Every expected rectangle follows one pattern. The caption x is 10 + (column − 1) × pitch and the
// y is 10 + (row − 1) × 26. Captions are 73 by 21, and the control starts 78 to the right of its
// caption. For column 4 on row 2 that gives 10 + 3 × 174 = 532 and 10 + 26 = 36, so the control
// sits at 610.
TEST(HeaderLayoutTest, FourColumnsOnA713PixelPanel) {
  const HeaderLayout layout = HeaderLayout::fourColumns(713);
  EXPECT_EQ(layout.unit(), 91);
  EXPECT_EQ(layout.pitch(), 174);

  struct Case {
    HeaderRow row;
    QRect caption;
    QRect control;
  };
  const Case cases[] = {
      {placed(1, 1, 1), QRect(10, 10, 73, 21), QRect(88, 10, 91, 21)},
      {placed(1, 2, 1), QRect(184, 10, 73, 21), QRect(262, 10, 91, 21)},
      {placed(2, 4, 1), QRect(532, 36, 73, 21), QRect(610, 36, 91, 21)},
      // Two units wide: reaches under the next column's caption.
      {placed(3, 1, 2), QRect(10, 62, 73, 21), QRect(88, 62, 182, 21)},
      // Without a caption the control starts where the caption stood and is 78 wider.
      {placed(1, 3, 1, true), QRect(358, 10, 73, 21), QRect(358, 10, 169, 21)},
      // Fractional lengths are rounded, halves to even: 91 x 1.5 = 136.5 -> 136.
      {placed(1, 1, 1.5), QRect(10, 10, 73, 21), QRect(88, 10, 136, 21)},
      // 91 x 2.5 = 227.5 -> 228.
      {placed(1, 1, 2.5), QRect(10, 10, 73, 21), QRect(88, 10, 228, 21)},
  };
  // The trace names the case in any failure message, since all cases share the two checks below.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row.rowNo << " col " << c.row.colNo << " len "
                                    << c.row.lengthnum << " hidelabel " << c.row.hidelabel);
    EXPECT_EQ(layout.captionRect(c.row), c.caption);
    EXPECT_EQ(layout.controlRect(c.row), c.control);
  }
}

// Across these widths the pitch is always the unit plus 83. A panel too narrow for four columns
// yields a negative unit rather than an error, and the 340-pixel case pins that the division
// truncates toward zero.
TEST(HeaderLayoutTest, UnitTruncatesTowardZero) {
  struct Case {
    int width, unit, pitch;
  };
  for (const Case& c : {Case{713, 91, 174}, Case{721, 93, 176}, Case{1024, 169, 252},
                        Case{350, 0, 83}, Case{340, -1, 82}}) {
    SCOPED_TRACE(c.width);
    const HeaderLayout layout = HeaderLayout::fourColumns(c.width);
    EXPECT_EQ(layout.unit(), c.unit);
    EXPECT_EQ(layout.pitch(), c.pitch);
  }
}

// One column keeps the 10-pixel margin and the 78-pixel caption offset, and the unit is what
// remains: 88 + 202 = 290, which leaves 10 pixels on the right as well.
TEST(HeaderLayoutTest, OneColumnFillsThePanel) {
  const HeaderLayout layout = HeaderLayout::oneColumn(300);
  EXPECT_EQ(layout.pitch(), 285);
  EXPECT_EQ(layout.unit(), 202);
  const QRect control = layout.controlRect(placed(2, 1, 1));
  EXPECT_EQ(control, QRect(88, 36, 202, 21));
  EXPECT_EQ(control.x() + control.width(), 300 - 10);
}

// With no rows the height is the 20-pixel base. Each row number up to the greatest adds 26 pixels,
// whether or not any field sits on it.
TEST(HeaderLayoutTest, PanelHeightFollowsTheGreatestRow) {
  EXPECT_EQ(HeaderLayout::panelHeight(greatestRow({})), 20);
  // Rows 1 and 3 without a row 2: an empty band between them, 26 x 3 + 20.
  EXPECT_EQ(HeaderLayout::panelHeight(greatestRow({placed(1, 1, 1), placed(3, 2, 1)})), 98);
  // Fractional row numbers go through the same half-to-even rounding as lengths: 2.5 gives 2 and
  // 3.5 gives 4.
  EXPECT_EQ(greatestRow({placed(2.5, 1, 1)}), 2);
  EXPECT_EQ(greatestRow({placed(3.5, 1, 1)}), 4);
}

// Ties go to the even neighbour on both sides of zero, so -0.5 becomes 0 and -1.5 becomes -2.
// Values off the half, such as 2.49 and 2.51, round to the nearest integer.
TEST(HeaderLayoutTest, RoundHalfEven) {
  struct Case {
    double value;
    int rounded;
  };
  for (const Case& c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{2.49, 2}, Case{2.51, 3},
                        Case{-0.5, 0}, Case{-1.5, -2}, Case{7.0, 7}}) {
    EXPECT_EQ(roundHalfEven(c.value), c.rounded) << c.value;
  }
}

// In these cases the link colour outranks the required colour, which outranks the read-only
// colour, and a row with no flag gets a default RgbColor. The link colour wins only when
// paintLinks is set; without it the read-only colour shows.
TEST(HeaderLayoutTest, ColourPrecedence) {
  const GridColors colors;
  struct Case {
    bool readonly, keyinput, datalink, paintLinks;
    RgbColor expected;
  };
  const Case cases[] = {
      {false, false, false, true, RgbColor()},
      {true, false, false, true, colors.readonly},
      {false, true, false, true, colors.required},
      {true, true, false, true, colors.required},
      {true, false, true, true, kLinkFieldColor},
      {true, true, true, true, kLinkFieldColor},
      {true, false, true, false, colors.readonly},  // the tree list paints no link fields
  };
  for (const Case& c : cases) {
    HeaderRow row;
    row.readonly = c.readonly;
    row.keyinput = c.keyinput;
    row.datalink = c.datalink;
    const RgbColor got = headerControlColor(row, colors, c.paintLinks);
    EXPECT_EQ(got, c.expected) << c.readonly << c.keyinput << c.datalink << c.paintLinks;
  }
}

// The query orders by statisid, which fixes the order of the rows read. In four-column mode only
// visible rows with headflag 0 are read. So 'hidden' and 'qty' drop out, while 'norow' stays in
// spite of its row number 0.
TEST(HeaderLayoutTest, ReadsTheShownRowsInOrder) {
  test::FrameFixture f(QStringLiteral(
      "insert into gfield (formid, fieldid, headflag, statisid, fieldname, visible, RowNo, ColNo,"
      " lengthnum, hidelabel, ControlType, readonly, keyinput, datalink, ft) values"
      " (5, 'code', 0, 1, '编码', 1, 1, 1, 1, 0, 1, 0, 1, 0, null),"
      " (5, 'hidden', 0, 2, '隐藏', 0, 1, 2, 1, 0, 1, 0, 0, 0, null),"
      " (5, 'qty', 1, 3, '数量', 1, 1, 3, 1, 0, 1, 0, 0, 0, null),"
      " (5, 'kind', 0, 4, '类别', 1, 2, 1, 1.5, 1, 2, 1, 0, 1, 'K1'),"
      " (5, 'norow', 0, 5, '无行', 1, 0, 1, 1, 0, 9, 0, 0, 0, null);"));
  Query& gfield = f.query(QStringLiteral("select * from gfield where formid=5 order by statisid"));

  const QList<HeaderRow> rows = readHeaderRows(gfield, HeaderMode::FourColumns);
  QStringList ids;
  for (const HeaderRow& r : rows) ids << r.fieldid;
  EXPECT_EQ(ids, (QStringList{"code", "kind", "norow"}));
  const HeaderRow& kind = rows[1];
  EXPECT_EQ(kind.fieldname, QStringLiteral("类别"));
  EXPECT_DOUBLE_EQ(kind.lengthnum, 1.5);
  EXPECT_TRUE(kind.hidelabel);
  EXPECT_EQ(kind.kind, ControlKind::PickList);
  EXPECT_TRUE(kind.readonly);
  EXPECT_TRUE(kind.datalink);
  EXPECT_EQ(kind.ft, QStringLiteral("K1"));
  EXPECT_EQ(rows[2].kind, ControlKind::None);  // a code outside the table makes no control

  // The tree list's record view: visible rows with a row number, whatever their headflag.
  QStringList oneColumn;
  // In one-column mode the row number decides instead of headflag: 'qty' comes in and 'norow', on
  // row 0, goes out.
  for (const HeaderRow& r : readHeaderRows(gfield, HeaderMode::OneColumn)) oneColumn << r.fieldid;
  EXPECT_EQ(oneColumn, (QStringList{"code", "qty", "kind"}));

  // Only rows with the datalink flag set are named, and 'kind' is the only such row here.
  EXPECT_EQ(datalinkFields(gfield), QStringList{"kind"});
}

// Codes 4 and 8, and anything outside 0 to 7, map to None, so a gap in the numbering makes no
// control.
TEST(HeaderLayoutTest, ControlKindCodes) {
  struct Case {
    int code;
    ControlKind kind;
  };
  for (const Case& c : {Case{0, ControlKind::None}, Case{1, ControlKind::Edit},
                        Case{2, ControlKind::PickList}, Case{3, ControlKind::Lookup},
                        Case{4, ControlKind::None}, Case{5, ControlKind::Date},
                        Case{6, ControlKind::CheckBox}, Case{7, ControlKind::FreeText},
                        Case{8, ControlKind::None}, Case{-1, ControlKind::None}}) {
    EXPECT_EQ(controlKindOf(c.code), c.kind) << c.code;
  }
}

}  // namespace
}  // namespace quorin
