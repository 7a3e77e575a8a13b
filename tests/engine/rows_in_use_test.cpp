// Rows still in use: where the metadata says a table's rows are used (look-up fields, the
// document lines, the balances), and the probes that find, or do not find, a using row.
//
// The fixture is a small stock business:
//   categories  G1 (top, root of itself) > G11, G12;  G2 (top) > G21;  G3 (top, alone)
//   materials   M1 (G11, 吨), M2 (G11, 根), M3 (G12, 袋), M'4 (G12, 吨), M5 (G11, 吨)
//   document    RK1 at store S1: lines M1 and M'4, the lines carrying group and unit
//   stock       2026-03 S1/M2
//   regions     浙江省/杭州市, 江苏省/苏州市, 江苏省/杭州市 (no such city, but a row);
//               customer C1 lives in 浙江省/杭州市
//   8010 (queryform 1) shows stockview, whose only row names M5: a form that shows rows
//   uses nothing.
#include "engine/rows_in_use.h"
#include "engine_test_support.h"
#include "platform/db/assets.h"

namespace quorin::test {
namespace {

QString fixture() {
  return QStringLiteral(R"sql(
CREATE TABLE imatgroup (rowid varchar(20), matgroup varchar(20) COLLATE NOCASE, groupname varchar(40),
                        rootgroup varchar(20) COLLATE NOCASE);
CREATE TABLE uom (rowid varchar(20), uom varchar(10) COLLATE NOCASE);
CREATE TABLE imatgeneral (rowid varchar(20), matcode varchar(20) COLLATE NOCASE, matname varchar(60),
                          matgroup varchar(20) COLLATE NOCASE, groupname varchar(40), uom varchar(10) COLLATE NOCASE);
CREATE TABLE store (rowid varchar(20), stcode varchar(20) COLLATE NOCASE, stname varchar(40));
CREATE TABLE region (rowid varchar(20), province varchar(20) COLLATE NOCASE, city varchar(20) COLLATE NOCASE);
CREATE TABLE customer (rowid varchar(20), cltcode varchar(20), province varchar(20) COLLATE NOCASE,
                       city varchar(20) COLLATE NOCASE);
CREATE TABLE stockview (matcode varchar(20), stock float);
INSERT INTO imatgroup VALUES ('1','G1','钢材','G1'), ('2','G11','螺纹钢','G1'), ('3','G12','钢板','G1'),
                             ('4','G2','建材','G2'), ('5','G21','水泥','G2'), ('6','G3','杂项','G3');
INSERT INTO uom VALUES ('7','吨'), ('8','根'), ('9','袋'), ('10','米');
INSERT INTO imatgeneral VALUES ('11','M1','角钢','G11','螺纹钢','吨'), ('12','M2','钢管','G11','螺纹钢','根'),
  ('13','M3','钢板3mm','G12','钢板','袋'), ('14','M''4','钢板5mm','G12','钢板','吨'), ('15','M5','线材','G11','螺纹钢','吨');
INSERT INTO store VALUES ('16','S1','一号库'), ('17','S2','二号库');
INSERT INTO region VALUES ('18','浙江省','杭州市'), ('19','江苏省','苏州市'), ('20','江苏省','杭州市');
INSERT INTO customer VALUES ('21','C1','浙江省','杭州市');
INSERT INTO stockview VALUES ('M5', 3);

INSERT INTO gform (formid, formname, hdtable, dttable, queryform) VALUES
  (101, '物料类别', 'imatgroup', NULL, 0), (102, '计量单位', 'uom', NULL, 0), (103, '物料', 'imatgeneral', NULL, 0),
  (104, '客户', 'customer', NULL, 0), (106, '仓库', 'store', NULL, 0), (108, '地区', 'region', NULL, 0),
  (2002, '采购入库单', 'imatdoc_h', 'imatdoc_d', 0), (8010, '库存余额', 'stockview', NULL, 1);
INSERT INTO gdoctype (formid, codeflag, curcode) VALUES (2002, 'RK', 1);
INSERT INTO gfield (formid, fieldid, headflag, statisid, ControlType, GridControlType, ft, FTFormType, fK,
                    seekgroupid, spremissfield, dpremissfield) VALUES
  (101, 'rootgroup', 0, 3, 3, 3, '101', 2, 'matgroup', 'rootgroup', NULL, NULL),
  (103, 'matgroup', 0, 4, 3, 3, '101', 2, 'matgroup;groupname', 'matgroup;groupname', NULL, NULL),
  (103, 'uom', 0, 6, 1, 3, '102', 1, 'uom', 'uom', NULL, NULL),
  (104, 'city', 0, 6, 3, 3, '108', 1, 'city', 'city', 'province', 'province'),
  (2002, 'stcode', 0, 3, 3, 1, '106', 1, 'stcode;stname', 'stcode;stname', NULL, NULL),
  (2002, 'matcode', 1, 102, 1, 3, '103', 0, 'matcode;matname;uom', 'matcode;matname;uom', NULL, NULL),
  (8010, 'matcode', 0, 4, 3, 1, '103', 1, 'matcode', 'matcode', NULL, NULL);
)sql") + assetText(QStringLiteral("demo/15_stock_tables.sql")) + QStringLiteral(R"sql(
INSERT INTO imatdoc_h (DocCode, FormID, DocDate, PeriodID, stcode, DocStatus) VALUES
  ('RK1', 2002, '2026-03-01', '2026-03', 'S1', 100);
INSERT INTO imatdoc_d (rowid, DocCode, DocItem, MatCode, MatGroup, UOM, Digit) VALUES
  ('d1', 'RK1', 1, 'M1', 'G11', '吨', 5), ('d2', 'RK1', 2, 'M''4', 'G12', '吨', 1);
INSERT INTO imatstbalance (periodid, stcode, matcode, prestock, stock) VALUES ('2026-03', 'S1', 'M2', 0, 6);
)sql");
}

class RowsInUseTest : public EngineTest {
 protected:
  void SetUp() override { sql(fixture()); }

  // The rows of table whose column holds one of the values, as the database holds them.
  QList<RowValues> rowsOf(const QString& table, const QString& column, const QStringList& values) {
    Query q(db.conn());
    QStringList quoted;
    for (const QString& v : values) quoted << u'\'' + QString(v).replace(u'\'', QStringLiteral("''")) + u'\'';
    q.setSql(QStringLiteral("select * from %1 where %2 in (%3)").arg(table, column, quoted.join(u',')));
    q.open();
    QList<RowValues> rows;
    for (int r = 0; r < q.recordCount(); ++r) {
      RowValues row;
      for (int c = 0; c < q.fieldCount(); ++c) row.insert(q.fieldDef(c).name.toLower(), q.value(r, c));
      rows << row;
    }
    return rows;
  }

  // "place|table.column|value" for each use.
  QStringList usesOf(const QString& table, const QString& column, const QStringList& values) {
    QStringList out;
    for (const RowUse& use : rowsInUse(db.conn(), table, rowsOf(table, column, values)))
      out << use.place + u'|' + use.column + u'|' + use.value;
    return out;
  }
};

TEST_F(RowsInUseTest, EveryPlaceTheMetadataNamesIsProbed) {
  struct Case {
    const char* what;
    const char* table;
    const char* column;
    QStringList values;
    QStringList uses;
  };
  const Case cases[] = {
      {"a category with materials, named on document lines", "imatgroup", "matgroup", {"G11"},
       {"物料|imatgeneral.matgroup|G11", "采购入库单|imatdoc_d.matgroup|G11"}},
      {"a material on a document line", "imatgeneral", "matcode", {"M1"}, {"采购入库单|imatdoc_d.matcode|M1"}},
      {"a material in stock only", "imatgeneral", "matcode", {"M2"}, {"库存余额|imatstbalance.matcode|M2"}},
      {"a material shown by a query-only form alone", "imatgeneral", "matcode", {"M5"}, {}},
      {"a material nobody uses", "imatgeneral", "matcode", {"M3"}, {}},
      {"a quote in the value is a value like any other", "imatgeneral", "matcode", {"M'4"},
       {"采购入库单|imatdoc_d.matcode|M'4"}},
      {"a unit of materials and of document lines", "uom", "uom", {"吨"},
       {"物料|imatgeneral.uom|吨", "采购入库单|imatdoc_d.uom|吨"}},
      {"a unit nobody uses", "uom", "uom", {"米"}, {}},
      {"a store of a document and of stock", "store", "stcode", {"S1"},
       {"采购入库单|imatdoc_h.stcode|S1", "库存余额|imatstbalance.stcode|S1"}},
      {"a store nobody uses", "store", "stcode", {"S2"}, {}},
      {"a city is used only in its province", "region", "city", {"杭州市"}, {"客户|customer.city|杭州市/浙江省"}},
      {"a top category used by its subcategories", "imatgroup", "matgroup", {"G2"},
       {"物料类别|imatgroup.rootgroup|G2"}},
      {"a top category deleted with its subcategories", "imatgroup", "matgroup", {"G2", "G21"}, {}},
      {"a top category that names only itself", "imatgroup", "matgroup", {"G3"}, {}},
      {"several rows at once: the first use of each place", "imatgeneral", "matcode", {"M3", "M2", "M5"},
       {"库存余额|imatstbalance.matcode|M2"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(usesOf(QString::fromUtf8(c.table), QString::fromUtf8(c.column), c.values), c.uses) << c.what;
}

TEST_F(RowsInUseTest, ThePremiseTellsTwoRowsOfTheSameValueApart) {
  // 杭州市 of 江苏省 shares its city with the used row, but no customer lives there.
  QList<RowValues> jiangsu = rowsOf(QStringLiteral("region"), QStringLiteral("rowid"), {QStringLiteral("20")});
  ASSERT_EQ(jiangsu.size(), 1);
  EXPECT_TRUE(rowsInUse(db.conn(), QStringLiteral("region"), jiangsu).empty());
  QList<RowValues> zhejiang = rowsOf(QStringLiteral("region"), QStringLiteral("rowid"), {QStringLiteral("18")});
  EXPECT_EQ(rowsInUse(db.conn(), QStringLiteral("region"), zhejiang).size(), 1u);
}

TEST_F(RowsInUseTest, RowsWithoutTheLookedUpValueAreFree) {
  // A row added in memory has no code yet; a row of a table nobody looks up names nothing.
  RowValues blank{{QStringLiteral("matcode"), QVariant()}, {QStringLiteral("matname"), QStringLiteral("新物料")}};
  EXPECT_TRUE(rowsInUse(db.conn(), QStringLiteral("imatgeneral"), {blank}).empty());
  EXPECT_TRUE(rowsInUse(db.conn(), QStringLiteral("imatgeneral"), {}).empty());
  RowValues customer{{QStringLiteral("cltcode"), QStringLiteral("C1")}};
  EXPECT_TRUE(rowsInUse(db.conn(), QStringLiteral("customer"), {customer}).empty());
}

TEST_F(RowsInUseTest, MetadataThatNamesMissingTablesOrColumnsIsPassedOver) {
  // A look-up kept by a form whose table is gone, one whose column is gone, and a form id that
  // is no number: the other places are still probed.
  sql(QStringLiteral(
      "INSERT INTO gform (formid, formname, hdtable) VALUES (300, '旧表', 'no_such_table'), (301, '改名', 'store');"
      "INSERT INTO gfield (formid, fieldid, headflag, GridControlType, ft, FTFormType, fK, seekgroupid) VALUES "
      "(300, 'matcode', 0, 3, '103', 1, 'matcode', 'matcode'), (301, 'oldmatcode', 0, 3, '103', 1, 'matcode', 'oldmatcode'),"
      "(301, 'stname', 0, 3, 'x', 1, 'matcode', 'stname');"));
  EXPECT_EQ(usesOf(QStringLiteral("imatgeneral"), QStringLiteral("matcode"), {QStringLiteral("M1")}),
            QStringList{"采购入库单|imatdoc_d.matcode|M1"});
}

TEST_F(RowsInUseTest, RowsAreTakenAsTheDatabaseHoldsThem) {
  // A window shows M1 recoded Z9 (unsaved), a row it added, and a region found by every column
  // with a null among them.
  sql(QStringLiteral("INSERT INTO region VALUES ('22', '安徽省', NULL);"));
  const RowValues recoded{{QStringLiteral("rowid"), QStringLiteral("11")}, {QStringLiteral("matcode"), QStringLiteral("Z9")}};
  const RowValues added{{QStringLiteral("rowid"), QStringLiteral("99")}, {QStringLiteral("matcode"), QStringLiteral("M2")}};
  const QList<RowValues> stored =
      asStored(db.conn(), QStringLiteral("imatgeneral"), {QStringLiteral("rowid")}, {recoded, added});
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(stored[0].value(QStringLiteral("matcode")).toString(), QStringLiteral("M1"));
  EXPECT_EQ(rowsInUse(db.conn(), QStringLiteral("imatgeneral"), stored).size(), 1u);

  const RowValues anhui{{QStringLiteral("rowid"), QStringLiteral("22")},
                        {QStringLiteral("province"), QStringLiteral("安徽省")}, {QStringLiteral("city"), QVariant()}};
  const QStringList everyColumn{QStringLiteral("rowid"), QStringLiteral("province"), QStringLiteral("city")};
  EXPECT_EQ(asStored(db.conn(), QStringLiteral("region"), everyColumn, {anhui}).size(), 1);
  // A key that is no plain name is not written into a statement: the rows stay as shown.
  EXPECT_EQ(asStored(db.conn(), QStringLiteral("region"), {QStringLiteral("rowid; drop table region")}, {anhui}),
            QList<RowValues>{anhui});
}

TEST_F(RowsInUseTest, TheWarningNamesEveryPlace) {
  const std::vector<RowUse> uses =
      rowsInUse(db.conn(), QStringLiteral("store"), rowsOf(QStringLiteral("store"), QStringLiteral("stcode"), {"S1"}));
  EXPECT_EQ(rowsInUseWarning(uses),
            QStringLiteral("数据仍在使用，不能删除：\n采购入库单（imatdoc_h.stcode）使用了“S1”\n"
                           "库存余额（imatstbalance.stcode）使用了“S1”"));
}

}  // namespace
}  // namespace quorin::test
