// A whole frame with a header panel and a grid, painted offscreen. Set QUORIN_FRAME_PNG to a
// file name to keep the picture.
#include "frame/frame_fixture.h"
#include "platform/ui/data_source.h"
#include "templates/common/grid_builder.h"
#include "templates/common/header_panel.h"

#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <QPixmap>
#include <gtest/gtest.h>

namespace quorin {
namespace {

// Form 20 uses table po for its header and poitem for its detail. gfield rows with headflag 0 are
// laid out in the header panel by RowNo and ColNo, over two rows. Rows with headflag 1 become grid
// columns. poitem holds the two detail rows that are painted. No dictionary rows exist for UNIT.
const char* kRenderFixture =
    "insert into gform (formid, formname, hdtable, dttable) values (20, '采购订单明细维护', 'po', 'poitem');"
    "insert into _sysdict (dictid, dictvalue) values ('KIND', '批发'), ('KIND', '零售');"
    "insert into _sysreport (formid, formtype, reportname, showonmenu) values (20, 10, '订单', 1);"
    "insert into gfield (formid, fieldid, headflag, statisid, fieldname, visible, RowNo, ColNo,"
    " lengthnum, hidelabel, ControlType, readonly, keyinput, datalink, ft, gridlength,"
    " displayformat, showongrid, sumfield, GridControlType) values"
    " (20, 'pocode', 0, 1, '订单号', 1, 1, 1, 1, 0, 1, 1, 0, 0, null, 0, null, 1, 0, 1),"
    " (20, 'vendor', 0, 2, '供应商', 1, 1, 2, 2, 0, 3, 0, 1, 1, '12', 0, null, 1, 0, 1),"
    " (20, 'kind',   0, 3, '类别',   1, 1, 4, 1, 0, 2, 0, 0, 0, 'KIND', 0, null, 1, 0, 1),"
    " (20, 'podate', 0, 4, '日期',   1, 2, 1, 1, 0, 5, 0, 0, 0, null, 0, null, 1, 0, 1),"
    " (20, 'closed', 0, 5, '结案',   1, 2, 2, 1, 0, 6, 0, 0, 0, null, 0, null, 1, 0, 1),"
    " (20, 'note',   0, 6, '备注',   1, 2, 3, 2, 1, 7, 0, 0, 0, null, 0, null, 1, 0, 1),"
    " (20, 'goods',  1, 1, '商品',   0, 0, 0, 1, 0, 1, 0, 0, 0, null, 90, null, 1, 0, 3),"
    " (20, 'unit',   1, 2, '单位',   0, 0, 0, 1, 0, 1, 0, 0, 0, 'UNIT', 50, null, 1, 0, 2),"
    " (20, 'qty',    1, 3, '数量',   0, 0, 0, 1, 0, 1, 0, 1, 0, null, 70, '#,##0.00', 1, 1, 1),"
    " (20, 'price',  1, 4, '单价',   0, 0, 0, 1, 0, 1, 1, 0, 0, null, 70, '0.00', 1, 0, 1),"
    " (20, 'amount', 1, 5, '金额',   0, 0, 0, 1, 0, 1, 1, 0, 0, null, 90, '#,##0.00', 1, 1, 1);"
    "create table poitem (goods text, unit text, qty real, price real, amount real);"
    "insert into poitem values ('螺丝 M4', '个', 1200, 0.15, 180), ('六角螺母', '箱', 3, 45.5, 136.5);";

TEST(FrameRenderTest, FrameWithHeaderAndGridPaints) {
  test::FrameFixture f(QString::fromUtf8(kRenderFixture));
  SysdictPickLists picks(f.engine.scratch());
  auto* frame = new TemplateFrame(f.services);
  frame->setForm(20, 10);
  frame->placeAtOpeningSize();
  frame->openGform();
  frame->applyCaption();

  // Ordering by headflag, then statisid, serves both users of this one query: the panel builds the
  // header, and buildColumns with 1 takes the detail rows.
  Query& gfield = f.query(QStringLiteral("select * from gfield where formid=20 order by headflag, statisid"));
  auto* header = new RecordSet(frame);
  auto* dshd = new DataSource(frame);
  auto* panel = new HeaderPanel(HeaderMode::FourColumns, frame->body());
  panel->build(gfield, dshd, picks);
  // The panel defines the header record's fields, and only then is the data set created and one
  // row appended, filled and posted.
  panel->defineHeaderRecord(*header);
  header->createDataSet();
  header->append();
  header->fieldByName(QStringLiteral("pocode")).setValue(QStringLiteral("PO00000123"));
  header->fieldByName(QStringLiteral("vendor")).setValue(QStringLiteral("华东五金有限公司"));
  header->fieldByName(QStringLiteral("kind")).setValue(QStringLiteral("批发"));
  header->fieldByName(QStringLiteral("podate")).setValue(QStringLiteral("2024-03-15"));
  header->fieldByName(QStringLiteral("closed")).setValue(QStringLiteral("1"));
  header->fieldByName(QStringLiteral("note")).setValue(QStringLiteral("月底前交货"));
  header->post();
  // The data source gets the record set only after its row has been posted.
  dshd->setDataSet(header);
  frame->bodyLayout->addWidget(panel);

  auto* grid = new DataGrid(frame->body());
  grid->setDataSet(&f.query(QStringLiteral("select * from poitem")));
  // f.services.colors is passed, so the grid uses the frame's own colour set.
  addSpecColumns(*grid, buildColumns(gfield, 1, f.services.colors, picks));
  frame->bodyLayout->addWidget(grid, 1);
  frame->setMainGrid(grid);

  frame->applyFormFlags();
  frame->buildLinkMenu();
  frame->buildPrintMenu();
  frame->finishInit();
  frame->Label1->setText(QStringLiteral("1 / 2"));

  // grab paints the whole frame into a pixmap without showing it on screen.
  const QImage image = frame->grab().toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(721, 524));
  // The panel laid itself out on the window's real width.
  EXPECT_EQ(panel->width(), 721);
  // Four-column mode splits what is left after 347 pixels: (721 - 347) / 4 = 374 / 4 = 93 in
  // integer division.
  EXPECT_EQ(panel->layout().unit(), (721 - 347) / 4);
  // The fixture's header fields fill two rows, so the height is two 26-pixel rows plus 20.
  EXPECT_EQ(panel->height(), 26 * 2 + 20);
  const QString keep = qEnvironmentVariable("QUORIN_FRAME_PNG");
  if (!keep.isEmpty()) image.save(keep);
  // header, dshd, panel and grid were all created with the frame or its body as parent, so this
  // one delete covers them.
  delete frame;
}

}  // namespace
}  // namespace quorin
