// The maintained tree list's record view: Enter in a look-up field posts the row and clears
// the values that depend on the field before the look-up, so that a look-up given up leaves
// no old value beside a new code.
#include "platform/ui/data_source.h"
#include "platform/ui/bound_edits.h"
#include "trees/trees_fixture.h"

namespace quorin::test {
namespace {

class Type02RecordView : public TreesTest {
 protected:
  Type02RecordView()
      : TreesTest(QStringLiteral("update gfield set ControlType = 3, ft = '99', FTFormType = 99, "
                                 "emptyrefdata = 'memo' where formid = 21 and fieldid = 'name';")) {}
};

TEST_F(Type02RecordView, EnterInALookUpFieldClearsWhatDependsOnItFirst) {
  auto* w = open<Ttype02>(21, 2);
  ASSERT_NE(w, nullptr);
  clickNode(w->treePanel, "100003");
  typeInto(w->Panel3, "memo", QStringLiteral("旧备注"));
  auto* lookup = qobject_cast<DbLookupCombo*>(w->Panel3->controlFor(QStringLiteral("name")));
  ASSERT_NE(lookup, nullptr);
  lookup->lineEdit()->setFocus();
  QTest::keyClick(lookup->lineEdit(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(w->client_hdtable->fieldByName(QStringLiteral("memo")).asString(), QString());
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  click(w, w->BT_save);
  EXPECT_EQ(rows("select grpcode, coalesce(memo, '') from grp where rowid = '100003'"), QStringList{"B|"});
}

}  // namespace
}  // namespace quorin::test
