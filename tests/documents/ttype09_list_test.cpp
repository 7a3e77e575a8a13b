// The document list: date range and unconfirmed switch, status filters, quick search, a bad
// date, opening documents and stepping through the list from them, a fresh list after a save.
#include "document_window_fixture.h"

#include "templates/common/query_panel.h"

#include <QCheckBox>

namespace quorin::test {
namespace {

class DocumentListTest : public DocumentWindowTest {
 protected:
  DocumentListTest() {
    // The clock says 2024-03-05: the default range is the seven days up to it.
    addDocument(QStringLiteral("IN1"), 501, QStringLiteral("2024-03-01"), QStringLiteral("S1"), {{QStringLiteral("M1"), 1}}, 10, 3, 100);
    addDocument(QStringLiteral("IN2"), 501, QStringLiteral("2024-03-04"), QStringLiteral("S1"), {{QStringLiteral("M1"), 2}});
    addDocument(QStringLiteral("IN3"), 501, QStringLiteral("2024-01-10"), QStringLiteral("S1"), {{QStringLiteral("M1"), 3}}, 10, 3, 100);
    addDocument(QStringLiteral("IN4"), 501, QStringLiteral("2024-01-11"), QStringLiteral("S1"), {{QStringLiteral("M1"), 4}});
    addDocument(QStringLiteral("IN5"), 501, QStringLiteral("2024-03-03"), QStringLiteral("S1"), {{QStringLiteral("M1"), 5}}, 10, 3, 200);
    addDocument(QStringLiteral("OUT1"), 502, QStringLiteral("2024-03-03"), QStringLiteral("S1"), {{QStringLiteral("M1"), 5}});
  }
  static QStringList codes(Ttype09* w) {
    QStringList out;
    const int col = w->client_hdtable->fieldIndex(QStringLiteral("doccode"));
    for (int r = 0; r < w->client_hdtable->recordCount(); ++r) out << w->client_hdtable->text(r, col);
    return out;
  }
};

TEST_F(DocumentListTest, RangeUnconfirmedSwitchAndStatusFilters) {
  Ttype09* w = openList(509);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->docformid, 501);
  EXPECT_EQ(w->datebegin->text(), QStringLiteral("2024-02-27"));
  EXPECT_EQ(w->dateend->text(), QStringLiteral("2024-03-05"));
  EXPECT_TRUE(w->CK_showunpost->isChecked());
  // In range, plus every unconfirmed document; 本阶段 hides the processed IN5.
  EXPECT_EQ(codes(w), (QStringList{QStringLiteral("IN4"), QStringLiteral("IN1"), QStringLiteral("IN2")}));
  EXPECT_TRUE(w->l_recordcount->text().endsWith(QStringLiteral(" / 3"))) << w->l_recordcount->text().toStdString();
  struct Case { QRadioButton* button; QStringList expected; };
  for (const Case& c : {Case{w->RB_unpost, {QStringLiteral("IN4"), QStringLiteral("IN2")}},
                        Case{w->RB_posted, {QStringLiteral("IN1")}},
                        Case{w->RB_left, {QStringLiteral("IN5")}},
                        Case{w->RB_last, {}},
                        Case{w->RB_all, {QStringLiteral("IN4"), QStringLiteral("IN1"), QStringLiteral("IN5"), QStringLiteral("IN2")}},
                        Case{w->RB_current, {QStringLiteral("IN4"), QStringLiteral("IN1"), QStringLiteral("IN2")}}}) {
    QTest::mouseClick(c.button, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(codes(w), c.expected) << c.button->text().toStdString();
  }
}

TEST_F(DocumentListTest, QuickSearchAndABadDate) {
  Ttype09* w = openList(509);
  ASSERT_NE(w, nullptr);
  // A code typed exactly finds its document outside the range; a quote is just a character.
  w->fastdoccode->setFocus();
  QTest::keyClicks(w->fastdoccode, QStringLiteral("IN3"));
  QTest::keyClick(w->fastdoccode, Qt::Key_Return);
  EXPECT_EQ(codes(w), QStringList{QStringLiteral("IN3")});
  w->fastdoccode->setText(QStringLiteral("IN3' or '1'='1"));
  QTest::keyClick(w->fastdoccode, Qt::Key_Return);
  EXPECT_TRUE(codes(w).isEmpty());
  EXPECT_TRUE(port.texts().isEmpty());

  w->datebegin->setText(QStringLiteral("2024-13-45"));
  w->Panelquery->show();
  QTest::keyClick(w, Qt::Key_F5);
  w->BT_findClick();  // closes the panel and runs the range
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("日期格式不对：2024-13-45")});
  w->datebegin->setText(QStringLiteral("2024-01-01"));
  w->CK_showunpost->setChecked(false);
  port.clear();
  w->Panelquery->show();
  w->BT_findClick();
  EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(codes(w), (QStringList{QStringLiteral("IN3"), QStringLiteral("IN4"), QStringLiteral("IN1"), QStringLiteral("IN2")}));
}

TEST_F(DocumentListTest, OpeningDocumentsSteppingAndAFreshListAfterSaving) {
  Ttype09* list = openList(509);
  ASSERT_NE(list, nullptr);
  list->client_hdtable->locate(QStringLiteral("doccode"), QStringLiteral("IN1"));
  list->dbg1DblClick();
  ASSERT_EQ(documents.size(), 1);
  Ttype05* doc = documents.last();
  EXPECT_EQ(doc->formid, 501);
  EXPECT_EQ(doc->doccode, QStringLiteral("IN1"));
  EXPECT_EQ(doc->statusLable->text(), QStringLiteral("已确认"));
  EXPECT_EQ(doc->listLink(), static_cast<DocListLink*>(list));
  click(doc, doc->bt_NEXTDOC);
  EXPECT_EQ(doc->doccode, QStringLiteral("IN2"));
  EXPECT_EQ(doc->statusLable->text(), QStringLiteral("未确认"));
  EXPECT_EQ(doc->client_dttable->recordCount(), 1);
  click(doc, doc->bt_NEXTDOC);  // the last row: it stays
  EXPECT_EQ(doc->doccode, QStringLiteral("IN2"));
  click(doc, doc->bt_PREDOC);
  click(doc, doc->bt_PREDOC);
  EXPECT_EQ(doc->doccode, QStringLiteral("IN4"));

  // 新单 on the list opens a new document; its save shows in the list at once.
  list->BT_newdocClick();
  ASSERT_EQ(documents.size(), 2);
  Ttype05* fresh = documents.last();
  EXPECT_EQ(fresh->doccode, QStringLiteral("新单"));
  typeHeader(fresh, "stcode", QStringLiteral("S2"));
  enterLine(fresh, 0, QStringLiteral("M2"), QStringLiteral("1"), QStringLiteral("1"));
  click(fresh, fresh->BT_save);
  EXPECT_TRUE(port.texts().isEmpty()) << port.texts().join(u'\n').toStdString();
  EXPECT_TRUE(codes(list).contains(QStringLiteral("IN00000001")));
  EXPECT_EQ(list->client_hdtable->fieldByName(QStringLiteral("doccode")).asString(), QStringLiteral("IN00000001"));
  delete list;
  EXPECT_EQ(fresh->listLink(), nullptr);  // the closed list is gone; stepping does nothing
  click(fresh, fresh->bt_NEXTDOC);
  EXPECT_EQ(fresh->doccode, QStringLiteral("IN00000001"));
}

}  // namespace
}  // namespace quorin::test
