#include "app/screenshots.h"

#include "app/error_report.h"
#include "app/first_start_dialog.h"
#include "app/form_registry.h"
#include "app/login_form.h"
#include "app/main_form.h"
#include "app/menu_form.h"
#include "app/session.h"
#include "engine/engine_context.h"
#include "engine/user_port.h"
#include "periods/ttype18.h"
#include "reports/ttype38.h"
#include "platform/db/datasets/record_set.h"
#include "platform/db/datasets/query.h"
#include "templates/common/tree_panel.h"
#include "templates/type02/ttype02.h"
#include "templates/type10/ttype10.h"
#include "templates/type30/ttype30.h"
#include "reports/report_designer.h"
#include "reports/report_layout.h"
#include "reports/report_preview.h"
#include "reports/report_renderer.h"
#include "reports/report_store.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTreeWidget>
#include <tuple>
#include <QWidget>

#include <cstdio>

namespace quorin {
namespace {

// Nobody is there to answer: texts go to standard error, questions are answered no.
class UnattendedPort : public UserPort {
 public:
  void message(const QString& text) override { print("message", text); }
  void warning(const QString& text, const QString& = QString()) override { print("warning", text); }
  void error(const QString& text) override { print("error", text); }
  bool question(const QString& text) override {
    print("question", text);
    return false;
  }
  QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
  QString chooseOpenFile(const QString&, const QString&) override { return {}; }
  void openWithSystem(const QString&) override {}

 private:
  static void print(const char* kind, const QString& text) {
    std::fprintf(stderr, "%s: %s\n", kind, text.toLocal8Bit().constData());
  }
};

constexpr int kTitleHeight = 24;

// A window as the desktop would show it: a title bar with its caption above its content.
QImage framed(QWidget* window) {
  const QPixmap content = window->grab();
  QImage out(content.width(), content.height() + kTitleHeight, QImage::Format_ARGB32);
  out.fill(QColor(60, 100, 150));
  QPainter p(&out);
  p.setPen(Qt::white);
  QFont f = window->font();
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(8, 0, content.width() - 16, kTitleHeight), Qt::AlignVCenter | Qt::AlignLeft,
             window->windowTitle());
  p.drawPixmap(0, kTitleHeight, content);
  return out;
}

void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool save(const QImage& image, const QString& path) {
  if (image.save(path, "PNG")) {
    std::printf("%s\n", path.toLocal8Bit().constData());
    return true;
  }
  std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
  return false;
}

// The main strip at the top and the menu window where init puts it, on a plain desktop.
QImage desktop(Tmainform& main, TMENUFORM& menu) {
  const QImage strip = framed(&main);
  const QImage menuImage = framed(&menu);
  const int menuTop = 86;
  QImage out(strip.width(), std::max(strip.height(), menuTop + menuImage.height()) + 20,
             QImage::Format_ARGB32);
  out.fill(QColor(90, 120, 110));
  QPainter p(&out);
  p.drawImage(0, 0, strip);
  p.drawImage(2, menuTop, menuImage);
  return out;
}

// The menu entry named `preferred` when its form type has a template, else the first such
// entry in tree order.
QWidget* openFirstForm(Session& session, const QString& preferred) {
  TMENUFORM& menu = session.menuform();
  for (bool anyEntry : {false, true}) {
    QTreeWidgetItemIterator it(menu.TreeView1);
    for (; *it; ++it) {
      menu.TreeView1->setCurrentItem(*it);
      menu.TreeView1Change(*it);
      Query& rows = menu.sysmenu();
      const int formid = int(rows.fieldByName(QStringLiteral("formid")).asInteger());
      const int formtype = int(rows.fieldByName(QStringLiteral("formtype")).asInteger());
      const QString menuname = rows.fieldByName(QStringLiteral("menuname")).asString();
      if (!anyEntry && menuname != preferred) continue;
      if (formid > 0 && formtype > 0 && session.registry().hasTemplate(formtype)) {
        if (QWidget* w = menu.OpenForm(formid, formtype, menuname)) return w;
      }
    }
  }
  return nullptr;
}

// The material list's layout in the preview and in the designer.
bool reportShots(Session& session, UserPort& port, const QString& dir) {
  Query materials(session.connection());
  materials.setSql(QStringLiteral("select * from imatgeneral"));
  materials.open();
  report::ReportData data;
  data.add(QStringLiteral("hdtable"), &materials);
  const report::ReportLayout layout =
      report::loadStoredLayout(session.connection(), 103, 1, QStringLiteral("物料清单"));
  bool ok = true;
  {
    ReportPreview preview(report::renderReport(layout, data), port);
    preview.setWindowTitle(QStringLiteral("预览 - 物料清单"));
    preview.resize(760, 620);
    preview.show();
    settle();
    ok = save(framed(&preview), QDir(dir).filePath(QStringLiteral("preview.png"))) && ok;
  }
  {
    ReportDesigner designer(layout, data, port);
    designer.setWindowTitle(QStringLiteral("报表设计 - 物料清单"));
    designer.resize(1100, 620);
    designer.show();
    settle();
    designer.selectObject(QStringLiteral("md2"));
    settle();
    ok = save(framed(&designer), QDir(dir).filePath(QStringLiteral("designer.png"))) && ok;
  }
  return ok;
}

}  // namespace

int takeScreenshots(const QString& dbPath, const QString& dir) {
  UnattendedPort port;
  if (!QDir().mkpath(dir)) {
    std::fprintf(stderr, "cannot create %s\n", dir.toLocal8Bit().constData());
    return 1;
  }
  bool ok = true;
  {
    // As a first start in a user's home shows it; nothing is clicked, so nothing is created.
    FirstStartDialog first(QStringLiteral("/home/user/.local/share/Quorin/data2000.db"), port);
    first.show();
    settle();
    ok = save(framed(&first), QDir(dir).filePath(QStringLiteral("first_start.png"))) && ok;
  }
  {
    TloginForm login(dbPath, port);
    login.show();
    settle();
    ok = save(framed(&login), QDir(dir).filePath(QStringLiteral("login.png"))) && ok;
  }

  Session session(port, dbPath);
  const bool started =
      runReportingErrors(port, [&] { session.start(QStringLiteral("admin"), QString()); });
  if (!started) return 1;
  settle();

  // The form first, so the main strip shows its button on the open-window list.
  QWidget* form = nullptr;
  // The materials list shows the frame, a wide grid and its record counter.
  runReportingErrors(port, [&] { form = openFirstForm(session, QStringLiteral("物料")); });
  session.menuform().TreeView1->expandAll();
  settle();
  ok = save(desktop(session.mainform(), session.menuform()),
            QDir(dir).filePath(QStringLiteral("main.png"))) && ok;
  if (form != nullptr) {
    form->show();
    settle();
    ok = save(framed(form), QDir(dir).filePath(QStringLiteral("form.png"))) && ok;
  } else {
    std::printf("no form template is registered yet: form.png not written\n");
  }

  // A header-and-detail window: the price list of the first customer that has one.
  QWidget* prices = nullptr;
  runReportingErrors(port, [&] { prices = openFirstForm(session, QStringLiteral("客户价格表")); });
  if (auto* w = qobject_cast<Ttype10*>(prices)) {
    runReportingErrors(port, [&] {
      Query first(session.mainform().context().connection());
      first.setSql(QStringLiteral("select cltcode, cltname from custprice order by cltcode"));
      first.open();
      if (first.isEmpty()) return;
      RecordSet& header = *w->client_hdtable;
      header.edit();
      header.fieldByName(QStringLiteral("cltname")).setValue(first.fieldByName(QStringLiteral("cltname")).asString());
      // The link value goes in last: it reads the customer's rows.
      header.fieldByName(QStringLiteral("cltcode")).setValue(first.fieldByName(QStringLiteral("cltcode")).asString());
      header.post();
    });
    w->resize(960, 560);
    w->show();
    settle();
    ok = save(framed(w), QDir(dir).filePath(QStringLiteral("headdetail.png"))) && ok;
  }
  // A maintained tree: the material groups three levels deep, the record view of 水泥.
  QWidget* tree = nullptr;
  runReportingErrors(port, [&] { tree = openFirstForm(session, QStringLiteral("物料类别")); });
  if (auto* w = qobject_cast<Ttype02*>(tree)) {
    w->resize(820, 560);
    w->show();
    w->treePanel->selectCode(QStringLiteral("101901101013101014"));
    settle();
    ok = save(framed(w), QDir(dir).filePath(QStringLiteral("tree.png"))) && ok;
  }
  // A tree-filtered header and detail: a supplier's steel prices by the material tree.
  QWidget* supplier = nullptr;
  runReportingErrors(port, [&] { supplier = openFirstForm(session, QStringLiteral("供应商价格表")); });
  if (auto* w = qobject_cast<Ttype30*>(supplier)) {
    runReportingErrors(port, [&] {
      RecordSet& header = *w->client_hdtable;
      header.edit();
      header.fieldByName(QStringLiteral("vndname")).setValue(QStringLiteral("杭州金塔管业有限公司"));
      header.fieldByName(QStringLiteral("vndcode")).setValue(QStringLiteral("V003"));
      header.post();
      const QString steel = session.mainform().context().connection().scalar(
          QStringLiteral("select treecontrol from imatgroup where matgroup='01'")).toString();
      if (w->treePanel->selectCode(steel)) w->TreeView1DblClick();
    });
    w->resize(960, 560);
    w->show();
    settle();
    ok = save(framed(w), QDir(dir).filePath(QStringLiteral("tree_headdetail.png"))) && ok;
  }
  // A sales delivery waiting for confirmation: header panel, lines, sums, status.
  QWidget* document = nullptr;
  runReportingErrors(port, [&] {
    TemplateCall call;
    call.formid = 2003;
    call.formtype = 5;
    call.request.doccode = QStringLiteral("CK00000011");
    if (session.registry().hasTemplate(5)) document = session.registry().open(call);
  });
  if (document != nullptr) {
    document->show();
    settle();
    ok = save(framed(document), QDir(dir).filePath(QStringLiteral("document.png"))) && ok;
  }
  // A purchase order delivered in instalments (its second line's deliveries below) and an
  // expense note waiting for confirmation.
  for (const auto& [formid, formtype, code, file] :
       {std::tuple{5001, 8, "CG00000003", "document3.png"}, std::tuple{5016, 16, "FY00000003", "document16.png"}}) {
    QWidget* window = nullptr;
    runReportingErrors(port, [&] {
      TemplateCall call;
      call.formid = formid;
      call.formtype = formtype;
      call.request.doccode = QLatin1String(code);
      if (session.registry().hasTemplate(formtype)) window = session.registry().open(call);
    });
    if (window == nullptr) continue;
    if (formtype == 8) window->resize(960, 620);
    window->show();
    settle();
    ok = save(framed(window), QDir(dir).filePath(QLatin1String(file))) && ok;
  }
  // The stock balance of December: the opening carried from November, the month's receipts
  // and issues, and the closing stock.
  Ttype18* balance = nullptr;
  runReportingErrors(port, [&] {
    balance = qobject_cast<Ttype18*>(openFirstForm(session, QStringLiteral("库存余额")));
    if (balance == nullptr) return;
    balance->client_hdtable->edit();
    balance->client_hdtable->fieldByName(QStringLiteral("begindate")).setValue(QStringLiteral("2026-12-01"));
    balance->client_hdtable->fieldByName(QStringLiteral("enddate")).setValue(QStringLiteral("2026-12-31"));
    balance->client_hdtable->post();
    balance->BT_openClick();
  });
  if (balance != nullptr) {
    balance->resize(900, 560);
    balance->show();
    settle();
    ok = save(framed(balance), QDir(dir).filePath(QStringLiteral("stock_balance.png"))) && ok;
  } else {
    std::printf("the stock balance form did not open: stock_balance.png not written\n");
  }
  // Statistics (出入库统计, quick-run 5300): receipts and issues per store and month of the
  // fourth quarter as a cross table.
  Ttype38* statistics = nullptr;
  runReportingErrors(port, [&] {
    TemplateCall call;
    call.formid = 5300;
    call.formtype = 38;
    if (!session.registry().hasTemplate(38)) return;
    statistics = qobject_cast<Ttype38*>(session.registry().open(call));
    if (statistics == nullptr) return;
    statistics->client_hdtable->edit();
    statistics->client_hdtable->fieldByName(QStringLiteral("begindate")).setValue(QStringLiteral("2026-10-01"));
    statistics->client_hdtable->fieldByName(QStringLiteral("enddate")).setValue(QStringLiteral("2026-12-31"));
    statistics->client_hdtable->post();
    statistics->selectStatistic(QStringLiteral("3"));
    statistics->BT_openClick();
  });
  if (statistics != nullptr) {
    statistics->resize(1000, 420);
    statistics->show();
    settle();
    ok = save(framed(statistics), QDir(dir).filePath(QStringLiteral("statistics.png"))) && ok;
    // The same result with its chart beside it.
    statistics->chartView().button->trigger();
    statistics->resize(1300, 480);
    settle();
    ok = save(framed(statistics), QDir(dir).filePath(QStringLiteral("chart.png"))) && ok;
  } else {
    std::printf("the statistics form did not open: statistics.png not written\n");
  }
  bool shots = true;
  const bool reported = runReportingErrors(port, [&] { shots = reportShots(session, port, dir); });
  ok = reported && shots && ok;
  return ok ? 0 : 1;
}

}  // namespace quorin
