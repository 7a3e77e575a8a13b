// A tree as the look-up window of tree-coded master data: a double click on a node hands its
// row back; Enter with a prefix only one row fits returns it without showing the tree.
#include "trees/trees_fixture.h"

namespace quorin::test {
namespace {

class TreeLookup : public TreesTest {
 protected:
  void settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The order lines with the cursor in the group column of the first line.
  Ttype01* linesAtGroup() {
    Ttype01* w = open<Ttype01>(41, 1);
    if (w == nullptr) return nullptr;
    QTableView* view = w->dbg1->tableView();
    view->setFocus();
    GridColumn* c = w->dbg1->columnByFieldName(QStringLiteral("grpcode"));
    view->setCurrentIndex(w->dbg1->model()->index(0, w->dbg1->columnIndex(c)));
    QApplication::processEvents();
    return w;
  }
  static QString text(Ttype01* w, const char* field) {
    return w->client_hdtable->fieldByName(QLatin1String(field)).asString();
  }
};

TEST_F(TreeLookup, ADoubleClickOnANodeReturnsItsRow) {
  Ttype01* w = linesAtGroup();
  ASSERT_NE(w, nullptr);
  typeFocused(QStringLiteral("A"));
  keyFocused(Qt::Key_Return);  // A, A1, A11 and A2 fit: the tree shows
  settle();
  auto* tree = qobject_cast<Ttype02*>(newest());
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(tree->isVisible());
  EXPECT_TRUE(tree->BT_return->isVisible());
  EXPECT_EQ(captions(tree->treePanel), (QStringList{"A 钢材", "  A1 螺纹钢", "    A11 HRB400", "  A2 钢板"}));

  doubleClickNode(tree->treePanel, "100001100002");
  settle();
  EXPECT_TRUE(windows.last().isNull());
  EXPECT_EQ(text(w, "grpcode"), QStringLiteral("A1"));
  EXPECT_EQ(text(w, "grpname"), QStringLiteral("螺纹钢"));
  click(w, w->BT_save);
  EXPECT_EQ(rows("select grpcode, grpname from line"), QStringList{"A1|螺纹钢"});
}

TEST_F(TreeLookup, EnterWithAPrefixOfOneRowReturnsItUnseen) {
  Ttype01* w = linesAtGroup();
  ASSERT_NE(w, nullptr);
  typeFocused(QStringLiteral("A2"));
  keyFocused(Qt::Key_Return);
  settle();
  EXPECT_TRUE(windows.last().isNull());
  EXPECT_EQ(text(w, "grpcode"), QStringLiteral("A2"));
  EXPECT_EQ(text(w, "grpname"), QStringLiteral("钢板"));
  EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(u'\n').toStdString();
}

}  // namespace
}  // namespace quorin::test
