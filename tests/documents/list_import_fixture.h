#pragma once
// A small business for the import tests: units (form 501) and goods (form 502) whose fields
// carry every rule a typed row meets — required code and name, a code 8 characters long,
// a unit looked up among the units in use (copying its type), a price with a formula
// for the price with tax, an integer, a date, a check box and the creating user. The table
// itself refuses a code that exists and a price of a million or more.
#include "engine/engine_context.h"
#include "engine/list_import.h"
#include "engine/sheet_table.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorin::test {

inline const char* const kGoodsFixture = R"SQL(
CREATE TABLE unit (rowid varchar(20) NOT NULL PRIMARY KEY, uom varchar(10) NOT NULL UNIQUE, uomtype varchar(10),
                   stopflag INTEGER DEFAULT 0);
CREATE TABLE goods (rowid varchar(20) NOT NULL PRIMARY KEY, code varchar(8) NOT NULL UNIQUE, name varchar(20) NOT NULL,
                    uom varchar(10), uomtype varchar(10), price REAL CHECK (price < 1000000), taxrate REAL,
                    taxprice REAL, qty INTEGER, since datetime, stopflag INTEGER DEFAULT 0, createuser varchar(20));
INSERT INTO unit (rowid, uom, uomtype, stopflag) VALUES ('u1', '吨', '重量', 0), ('u2', '米', '长度', 0), ('u3', '箱', '数量', 1);
INSERT INTO goods (rowid, code, name, uom, price) VALUES ('g0', 'OLD', '旧商品', '吨', 5);
INSERT INTO gform (formid, formname, hdtable, index1) VALUES (501, '计量单位', 'unit', 'uom'), (502, '商品', 'goods', 'code');
INSERT INTO _systablekey (tablename, keyfields) VALUES ('unit', 'rowid'), ('goods', 'rowid');
INSERT INTO gfield (formid, statisid, fieldid, fieldname, data_type, gridlength) VALUES
  (501, 1, 'uom', '计量单位', 'varchar', 60), (501, 2, 'uomtype', '单位类别', 'varchar', 60),
  (502, 1, 'code', '商品编码', 'varchar', 80), (502, 2, 'name', '商品名称', 'varchar', 120),
  (502, 3, 'uom', '计量单位', 'varchar', 60), (502, 4, 'uomtype', '单位类别', 'varchar', 60),
  (502, 5, 'price', '单价', 'money', 80), (502, 6, 'taxrate', '税率', 'float', 50),
  (502, 7, 'taxprice', '含税价', 'money', 80), (502, 8, 'qty', '数量', 'int', 50),
  (502, 9, 'since', '启用日期', 'datetime', 90), (502, 10, 'stopflag', '停用', 'int', 40),
  (502, 11, 'createuser', '建档人', 'varchar', 80);
UPDATE gfield SET keyinput = 1 WHERE formid = 502 AND fieldid IN ('code', 'name');
UPDATE gfield SET readonly = 1 WHERE formid = 502 AND fieldid IN ('uomtype', 'taxprice', 'createuser');
UPDATE gfield SET GridControlType = 3, FTFormType = 1, ft = '501', fK = 'uom;uomtype', seekgroupid = 'uom;uomtype',
                  efilter = 'coalesce(stopflag,0)=0'
 WHERE formid = 502 AND fieldid = 'uom';
UPDATE gfield SET calcuField = 1 WHERE formid = 502 AND fieldid IN ('price', 'taxrate');
UPDATE gfield SET calcuField = 1, formula = 'round(&price&*(1+&taxrate&),2)' WHERE formid = 502 AND fieldid = 'taxprice';
UPDATE gfield SET initValue = '0' WHERE formid = 502 AND fieldid = 'price';
UPDATE gfield SET initValue = '0.13' WHERE formid = 502 AND fieldid = 'taxrate';
UPDATE gfield SET GridControlType = 6, initValue = '0' WHERE formid = 502 AND fieldid = 'stopflag';
UPDATE gfield SET initValue = '@user' WHERE formid = 502 AND fieldid = 'createuser';
)SQL";

class ListImportTest : public ::testing::Test {
 protected:
  explicit ListImportTest(const QString& fixture = QString::fromUtf8(kGoodsFixture)) : db(fixture), ctx(db.conn(), port) {
    ctx.setCurrentUser(QStringLiteral("zs"), QStringLiteral("张三"));
  }

  SheetTable csv(const QString& text) {
    const QString path = dir.filePath(QStringLiteral("sheet.csv"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();
    QString error;
    std::optional<SheetTable> t = readSpreadsheet(path, QString(), &error);
    EXPECT_TRUE(t) << error.toStdString();
    return t ? *t : SheetTable{};
  }

  ImportResult importSheet(const SheetTable& sheet, const ImportOptions& options = {}, int formid = 502) {
    ListImport import(ctx, formid);
    return import.run(sheet, import.plan(sheet), options);
  }

  // row|column|reason; a row the database refused (its own text, which differs between the
  // databases) reads "row||数据库拒绝".
  static QStringList errorLines(const ImportResult& r) {
    QStringList lines;
    for (const ImportError& e : r.errors) {
      const bool refused = e.row > 0 && e.column.isEmpty() && !e.reason.isEmpty();
      lines << QStringLiteral("%1|%2|%3").arg(e.row).arg(e.column, refused ? QStringLiteral("数据库拒绝") : e.reason);
    }
    return lines;
  }

  QStringList goods() {
    return db.rows(QStringLiteral("select code, name, uom, uomtype, price, taxrate, taxprice, qty, since, stopflag, "
                                  "createuser from goods where code <> 'OLD' order by code"));
  }
  QString rowidCounter() {
    return db.rows(QStringLiteral("select nodeid from _sysParameters where nodename = 'rowid'")).value(0);
  }

  TempDatabase db;
  RecordingUserPort port;
  EngineContext ctx;
  QTemporaryDir dir;
};

}  // namespace quorin::test
