// The header field panel on real widgets: controls per code, geometry, colours, height,
// re-layout on resize, and the hooks for look-ups, keys and changes.
#include "frame/frame_fixture.h"
#include "platform/ui/bound_edits.h"
#include "platform/ui/data_source.h"
#include "templates/common/header_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace quorin {
namespace {

// The two KIND dictionary values feed the 'kind' combo, whose ft names that id. Of the nine gfield
// rows, 'qty' is a detail row (headflag 1) and 'secret' is hidden. That leaves seven shown rows,
// all on rows 1 and 3; row 2 holds only the hidden one.
const char* kHeaderFields =
    "insert into _sysdict (dictid, dictvalue) values ('KIND', '批发'), ('KIND', '零售');"
    "insert into gfield (formid, fieldid, headflag, statisid, fieldname, visible, RowNo, ColNo,"
    " lengthnum, hidelabel, ControlType, readonly, keyinput, datalink, ft) values"
    " (10, 'code',  0, 1, '编码', 1, 1, 1, 1, 0, 1, 0, 1, 0, null),"
    " (10, 'kind',  0, 2, '类别', 1, 1, 2, 1, 0, 2, 1, 0, 1, 'KIND'),"
    " (10, 'cust',  0, 3, '客户', 1, 1, 3, 2, 0, 3, 0, 0, 0, '12'),"
    " (10, 'qty',   1, 4, '数量', 1, 1, 1, 1, 0, 1, 0, 0, 0, null),"
    " (10, 'secret',0, 5, '隐藏', 0, 2, 1, 1, 0, 1, 0, 0, 0, null),"
    " (10, 'note',  0, 6, '备注', 1, 3, 1, 1, 1, 7, 0, 0, 0, null),"
    " (10, 'day',   0, 7, '日期', 1, 3, 2, 1, 0, 5, 1, 0, 0, null),"
    " (10, 'stop',  0, 8, '停用', 1, 3, 3, 1, 0, 6, 0, 0, 0, null),"
    " (10, 'title', 0, 9, '标题', 1, 3, 4, 1, 0, 0, 0, 0, 0, null);";

class HeaderPanelTest : public testing::Test {
 protected:
  // The panel is built from gfield before defineHeaderRecord adds a field per shown row. Those
  // fields go in before createDataSet. One record is then appended and posted, so the tests have a
  // current row to edit and read back through the data source.
  HeaderPanelTest() : f(QString::fromUtf8(kHeaderFields)), picks(f.engine.scratch()) {
    // Ordering by headflag, then statisid, gives the panel indices used below: 0 code, 1 kind, 2
    // cust, 3 note, 4 day, 5 stop, 6 title.
    gfield = &f.query(QStringLiteral("select * from gfield where formid=10 order by headflag, statisid"));
    panel = new HeaderPanel(HeaderMode::FourColumns, &window);
    // A 713-pixel width gives the four-column unit of 91 and pitch of 174 that the geometry test
    // expects.
    panel->resize(713, 200);
    header.addField(QStringLiteral("scratch"), FieldType::Text);
    panel->build(*gfield, &dshd, picks);
    panel->defineHeaderRecord(header);
    header.createDataSet();
    header.append();
    header.post();
    dshd.setDataSet(&header);
    window.resize(713, 300);
    window.show();
  }

  // value reads the header record's field as text, which is where the bound controls write what
  // the user enters.
  QWidget* control(const char* field) { return panel->controlFor(QLatin1String(field)); }
  QString value(const char* field) { return header.fieldByName(QLatin1String(field)).asString(); }
  // The panel paints each control's row colour into the palette's Base role, so that is the role
  // compared.
  static QColor base(QWidget* w) { return w->palette().color(QPalette::Base); }

  test::FrameFixture f;
  SysdictPickLists picks;
  Query* gfield = nullptr;
  RecordSet header;
  DataSource dshd;
  QWidget window;
  HeaderPanel* panel = nullptr;
};

TEST_F(HeaderPanelTest, OneControlPerShownHeaderRow) {
  // The 14 entries are two per shown row, even though 'title' has no control.
  ASSERT_EQ(panel->headercount(), 7);  // no detail row, no invisible row
  ASSERT_EQ(panel->headercontrols.size(), 14);
  QStringList captions;
  for (int k = 0; k < panel->headercount(); ++k) captions << panel->caption(k)->text();
  EXPECT_EQ(captions, (QStringList{"编码", "类别", "客户", "备注", "日期", "停用", "标题"}));

  EXPECT_NE(qobject_cast<DbEdit*>(control("code")), nullptr);
  auto* kind = qobject_cast<DbComboBox*>(control("kind"));
  ASSERT_NE(kind, nullptr);
  EXPECT_TRUE(kind->isEditable());
  EXPECT_EQ(kind->count(), 2);
  EXPECT_EQ(kind->itemText(0), QStringLiteral("批发"));
  EXPECT_NE(qobject_cast<DbLookupCombo*>(control("cust")), nullptr);
  // 'note' has code 7 (free text), yet it gets the same look-up combo as 'cust' with code 3.
  EXPECT_NE(qobject_cast<DbLookupCombo*>(control("note")), nullptr);
  EXPECT_NE(qobject_cast<DbDateEdit*>(control("day")), nullptr);
  EXPECT_NE(qobject_cast<DbCheckBox*>(control("stop")), nullptr);
  EXPECT_EQ(panel->control(6), nullptr);  // code 0: the caption only

  // The header record of the in-memory templates: one long text field per shown row.
  const int note = header.fieldIndex(QStringLiteral("note"));
  ASSERT_GE(note, 0);
  EXPECT_EQ(header.fieldDef(note).type, FieldType::Text);
  EXPECT_EQ(header.fieldDef(note).size, 1000);
  // 'qty' is a detail row, so the header record has no field for it.
  EXPECT_LT(header.fieldIndex(QStringLiteral("qty")), 0);
}

TEST_F(HeaderPanelTest, GeometryAndHeight) {
  EXPECT_EQ(panel->layout().unit(), 91);
  EXPECT_EQ(panel->height(), 98);  // rows 1 and 3
  struct Expect {
    int k;
    QRect caption;
    bool captionShown;
    QRect control;
  };
  // 'cust' spans two units, so its control is 182 wide. 'note' hides its caption, so its control
  // starts at x 10 and is 91 + 78 = 169 wide.
  const Expect expected[] = {
      {0, QRect(10, 10, 73, 21), true, QRect(88, 10, 91, 21)},
      {2, QRect(358, 10, 73, 21), true, QRect(436, 10, 182, 21)},
      {3, QRect(10, 62, 73, 21), false, QRect(10, 62, 169, 21)},  // hidelabel
      {5, QRect(358, 62, 73, 21), true, QRect(436, 62, 91, 21)},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.k);
    EXPECT_EQ(panel->caption(e.k)->geometry(), e.caption);
    EXPECT_EQ(panel->caption(e.k)->isVisible(), e.captionShown);
    EXPECT_EQ(panel->control(e.k)->geometry(), e.control);
  }

  // Wider: columns move apart and controls widen; tops and the height stay.
  panel->resize(1024, panel->height());
  EXPECT_EQ(panel->layout().unit(), 169);
  EXPECT_EQ(panel->caption(2)->geometry(), QRect(514, 10, 73, 21));
  EXPECT_EQ(panel->control(2)->geometry(), QRect(592, 10, 338, 21));
  EXPECT_EQ(panel->control(3)->geometry(), QRect(10, 62, 247, 21));
  EXPECT_EQ(panel->height(), 98);
}

// At the width a document window opens with, a date box is as wide as its whole date needs,
// reaching into the gap before the next column but not over its caption; wider, the layout's
// width is enough.
TEST_F(HeaderPanelTest, ADateBoxShowsItsWholeDate) {
  // At 721 pixels the unit is 93 and the pitch 176. 'day' in column 2 starts at 264, its layout
  // width ends at x 356, and the 停用 caption starts at 362, so the box may grow by at most five
  // pixels.
  auto* day = qobject_cast<DbDateEdit*>(control("day"));
  ASSERT_NE(day, nullptr);
  header.edit();
  header.fieldByName(QStringLiteral("day")).setValue(QStringLiteral("2026-12-15"));
  header.post();
  const int dayRow = 4, nextCaption = 5;  // 停用 follows 日期 on the third row
  for (int width : {721, 1024}) {
    SCOPED_TRACE(width);
    panel->resize(width, panel->height());
    const HeaderRow& row = panel->rows()[dayRow];
    // The box must be at least as wide as the larger of its own size hint and the layout width for
    // its row.
    EXPECT_GE(day->width(), std::max(day->minimumSizeHint().width(), panel->layout().controlWidth(row)));
    EXPECT_LT(day->geometry().right(), panel->caption(nextCaption)->x());
    EXPECT_EQ(day->text(), QStringLiteral("2026-12-15"));
  }
}

// These three controls cover the three colour cases: 'kind' is read-only and a link field, 'code'
// is a key-input field, and 'day' is only read-only.
TEST_F(HeaderPanelTest, ReadOnlyAndColours) {
  auto* kind = qobject_cast<DbComboBox*>(control("kind"));
  EXPECT_TRUE(kind->isReadOnly());
  EXPECT_EQ(base(kind), QColor(255, 255, 0));  // a link field is yellow, still read-only
  EXPECT_EQ(base(control("code")), QColor(208, 208, 255));
  auto* day = qobject_cast<DbDateEdit*>(control("day"));
  EXPECT_TRUE(day->isReadOnly());
  EXPECT_EQ(base(day), QColor(231, 231, 231));
}

// The check box writes the text "1" or "0" into its field rather than a boolean.
TEST_F(HeaderPanelTest, CheckBoxStoresOneAndZero) {
  auto* stop = qobject_cast<DbCheckBox*>(control("stop"));
  stop->click();
  EXPECT_EQ(value("stop"), QStringLiteral("1"));
  stop->click();
  EXPECT_EQ(value("stop"), QStringLiteral("0"));
}

// A look-up combo's button calls HDpop, and Enter or Return in its line edit calls HDKeyDown, each
// with the field name. 'note', a free-text field, relays Enter too.
TEST_F(HeaderPanelTest, LookupFieldsRelayButtonAndEnter) {
  QStringList calls;
  panel->HDpop = [&](const QString& field) { calls << "pop " + field; };
  panel->HDKeyDown = [&](const QString& field) { calls << "enter " + field; };
  auto* cust = qobject_cast<DbLookupCombo*>(control("cust"));
  cust->button()->click();
  QTest::keyClick(cust->lineEdit(), Qt::Key_Return);
  auto* note = qobject_cast<DbLookupCombo*>(control("note"));
  QTest::keyClick(note->lineEdit(), Qt::Key_Enter);
  // Enter in a plain edit asks for nothing.
  QTest::keyClick(qobject_cast<QLineEdit*>(control("code")), Qt::Key_Return);
  EXPECT_EQ(calls, (QStringList{"pop cust", "enter cust", "enter note"}));
}

// hookChange is given the upper-case name "CODE" yet reports the field as "code", so names are
// matched without regard to case.
TEST_F(HeaderPanelTest, KeyPressHookMayDiscardTyping) {
  QStringList changed;
  QObject context;
  HeaderPanel::hookChange(header, {QStringLiteral("CODE")}, &context,
                          [&](const QString& field) { changed << field; });

  auto* code = qobject_cast<QLineEdit*>(control("code"));
  QTest::keyClicks(code, QStringLiteral("A1"));
  EXPECT_EQ(value("code"), QStringLiteral("A1"));
  EXPECT_FALSE(changed.isEmpty());

  // Returning true from HDKeyPress swallows the key, both in a plain edit and in a look-up combo's
  // line edit, so neither field changes.
  panel->HDKeyPress = [](const QString&, QKeyEvent*) { return true; };  // not editable
  QTest::keyClicks(code, QStringLiteral("B"));
  auto* cust = qobject_cast<DbLookupCombo*>(control("cust"));
  QTest::keyClicks(cust->lineEdit(), QStringLiteral("C"));
  EXPECT_EQ(value("code"), QStringLiteral("A1"));
  EXPECT_EQ(value("cust"), QString());

  // Only the named fields reach the change hook.
  changed.clear();
  // 'note' is not among the hooked names, so setting it calls nothing.
  header.edit();
  header.fieldByName(QStringLiteral("note")).setValue(QStringLiteral("x"));
  header.fieldByName(QStringLiteral("code")).setValue(QStringLiteral("Z"));
  EXPECT_EQ(changed, QStringList{"code"});
}

// Without shown rows the panel keeps the 20-pixel base height of panelHeight and creates no child
// widgets at all, not even captions.
TEST(HeaderPanelEmptyTest, NoShownRowsGiveATwentyPixelPanel) {
  test::FrameFixture f;
  SysdictPickLists picks(f.engine.scratch());
  Query& gfield = f.query(QStringLiteral("select * from gfield where formid=99"));
  DataSource dshd;
  HeaderPanel panel;
  panel.resize(713, 100);
  panel.build(gfield, &dshd, picks);
  EXPECT_EQ(panel.headercount(), 0);
  EXPECT_EQ(panel.height(), 20);
  EXPECT_TRUE(panel.findChildren<QWidget*>().isEmpty());
}

}  // namespace
}  // namespace quorin
