// Deleting materials the order lines still use (A01 and B01 are on lines, the others are not):
// 删除, ctrl+D and the grid's ctrl+Delete refuse such a row and say where it is used; a row
// nobody uses goes as before. The check looks at the row as the database holds it.
#include "type01_fixture.h"

namespace quorin::test {
namespace {

using Kind = RecordingUserPort::Kind;

const QString kA01Used = QStringLiteral("数据仍在使用，不能删除：\n订单明细（line.matcode）使用了“A01”");

using Type01InUse = Type01Test;

TEST_F(Type01InUse, EveryWayOfDeletingRefusesAUsedRow) {
  Ttype01* w = open(11);
  ASSERT_NE(w, nullptr);
  const std::function<void()> deletes[] = {
      [&] { click(w, w->BT_Del); },
      [&] { key(w, Qt::Key_D, Qt::ControlModifier); },
      // The grid asks nothing about a row that cannot go (a question would fail the test).
      [&] { key(w, Qt::Key_Delete, Qt::ControlModifier); },
  };
  for (const auto& remove : deletes) {
    port.clear();
    focusCell(w, rowOf(w, "A01"), "name");
    remove();
    EXPECT_EQ(port.texts(Kind::Warning), QStringList{kA01Used});
    EXPECT_EQ(port.entries().size(), 1u);
    EXPECT_EQ(w->client_hdtable->recordCount(), 5);
  }
  EXPECT_FALSE(w->hasUnsavedChanges());

  // A02 is nobody's: the grid asks, and it goes.
  port.clear();
  port.answerNext(true);
  focusCell(w, rowOf(w, "A02"), "name");
  key(w, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(port.texts(Kind::Question), QStringList{DataGrid::deleteQuestion()});
  click(w, w->BT_save);
  EXPECT_EQ(rows("select code from mat order by code"), (QStringList{"A01", "B01", "B02", "Q'1"}));
}

TEST_F(Type01InUse, TheRowIsCheckedAsTheDatabaseHoldsIt) {
  Ttype01* w = open(11);
  ASSERT_NE(w, nullptr);
  // A new code typed over A01 is not saved yet: the lines still use A01.
  focusCell(w, rowOf(w, "A01"), "code");
  type(w, "Z9");
  key(w, Qt::Key_Return);
  focusCell(w, rowOf(w, "Z9"), "name");
  click(w, w->BT_Del);
  EXPECT_EQ(port.texts(Kind::Warning), QStringList{kA01Used});
  EXPECT_EQ(text(w, rowOf(w, "Z9"), "code"), QStringLiteral("Z9"));

  // A row added a moment ago is in no one's use, even with a used code typed in.
  port.clear();
  click(w, w->BT_ADD);
  focusCell(w, w->client_hdtable->currentRow(), "name");
  type(w, "fresh");
  focusCell(w, w->client_hdtable->currentRow(), "code");
  type(w, "B01");
  key(w, Qt::Key_Return);
  focusCell(w, rowOf(w, "B02"), "name");
  focusCell(w, rowOf(w, "fresh", "name"), "name");
  ASSERT_FALSE(w->client_hdtable->isEditing());
  click(w, w->BT_Del);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(w->client_hdtable->recordCount(), 5);
}

}  // namespace
}  // namespace quorin::test
