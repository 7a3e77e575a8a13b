// The print manager Tprintformat: its buttons on the in-memory copy of the form's layouts and
// what 保存 writes, the designer visit (a layout it cannot read opens blank with a message
// naming it), preview and direct print, and 数据源.
#include "engine/form_opener.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/query.h"
#include "print_manager_fixture.h"
#include "reports_fixture.h"
#include "reports/report_output.h"
#include "reports/script_limits.h"

#include <QAction>
#include <QPrinterInfo>

namespace quorin::test {
namespace {

// The materials query opened here stands in for the form's header dataset of whichever manager
// this fixture builds.
class PrintManager : public PrintTest {
 protected:
  PrintManager() : list(db.conn()) {
    list.setSql(QStringLiteral("select * from mat"));
    list.open();
  }
  // Sets the form's fields before init(), which then loads form 11 type 1's four stored layouts
  // into the manager's in-memory copy.
  std::unique_ptr<Tprintformat> manager() {
    auto pf = std::make_unique<Tprintformat>(engine);
    pf->formid = 11;
    pf->formtype = 1;
    pf->formname = QStringLiteral("物料");
    pf->hdtable = &list;
    pf->init();
    return pf;
  }
  // Each row comes back as "formid|formtype|reportname|showonmenu"; sorting makes comparisons
  // independent of database order.
  QStringList stored() {
    QStringList rows = db.rows(QStringLiteral("select formid, formtype, reportname, showonmenu from _sysreport where formid=11"));
    rows.sort();
    return rows;
  }
  Query list;
};

TEST_F(PrintManager, ShowsTheFormsLayoutsAndItsButtons) {
  auto pf = manager();
  EXPECT_EQ(pf->windowTitle(), QStringLiteral("打印设计 - 物料"));
  // Four rows: the unlisted 内部 and the unreadable 旧格式 are loaded too.
  EXPECT_EQ(pf->client_sysreport()->recordCount(), 4);
  QStringList captions;
  for (QAction* a : {pf->BT_exit, pf->BT_ADD, pf->BT_Del, pf->BT_save, pf->BT_cancel, pf->BT_print, pf->BT_preview,
                     pf->BT_link, pf->BT_design, pf->BT_right})
    captions << a->text();
  EXPECT_EQ(captions, (QStringList{QStringLiteral("退出"), QStringLiteral("增加"), QStringLiteral("删除"),
                                   QStringLiteral("保存"), QStringLiteral("取消"), QStringLiteral("打印"),
                                   QStringLiteral("预览"), QStringLiteral("数据源"), QStringLiteral("设计"),
                                   QStringLiteral("权限")}));
  EXPECT_EQ(pf->data().names(), QStringList{QStringLiteral("hdtable")});  // no links, no detail
}

TEST_F(PrintManager, AddDeleteCancelAndSaveReachTheTableOnlyThroughSave) {
  const QStringList before = stored();
  {
    auto pf = manager();
    pf->BT_ADD->trigger();
    pf->client_sysreport()->fieldByName(QStringLiteral("reportname")).setValue(QStringLiteral("新格式"));
    pf->BT_save->trigger();
  }
  // A new row defaults to showonmenu 1, as the expected "11|1|新格式|1" shows.
  QStringList expected = QStringList(before) << QStringLiteral("11|1|新格式|1");
  expected.sort();
  EXPECT_EQ(joined(stored()), joined(expected));
  {
    // Deleted and left with 退出: the row stays.
    auto pf = manager();
    ASSERT_TRUE(pf->selectLayout(QStringLiteral("新格式")));
    pf->BT_Del->trigger();
    // 退出 without 保存 discards the delete, so the table still holds five rows.
    pf->BT_exit->trigger();
  }
  EXPECT_EQ(stored().size(), 5);
  {
    // 取消 drops the edit of the current row; a delete then saved goes.
    auto pf = manager();
    ASSERT_TRUE(pf->selectLayout(QStringLiteral("新格式")));
    pf->client_sysreport()->edit();
    pf->client_sysreport()->fieldByName(QStringLiteral("reportname")).setValue(QStringLiteral("改名"));
    // 取消 reverts only the pending edit; the row then still reads 新格式 and can be deleted.
    pf->BT_cancel->trigger();
    EXPECT_EQ(pf->client_sysreport()->fieldByName(QStringLiteral("reportname")).asString(), QStringLiteral("新格式"));
    pf->BT_Del->trigger();
    pf->BT_save->trigger();
  }
  // After the saved delete the table is back to the four rows read at the start, and no message
  // was shown on the way.
  EXPECT_EQ(joined(stored()), joined(before));
  EXPECT_TRUE(port.entries().empty());
}

TEST_F(PrintManager, TheDesignerSavesIntoTheCopyAndSaveWritesIt) {
  report::ReportLayout changed = report::blankLayout();
  changed.bands[0].objects.push_back(report::ReportObject{});
  changed.bands[0].objects.back().id = QStringLiteral("o1");
  changed.bands[0].objects.back().text = QStringLiteral("新标题");
  designerSaves = changed;
  auto pf = manager();
  ASSERT_TRUE(pf->selectLayout(QStringLiteral("价目表")));
  pf->BT_design->trigger();
  ASSERT_EQ(designed.size(), 1u);
  EXPECT_EQ(designed[0].first, QStringLiteral("价目表"));
  // The designer receives the stored layout parsed, so its title object still reads 价目表 before the
  // replacement is saved.
  EXPECT_EQ(designed[0].second.bands[0].objects[0].text, QStringLiteral("价目表"));
  // Not in the table before 保存.
  EXPECT_FALSE(db.rows(QStringLiteral("select template from _sysreport where reportname='价目表'"))[0].contains(QStringLiteral("新标题")));
  // Only 保存 moves the designer's layout from the manager's copy into _sysreport.
  pf->BT_save->trigger();
  const QString text = db.rows(QStringLiteral("select template from _sysreport where reportname='价目表'"))[0];
  EXPECT_EQ(report::parseLayout(text), changed);
}

TEST_F(PrintManager, AListOverASetTheFormDoesNotOfferIsNeitherSavedNorPrinted) {
  report::ReportLayout wrong = report::blankLayout();
  // The first detail band of the blank layout is bound to hdtable, which the form offers; the copy
  // appended next is the second detail band and is moved to 库存.
  wrong.bands[2].dataset = QStringLiteral("hdtable");
  wrong.bands.push_back(wrong.bands[2]);
  wrong.bands.back().dataset = QStringLiteral("库存");
  designerSaves = wrong;
  auto pf = manager();
  ASSERT_TRUE(pf->selectLayout(QStringLiteral("价目表")));
  pf->BT_design->trigger();
  const QString why = QStringLiteral("第 2 个明细带的数据集“库存”不是本表单提供的数据集（可用：hdtable）");
  // The designer save is refused, and the warning names the layout and gives the reason.
  ASSERT_EQ(port.texts(RecordingUserPort::Kind::Warning), QStringList{QStringLiteral("报表格式“价目表”未保存：") + why});
  EXPECT_EQ(pf->currentLayout()->bands[0].objects[0].text, QStringLiteral("价目表"));  // the copy kept its layout
  // Printed anyway (a layout stored by another program): stopped with the same reason.
  EXPECT_FALSE(pf->renderCurrent(wrong).has_value());
  EXPECT_EQ(port.texts(RecordingUserPort::Kind::Warning).value(1), why);
  // A new layout's list over "DTtable" saves on a form without detail rows, and lists nothing.
  EXPECT_TRUE(pf->storeLayout(QStringLiteral("价目表"), report::blankLayout()));
  // The unchanged blank layout renders to a single page.
  const std::optional<report::RenderedReport> blank = pf->renderCurrent(report::blankLayout());
  ASSERT_TRUE(blank.has_value());
  EXPECT_EQ(blank->pageCount(), 1);
}

TEST_F(PrintManager, AnUnreadableLayoutIsNamedAndOpensBlank) {
  auto pf = manager();
  ASSERT_TRUE(pf->selectLayout(QStringLiteral("旧格式")));
  pf->BT_design->trigger();
  ASSERT_EQ(designed.size(), 1u);
  // The designer gets the blank layout in place of the unreadable template.
  EXPECT_EQ(designed[0].second, report::blankLayout());
  ASSERT_EQ(port.texts(RecordingUserPort::Kind::Warning).size(), 1);
  EXPECT_EQ(port.texts(RecordingUserPort::Kind::Warning)[0],
            QStringLiteral("报表格式“旧格式”无法读取：不是本系统的报表格式（illegal value）\n将打开空白格式。"));
  // Preview and print say the same and do nothing else.
  pf->BT_preview->trigger();
  pf->BT_print->trigger();
  EXPECT_TRUE(previewed.empty());
  EXPECT_TRUE(printed.empty());
  // Preview and print each add one more warning to the designer's one, three in all.
  EXPECT_EQ(port.texts(RecordingUserPort::Kind::Warning).size(), 3);
  EXPECT_TRUE(port.texts(RecordingUserPort::Kind::Warning)[2].startsWith(QStringLiteral("报表格式“旧格式”无法读取：")));
}

TEST_F(PrintManager, PreviewAndPrintRenderTheCurrentRowsLayout) {
  auto pf = manager();
  ASSERT_TRUE(pf->selectLayout(QStringLiteral("内部")));  // not listed, still printable here
  pf->BT_preview->trigger();
  ASSERT_EQ(previewed.size(), 1u);
  // One detail text per material row follows the title: the codes A01, A02, B01.
  EXPECT_EQ(previewed[0].pageTexts(0), (QStringList{QStringLiteral("内部"), QStringLiteral("A01"),
                                                    QStringLiteral("A02"), QStringLiteral("B01")}));
  ASSERT_TRUE(pf->selectLayout(QStringLiteral("价目表")));
  pf->BT_print->trigger();
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].name, QStringLiteral("价目表"));
  EXPECT_EQ(printed[0].texts, (QStringList{QStringLiteral("价目表"), QStringLiteral("钢管 10"),
                                           QStringLiteral("钢板 20"), QStringLiteral("水泥 5")}));
  EXPECT_TRUE(port.entries().empty());
}

TEST_F(PrintManager, APdfIsOfferedUnderTheLayoutsNameAndTheDocumentsCode) {
  auto pf = manager();
  ASSERT_TRUE(pf->selectLayout(QStringLiteral("价目表")));
  // A list form has no document code, so the PDF name is the layout name alone.
  EXPECT_EQ(pf->pdfName(), QStringLiteral("价目表"));  // a list has no document code

  db.conn().execute(QStringLiteral("insert into dochd values ('XS/2026/1', '丁')"));
  Query docs(db.conn());
  docs.setSql(QStringLiteral("select * from dochd order by doccode"));
  docs.open();
  // headerRow picks the document by position in the query ordered by doccode: S-1, S-2, S-3,
  // XS/2026/1 gives 1 for S-2 and 3 for the inserted code.
  const struct {
    int headerRow;
    const char* offered;
  } cases[] = {
      {1, "送货单_S-2"},
      {3, "送货单_XS_2026_1"},  // a code with slashes stays whole
  };
  for (const auto& c : cases) {
    Tprintformat document(engine);
    document.formid = 20;
    document.formtype = 5;
    document.hdtable = &docs;
    document.headerRow = c.headerRow;
    document.init();
    ASSERT_TRUE(document.selectLayout(QStringLiteral("送货单")));
    EXPECT_EQ(document.pdfName(), QString::fromUtf8(c.offered));
  }
}

TEST_F(PrintManager, DirectPrintWithoutAPrinterSaysSo) {
  // Only a machine without a default printer can show the no-printer message.
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
  // Clearing the hook makes the manager use the real printer path.
  Tprintformat::setPrinterOutput({});  // the real default printer
  auto pf = manager();
  ASSERT_TRUE(pf->selectLayout(QStringLiteral("物料清单")));
  pf->BT_print->trigger();
  EXPECT_EQ(port.texts(RecordingUserPort::Kind::Warning), QStringList{report::noPrinterMessage()});
}

TEST_F(PrintManager, APreviewNamesEveryBarcodeThatCannotBePrintedAndMarksItsBox) {
  report::ReportLayout layout = report::parseLayout(simpleLayout(QStringLiteral("条码"), {}, QStringLiteral("hdtable")));
  report::ReportObject& code = layout.bands[1].objects[0];
  code.type = report::ObjectType::Barcode;
  code.symbology = QStringLiteral("ean13");
  // The text is a field reference, so each row's code is what gets encoded.
  code.text = QStringLiteral("hdtable.code");  // A01, A02, B01: no EAN-13
  db.conn().execute(QStringLiteral("insert into _sysreport (formid, formtype, reportname, template, showonmenu) "
                                   "values (11, 1, '条码', :layout, 1)"),
                    Params{{QStringLiteral("layout"), report::writeLayout(layout)}});
  auto pf = manager();
  ASSERT_TRUE(pf->selectLayout(QStringLiteral("条码")));
  pf->BT_preview->trigger();
  ASSERT_EQ(previewed.size(), 1u);
  // Each refused code renders as 条码无效 in its place, one for each material row.
  EXPECT_EQ(previewed[0].pageTexts(0), (QStringList{QStringLiteral("条码"), QStringLiteral("条码无效"),
                                                    QStringLiteral("条码无效"), QStringLiteral("条码无效")}));
  const QStringList warnings = port.texts(RecordingUserPort::Kind::Warning);
  // All refusals of the preview are gathered into a single warning that names every code.
  ASSERT_EQ(warnings.size(), 1);
  for (const char* code : {"A01", "A02", "B01"})
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("对象 d（明细）：[%1] “%1”不能打印为 EAN-13 条码：只能是数字")
                                         .arg(QLatin1String(code))))
        << warnings[0].toStdString();
}

TEST_F(PrintManager, APreviewPastTheScriptBudgetSaysWhyAndShowsNothing) {
  db.conn().execute(QStringLiteral("insert into _sysreport (formid, formtype, reportname, template, showonmenu) "
                                   "values (11, 1, '无尽', :layout, 1)"),
                    Params{{QStringLiteral("layout"),
                            simpleLayout(QStringLiteral("无尽"), QStringLiteral("[(function () { while (true) {} })()]"),
                                         QStringLiteral("hdtable"))}});
  // A small budget for the test: two endless rows of 100 ms use it up.
  qputenv("QUORIN_SCRIPT_EVALUATION_MS", "100");
  qputenv("QUORIN_SCRIPT_BUDGET_MS", "200");
  // Read after the variables are set, so timeMessage() reflects the configured limits the manager
  // also uses.
  const report::ScriptLimits limits = report::ScriptLimits::configured();
  auto pf = manager();
  ASSERT_TRUE(pf->selectLayout(QStringLiteral("无尽")));
  pf->BT_preview->trigger();
  pf->BT_print->trigger();
  // The variables are removed only after both actions have run under them.
  qunsetenv("QUORIN_SCRIPT_EVALUATION_MS");
  qunsetenv("QUORIN_SCRIPT_BUDGET_MS");
  EXPECT_TRUE(previewed.empty());
  EXPECT_TRUE(printed.empty());
  // Preview and print each stop with the time message, and neither reaches its hook.
  EXPECT_EQ(port.texts(RecordingUserPort::Kind::Warning), QStringList(2, limits.timeMessage()));
}

// Records each form-open request as "formid/formtype fields=values openedByLink", lists joined by
// ';', and reports that nothing was opened.
class RecordingOpener : public FormOpener {
 public:
  bool openForm(int formid, int formtype, const FormRequest& request) override {
    calls << QStringLiteral("%1/%2 %3=%4 %5").arg(formid).arg(formtype).arg(request.linkFields.join(u';'),
                                                                             request.linkValues.join(u';'))
                 .arg(request.openedByLink);
    return false;
  }
  // Every form id is reported as having a template, so the opener is always asked.
  bool hasTemplate(int) const override { return true; }
  QStringList calls;
};

TEST_F(PrintManager, DataSourceOpensTheLinkForm) {
  RecordingOpener opener;
  engine.setFormOpener(&opener);
  auto pf = manager();
  pf->BT_link->trigger();
  // The link carries the current form's formid and formtype as values 11 and 1, and openedByLink
  // is true.
  EXPECT_EQ(opener.calls, QStringList{QStringLiteral("9942/10 formid;formtype=11;1 1")});
}

}  // namespace
}  // namespace quorin::test
