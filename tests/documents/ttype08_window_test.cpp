// The three-level document window: sums over two levels, the sub-line grid following the
// current line, save of three levels with the after-save procedure, ct check, delete of all
// three levels, confirmation (quoted group code, filterstring, numeric markers).
#include "documents3_fixture.h"
#include "support/test_backend.h"

namespace quorin::test {
namespace {

TEST_F(ThreeLevelTest, SumsFlowUpTwoLevelsAndSaveWritesAllThreeLevels) {
  Ttype08* w = openOrder();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("801_采购订单 新单"));
  typeInto(w->Panel3, "companyid", QStringLiteral("C1"));
  typeInto(w->Panel3, "supplier", QStringLiteral("O'Neil"));
  addLine(w, 0, QStringLiteral("M1"), QStringLiteral("2"));
  addDelivery(w, 0, QStringLiteral("3"));
  addDelivery(w, 1, QStringLiteral("4"));
  // Delivery quantities add up into the line, the line's formula and sums into the header.
  EXPECT_EQ(w->client_dttable->fieldByName(QStringLiteral("qty")).asString(), QStringLiteral("7"));
  EXPECT_EQ(w->client_dttable->fieldByName(QStringLiteral("amount")).asString(), QStringLiteral("14"));
  addLine(w, 1, QStringLiteral("M2"), QStringLiteral("5"));
  EXPECT_EQ(w->dbg2->rowCount(), 0);  // the new line has no delivery lines yet
  addDelivery(w, 0, QStringLiteral("1.5"));
  EXPECT_EQ(w->client_hdtable->fieldByName(QStringLiteral("sumqty")).asString(), QStringLiteral("8.5"));
  EXPECT_EQ(w->client_hdtable->fieldByName(QStringLiteral("sumamount")).asString(), QStringLiteral("21.5"));

  click(w, w->BT_save);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows(QStringLiteral("select doccode, formid, companyid, periodid, supplier, sumqty, sumamount, docstatus, "
                                "ct, entername, enterdate from po_h")),
            QStringList{QStringLiteral("PO00000001|801|C1|C1-2403|O'Neil|8.5|21.5|0|2|张三|2024-03-05")});
  EXPECT_EQ(rows(QStringLiteral("select doccode, docitem, matcode, qty, price, amount from po_l order by docitem")),
            (QStringList{QStringLiteral("PO00000001|1|M1|7|2|14"), QStringLiteral("PO00000001|2|M2|1.5|5|7.5")}));
  // Each delivery line hangs on its line, carries the code and its initial values (the
  // header's date, the line's material).
  EXPECT_EQ(rows(QStringLiteral("select s.doccode, l.docitem, s.docitem, s.qty, s.deliverdate, s.note from po_s s "
                                "join po_l l on l.rowid = s.rowid order by l.docitem, s.docitem")),
            (QStringList{QStringLiteral("PO00000001|1|1|3|2024-03-05|M1"), QStringLiteral("PO00000001|1|2|4|2024-03-05|M1"),
                         QStringLiteral("PO00000001|2|1|1.5|2024-03-05|M2")}));
  EXPECT_EQ(rows(QStringLiteral("select event, eventtime from log_po_h")),
            QStringList{QStringLiteral("创建|2024-03-05 10:20:30")});
  // The after-save procedure got text, number and date, typed from the catalogue.
  EXPECT_EQ(rows(QStringLiteral("select * from po_after")), QStringList{QStringLiteral("PO00000001|8.5|O'Neil|2024-03-05")});
  EXPECT_EQ(w->windowTitle(), QStringLiteral("801_采购订单 PO00000001"));
}

TEST_F(ThreeLevelTest, SubLineGridFollowsTheCurrentLine) {
  addOrder(QStringLiteral("PO1"), {{1, 2}, {5}});
  Ttype08* w = openOrder(QStringLiteral("PO1"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->dbg2->rowCount(), 2);
  selectLine(w, 1);
  ASSERT_EQ(w->dbg2->rowCount(), 1);
  EXPECT_EQ(w->client_detailtable->fieldByName(QStringLiteral("qty")).asString(), QStringLiteral("5"));
  // A new delivery line belongs to the line that is current.
  addDelivery(w, 1, QStringLiteral("2"));
  EXPECT_EQ(w->client_dttable->fieldByName(QStringLiteral("qty")).asString(), QStringLiteral("7"));
  EXPECT_EQ(w->client_hdtable->fieldByName(QStringLiteral("sumqty")).asString(), QStringLiteral("10"));
  selectLine(w, 0);
  EXPECT_EQ(w->dbg2->rowCount(), 2);
  click(w, w->BT_save);
  EXPECT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  EXPECT_EQ(rows(QStringLiteral("select rowid, printf('%g', qty) from po_s order by rowid, qty")),
            (QStringList{QStringLiteral("PO1-L1|1"), QStringLiteral("PO1-L1|2"), QStringLiteral("PO1-L2|2"),
                         QStringLiteral("PO1-L2|5")}));
  EXPECT_EQ(rows(QStringLiteral("select qty from po_l order by docitem")), (QStringList{QStringLiteral("3"), QStringLiteral("7")}));
}

TEST_F(ThreeLevelTest, DeletingLinesAndDocumentsTakesTheirSubLines) {
  addOrder(QStringLiteral("PO1"), {{1, 2}, {5}});
  addOrder(QStringLiteral("PO2"), {{9}});
  Ttype08* w = openOrder(QStringLiteral("PO1"));
  ASSERT_NE(w, nullptr);
  selectLine(w, 0);
  click(w, w->BT_Del);
  EXPECT_EQ(w->client_hdtable->fieldByName(QStringLiteral("sumqty")).asString(), QStringLiteral("5"));
  click(w, w->BT_save);
  EXPECT_EQ(rows(QStringLiteral("select detailrowid from po_s where doccode='PO1'")), QStringList{QStringLiteral("PO1-S3")});
  EXPECT_EQ(rows(QStringLiteral("select rowid from po_l where doccode='PO1'")), QStringList{QStringLiteral("PO1-L2")});

  // A delivery line alone, from the lower grid.
  w->dbg2->tableView()->setFocus();
  QApplication::processEvents();
  click(w, w->BT_Del);
  EXPECT_EQ(w->client_dttable->fieldByName(QStringLiteral("qty")).asString(), QStringLiteral("0"));

  port.answerNext(true);
  click(w, w->BT_deldoc);
  EXPECT_EQ(port.texts().last(), QStringLiteral("是否删除掉该单据,删除后不可恢复"));
  for (const char* table : {"po_h", "po_l", "po_s"})
    EXPECT_EQ(rows(QStringLiteral("select distinct doccode from ") + QLatin1String(table)), QStringList{QStringLiteral("PO2")})
        << table;
  EXPECT_EQ(w->doccode, QStringLiteral("新单"));
}

TEST_F(ThreeLevelTest, ALaterSaveDoesNotOverwriteAnotherUsersChange) {
  addOrder(QStringLiteral("PO1"), {{1}});
  Ttype08* w = openOrder(QStringLiteral("PO1"));
  ASSERT_NE(w, nullptr);
  db.conn().execute(QStringLiteral("update po_h set supplier='other', ct=3"));
  typeInto(w->Panel3, "supplier", QStringLiteral("mine"));
  click(w, w->BT_save);
  EXPECT_EQ(port.texts(), QStringList{staleDocumentMessage()});
  EXPECT_EQ(rows(QStringLiteral("select supplier, ct from po_h")), QStringList{QStringLiteral("other|3")});
  EXPECT_EQ(rows(QStringLiteral("select count(*) from log_po_h")), QStringList{QStringLiteral("0")});
  EXPECT_EQ(rows(QStringLiteral("select count(*) from po_after")), QStringList{QStringLiteral("0")});
}

TEST_F(ThreeLevelTest, PeriodOfTheCompanyAndAFailingAfterSaveProcedure) {
  Ttype08* w = openOrder();
  ASSERT_NE(w, nullptr);
  typeInto(w->Panel3, "companyid", QStringLiteral("C2"));  // its March is closed
  addLine(w, 0, QStringLiteral("M1"), QStringLiteral("1"));
  click(w, w->BT_save);
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("当前期间未打开")});
  EXPECT_EQ(rows(QStringLiteral("select count(*) from po_h")), QStringList{QStringLiteral("0")});

  // A procedure whose numeric parameter gets no number: nothing of the save stays.
  port.clear();
  db.conn().execute(QStringLiteral("update gform set DealAfterDocSave='po_after_save doccode supplier' where formid=801"));
  w->form.dealAfterDocSave = QStringLiteral("po_after_save doccode supplier");
  typeInto(w->Panel3, "companyid", QStringLiteral("C1"));
  typeInto(w->Panel3, "supplier", QStringLiteral("1;drop"));
  click(w, w->BT_save);
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("保存后处理过程 po_after_save 的参数“supplier”必须是数字：1;drop")});
  for (const char* table : {"po_h", "po_l", "po_s", "log_po_h", "po_after"})
    EXPECT_EQ(rows(QStringLiteral("select count(*) from ") + QLatin1String(table)), QStringList{QStringLiteral("0")}) << table;
  EXPECT_EQ(rows(QStringLiteral("select curcode from gdoctype where formid=801")), QStringList{QStringLiteral("0")});
  EXPECT_EQ(w->doccode, QStringLiteral("新单"));
}

TEST_F(ThreeLevelTest, ConfirmPostsTheQuotedGroupWithFilterAndGeneralNumbers) {
  addOrder(QStringLiteral("PO1"), {{1, 2}, {0}});
  // 0.1 + 0.2 is stored as 0.30000000000000004: the step writes it with 15 digits, 0.3.
  db.conn().execute(QStringLiteral("update po_s set qty = 0.1 + 0.2 where detailrowid='PO1-S2'"));
  // "&&" inserts nothing.
  db.conn().execute(QStringLiteral("update _systransgroupdetail set updatesql = replace(updatesql, '&qty&', '&qty&&&') "
                                   "where transgroupcode='01'"));
  Ttype08* w = openOrder(QStringLiteral("PO1"));
  ASSERT_NE(w, nullptr);
  port.answerNext(true);
  click(w, w->BT_postdata);
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("是否确认单据")});
  // Only group "01" ran (not "1"), and only over the delivery lines with qty > 0.
  EXPECT_EQ(rows(QStringLiteral("select doccode, deliverdate, qty, grp from po_sched order by qty")),
            (QStringList{QStringLiteral("PO1|2024-03-20|0.3|01"), QStringLiteral("PO1|2024-03-20|1|01")}));
  EXPECT_EQ(rows(QStringLiteral("select count(*) from po_sched where qty = 0.3")), QStringList{QStringLiteral("1")});
  EXPECT_EQ(rows(QStringLiteral("select docstatus, postname, postdate, ct from po_h")),
            QStringList{QStringLiteral("100|张三|2024-03-05|3")});
  // The confirmation's save is part of the confirmation: one new version, one "确认" row.
  EXPECT_EQ(rows(QStringLiteral("select event, eventtime from log_po_h order by event")),
            QStringList{QStringLiteral("确认|2024-03-05 10:20:30")});
  EXPECT_EQ(w->statusText(), QStringLiteral("已确认"));
  EXPECT_FALSE(w->BT_save->isVisible());
  EXPECT_FALSE(w->BT_ADD->isVisible());
  EXPECT_FALSE(w->editable);
}

}  // namespace
}  // namespace quorin::test

namespace quorin::test {
namespace {

TEST_F(ThreeLevelTest, RequiredSubLineFieldsAreCheckedOnEveryLine) {
  addOrder(QStringLiteral("PO1"), {{1}, {2, 3}});
  db.conn().execute(QStringLiteral("update po_s set deliverdate=null where detailrowid='PO1-S3'"));
  Ttype08* w = openOrder(QStringLiteral("PO1"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->dbg2->rowCount(), 1);  // the empty one is under the second line, not shown
  typeInto(w->Panel3, "supplier", QStringLiteral("new"));
  click(w, w->BT_save);
  EXPECT_EQ(port.texts(), QStringList{QStringLiteral("交货日期是必录数据，没有录入")});
  EXPECT_EQ(rows(QStringLiteral("select coalesce(supplier,'-'), ct from po_h")), QStringList{QStringLiteral("-|2")});
  EXPECT_EQ(w->dbg2->rowCount(), 1);  // still the current line's
}

}  // namespace
}  // namespace quorin::test
