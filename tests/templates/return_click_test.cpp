// Returning a picked row into header fields: the values land in the calling record and the
// focus moves on to the next writable header field, in row and column order, that is still
// 0 or empty.
#include "engine/column_spec.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_source.h"
#include "support/temp_database.h"
#include "templates/common/header_panel.h"
#include "templates/common/return_click.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quorin::test {
namespace {

// Form 30's header: a look-up code and its read-only name on the first row, then a note,
// a quantity and a memo; a hidden field never takes the focus.
const char* kHeader = R"SQL(
insert into gfield (formid, fieldid, headflag, statisid, fieldname, visible, readonly, RowNo, ColNo,
                    ControlType) values
  (30, 'fcode', 0, 1, '编码', 1, 0, 1, 1, 3),
  (30, 'fname', 0, 2, '名称', 1, 1, 1, 2, 1),
  (30, 'memo',  0, 3, '备注', 1, 0, 2, 2, 1),
  (30, 'qty',   0, 4, '数量', 1, 0, 2, 1, 1),
  (30, 'note',  0, 5, '说明', 1, 0, 1, 3, 1),
  (30, 'secret', 0, 6, '隐藏', 0, 0, 1, 4, 1);
create table src (code text, name text);
insert into src values ('K1', '甲');
)SQL";

class NoPickLists : public PickListSource {
 public:
  QStringList dictValues(const QString&) override { return {}; }
};

class ReturnIntoHeaderTest : public ::testing::Test {
 protected:
  ReturnIntoHeaderTest() : db(QString::fromUtf8(kHeader)), gfield(db.conn()), source(db.conn()) {
    gfield.setSql(QStringLiteral("select * from gfield where formid=30 order by statisid"));
    gfield.open();
    source.setSql(QStringLiteral("select * from src"));
    source.open();
    header.addField(QStringLiteral("fcode"), FieldType::Text, 20);
    header.addField(QStringLiteral("fname"), FieldType::Text, 20);
    header.addField(QStringLiteral("memo"), FieldType::Text, 20);
    header.addField(QStringLiteral("qty"), FieldType::Float);
    header.addField(QStringLiteral("note"), FieldType::Text, 20);
    header.addField(QStringLiteral("secret"), FieldType::Text, 20);
    header.createDataSet();
    header.append();
    header.post();
  }
  void set(const char* field, const QVariant& value) {
    if (!header.isEditing()) header.edit();
    header.fieldByName(QLatin1String(field)).setValue(value);
    header.post();
  }

  TempDatabase db;
  Query gfield;
  Query source;
  RecordSet header;
};

TEST_F(ReturnIntoHeaderTest, NextFieldToFillFollowsRowsAndColumns) {
  const struct {
    const char* note;
    double qty;
    const char* memo;
    const char* after;
    const char* next;
  } cases[] = {
      {"", 0, "", "fcode", "note"},        // row 1 column 3 comes before row 2
      {"x", 0, "", "fcode", "qty"},        // a number still 0 is to be filled
      {"x", 5, "", "fcode", "memo"},
      {"x", 5, "m", "fcode", ""},          // everything filled: the focus stays
      {"", 0, "", "note", "qty"},          // the search starts after the first target
      {"x", 5, "", "nosuch", "memo"},      // an unknown target: after the first field
  };
  for (const auto& c : cases) {
    set("note", QString::fromUtf8(c.note));
    set("qty", c.qty);
    set("memo", QString::fromUtf8(c.memo));
    EXPECT_EQ(nextHeaderFieldToFill(gfield, header, QLatin1String(c.after)), QLatin1String(c.next))
        << c.note << " " << c.qty << " " << c.memo << " after " << c.after;
  }
}

TEST_F(ReturnIntoHeaderTest, ReturnFillsTheHeaderAndFocusesTheNextField) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  DataSource dshd(&header);
  auto* panel = new HeaderPanel(HeaderMode::FourColumns, &window);
  NoPickLists pickLists;
  panel->build(gfield, &dshd, pickLists);
  layout->addWidget(panel);
  DataGrid lookupGrid;
  lookupGrid.setDataSet(&source);
  window.resize(700, 200);
  window.show();
  window.activateWindow();
  (void)QTest::qWaitForWindowActive(&window);
  set("note", QStringLiteral("已填"));

  returnClick(source, &header, lookupGrid, QStringLiteral("code;name"), QStringLiteral("fcode;fname"),
              &gfield, false, nullptr);
  QApplication::processEvents();
  EXPECT_EQ(header.fieldByName(QStringLiteral("fcode")).asString(), QStringLiteral("K1"));
  EXPECT_EQ(header.fieldByName(QStringLiteral("fname")).asString(), QStringLiteral("甲"));
  QWidget* qty = panel->controlFor(QStringLiteral("qty"));
  ASSERT_NE(qty, nullptr);
  EXPECT_EQ(headerControlFor(header, QStringLiteral("qty")), qty);
  EXPECT_TRUE(qty->hasFocus() || qty->isAncestorOf(QApplication::focusWidget()));
}

}  // namespace
}  // namespace quorin::test
