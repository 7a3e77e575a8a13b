/*
 * Sets up the data the format tests share. The statements create and fill a goods table, a unit
 * dictionary, form 7 and its gfield rows. The constructor hands them, with any extra statements,
 * to a FrameFixture, sets the current user, opens the goods and gfield queries and builds the
 * grid's columns from the fields. target() packs that grid for the layout functions, and
 * fieldsShown() and rows() read back the grid and the database.
 */
#pragma once
// A small goods list with its gfield rows, a current user and a grid built from the fields,
// for the layout, switcher and export tests.
#include "frame/frame_fixture.h"
#include "support/qstring_print.h"
#include "templates/common/grid_builder.h"
#include "templates/common/grid_formats.h"

#include <QTemporaryDir>
#include <ostream>

namespace quorin::test {

inline const char* kGoodsForm =
    "create table goods (rowid text, code text, name text, unit text, inqty real, outqty real,"
    " amount real, cost real, billdate datetime, stop text);"
    "insert into goods values"
    " ('1', 'G001', '螺丝', '个', 10, 2.5, 1234.5, 2, '2024-03-05', '1'),"
    " ('2', 'G002', '螺母', '箱', 3, 0, 2000, 3.25, '2024-03-06 14:30:00', '0'),"
    " ('3', '007', '垫圈', '个', null, 1, 0.125, null, null, '0');"
    "insert into _sysdict (dictid, dictvalue) values ('UNIT', '个'), ('UNIT', '箱');"
    "insert into gform (formid, formname, hdtable) values (7, '商品资料', 'goods');"
    "insert into gfield (formid, fieldid, headflag, statisid, fieldname, gridlength, displayformat,"
    " readonly, keyinput, showongrid, sumfield, GridControlType, ft) values"
    " (7, 'code',     0, 1, '编码',       80, null,         0, 1, 1, 0, 1, null),"
    " (7, 'name',     0, 2, '名称',      120, null,         1, 0, 1, 0, 1, null),"
    " (7, 'unit',     0, 3, '单位',       50, null,         0, 0, 1, 0, 2, 'UNIT'),"
    " (7, 'inqty',    0, 4, '数量|入库',  70, '0.00',       0, 0, 1, 1, 1, null),"
    " (7, 'outqty',   0, 5, '数量|出库',  70, '0.00',       0, 0, 1, 1, 1, null),"
    " (7, 'amount',   0, 6, '金额',       90, '#,##0.00',   0, 0, 1, 1, 1, null),"
    " (7, 'cost',     0, 7, '成本',       90, '0.00',       0, 0, 0, 1, 1, null),"
    " (7, 'billdate', 0, 8, '日期',       90, 'yyyy-mm-dd', 0, 0, 1, 0, 1, null),"
    " (7, 'stop',     0, 9, '停用',       40, null,         0, 0, 1, 0, 6, null),"
    " (7, 'code',     1, 1, '明细编码',   60, null,         0, 0, 1, 0, 1, null);";

class FormatsFixture {
 public:
  // extra runs after the goods statements, so a test can add rows to these tables before the
  // queries below are opened.
  explicit FormatsFixture(const QString& extra = QString())
      : f(QString::fromUtf8(kGoodsForm) + extra), picks(f.engine.scratch()) {
    f.engine.setCurrentUser(QStringLiteral("u01"), QStringLiteral("张三"));
    goods = &f.query(QStringLiteral("select * from goods order by rowid"));
    // Only headflag 0 rows of form 7 are read, in statisid order, so the detail code row never
    // becomes a column and columns follow statisid 1 to 9.
    gfield = &f.query(QStringLiteral("select * from gfield where headflag=0 and formid=7 order by statisid"));
    grid.setDataSet(goods);
    buildFromFields();
  }

  // The columns the form builds from gfield (no layout applied).
  void buildFromFields() {
    // Clearing first lets tests call this again to reset the grid without doubling its columns.
    grid.clearColumns();
    addSpecColumns(grid, buildColumns(*gfield, 0, colors, picks));
  }

  // formid 7 and headflag 0 match the gfield query above; formtype 1 is the type the tests save
  // layouts under.
  GridFormatTarget target(int formtype = 1) {
    GridFormatTarget t;
    t.grid = &grid;
    t.formid = 7;
    t.formtype = formtype;
    t.headflag = 0;
    t.gfield = gfield;
    t.colors = colors;
    return t;
  }

  // Lists the field of every column in grid order, hidden ones included.
  QStringList fieldsShown() const {
    QStringList out;
    for (int i = 0; i < grid.columnCount(); ++i) out << grid.column(i)->fieldName();
    return out;
  }

  // Rows of a statement as lines of tab-separated texts.
  QStringList rows(const QString& sql) { return f.db.rows(sql, u'\t'); }

  FrameFixture f;
  GridColors colors;
  SysdictPickLists picks;
  Query* goods = nullptr;
  Query* gfield = nullptr;
  DataGrid grid;
};

}  // namespace quorin::test
