// The date-range list: read only, the two dates restricting the list to the rows of that
// range (both days included) and reading it again when changed, a table without a date
// column, the query run, link restrictions and the status label.
#include "headdetail_fixture.h"

#include <QDateEdit>

namespace quorin::test {
namespace {

Ttype06* asList(QWidget* w) { return qobject_cast<Ttype06*>(w); }

QStringList listed(Ttype06* w, const char* field) {
  QStringList out;
  RecordSet& rs = *w->hdtable1;
  const int col = rs.fieldIndex(QLatin1String(field));
  for (int r = 0; r < rs.recordCount(); ++r) out << rs.text(r, col);
  return out;
}

TEST_F(HeadDetailTest, DateRangeListShowsTheRowsOfItsDaysOnly) {
  Ttype06* w = asList(openAny(40, 6));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("40_导出记录"));
  for (QAction* b : {w->BT_ADD, w->BT_Del, w->BT_save, w->BT_cancel}) EXPECT_FALSE(b->isVisible());
  EXPECT_FALSE(w->BT_link->isVisible());
  EXPECT_EQ(w->datecolumn, QStringLiteral("exportdate"));
  // The clock says 2024-03-05: the month so far, the evening of the last day included.
  EXPECT_EQ(w->datebegin->date(), QDate(2024, 3, 1));
  EXPECT_EQ(w->dateend->date(), QDate(2024, 3, 5));
  EXPECT_EQ(listed(w, "filename"), (QStringList{"b.xlsx", "c.xlsx"}));
  EXPECT_EQ(w->Label1->text(), QStringLiteral("1 / 2"));
  EXPECT_EQ(w->dbg1->columnCount(), 3);

  w->datebegin->setDate(QDate(2024, 2, 10));
  EXPECT_EQ(listed(w, "filename"), (QStringList{"a.xlsx", "b.xlsx", "c.xlsx"}));
  w->dateend->setDate(QDate(2024, 3, 6));
  EXPECT_EQ(listed(w, "filename"), (QStringList{"a.xlsx", "b.xlsx", "c.xlsx", "d.xlsx"}));
  EXPECT_EQ(w->Label1->text(), QStringLiteral("1 / 4"));
  // A range that holds nothing leaves the label as it was.
  w->datebegin->setDate(QDate(2025, 1, 1));
  EXPECT_EQ(w->hdtable1->recordCount(), 0);
  EXPECT_EQ(w->Label1->text(), QStringLiteral("1 / 4"));
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();

  // Nothing typed into the list is kept.
  EXPECT_EQ(w->dbg1->allowedOperations(), GridOperations());
}

TEST_F(HeadDetailTest, DatesChangeNothingWithoutADateColumn) {
  Ttype06* w = asList(openAny(41, 6));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->datecolumn.isEmpty());
  EXPECT_EQ(listed(w, "code"), (QStringList{"N1", "N2"}));
  const QString before = w->hdtable1->sql();
  w->datebegin->setDate(QDate(2030, 1, 1));
  EXPECT_EQ(w->hdtable1->sql(), before);
  EXPECT_EQ(w->hdtable1->recordCount(), 2);
}

TEST_F(HeadDetailTest, LinkRestrictsTheListAndAQueryRunReplacesTheRestriction) {
  FormRequest link;
  link.openedByLink = true;
  link.linkFields = QStringList{QStringLiteral("username")};
  link.linkValues = QStringList{QStringLiteral("李四")};
  Ttype06* w = asList(openAny(40, 6, link));
  ASSERT_NE(w, nullptr);
  w->dateend->setDate(QDate(2024, 12, 31));
  EXPECT_EQ(listed(w, "filename"), (QStringList{"b.xlsx", "d.xlsx"}));

  click(w, w->BT_find);
  ASSERT_TRUE(w->Panelquery->isOpen());
  RecordSet& conditions = *w->Panelquery->client_querytable;
  conditions.append();
  conditions.fieldByName(QStringLiteral("joinflag")).setValue(QStringLiteral("与"));
  conditions.fieldByName(QStringLiteral("fieldid")).setValue(QStringLiteral("filename"));
  conditions.fieldByName(QStringLiteral("conflag")).setValue(QStringLiteral("匹配"));
  conditions.fieldByName(QStringLiteral("fieldvalue")).setValue(QStringLiteral("c"));
  conditions.post();
  click(w, w->BT_find);
  // The user's condition in place of the link's; the dates still hold.
  EXPECT_EQ(listed(w, "filename"), QStringList{"c.xlsx"});
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
}

}  // namespace
}  // namespace quorin::test
