// Links and hot keys between real windows: single-table lists opened through a form
// registry, as the program opens them. A link hands the current row's value to the target,
// which lists only the matching rows; the definition hot key, reserved form ids and target
// types without a template show nothing.
#include "app/form_registry.h"
#include "engine/engine_context.h"
#include "engine/shell_port.h"
#include "platform/db/datasets/client_dataset.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"
#include "templates/type01/ttype01.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace quorin {
namespace {

const char* kBusiness = R"SQL(
create table customer (rowid varchar(6), custcode varchar(10), custname varchar(40));
insert into customer values ('000001', 'C01', 'O''Brien'), ('000002', 'C02', '甲公司'),
                            ('000003', 'C03', 'x'' or ''1''=''1');
create table orders (rowid varchar(6), doccode varchar(10), custname varchar(40), amount money);
insert into orders values ('000011', 'XS01', 'O''Brien', 10), ('000012', 'XS02', '甲公司', 20),
                          ('000013', 'XS03', 'O''Brien', 30), ('000014', 'XS04', 'x', 40);
insert into _systablekey (tablename, keyfields) values ('customer', 'rowid'), ('orders', 'rowid');
insert into gform (formid, formname, hdtable, dttable, transgroupcode, index1) values
  (31, '客户', 'customer', '', '', 'custcode'), (40, '订单', 'orders', '', '', 'doccode'),
  (9001, '保留', 'orders', '', '', 'doccode');
insert into gfield (formid, statisid, fieldid, fieldname, showongrid) values
  (31, 1, 'custcode', '编码', 1), (31, 2, 'custname', '名称', 1),
  (40, 1, 'doccode', '单号', 1), (40, 2, 'custname', '客户', 1), (40, 3, 'amount', '金额', 1);
insert into _sysfunclink (origformid, origformtype, linkformid, linkformtype, linkdescribe, sortid,
                          hotkey, origfields, linkfields) values
  (31, 1, '40', 1, '客户订单', 1, 'ctrl+O', 'custname', 'custname'),
  (31, 1, '9001', 1, '保留窗体', 2, 'ctrl+R', 'custname', 'custname'),
  (31, 1, '41', 10, '往来明细', 3, 'ctrl+M', 'custname', 'custname'),
  (31, 1, '42', 5, '打开单据', 4, 'ctrl+B', 'custcode', '');
)SQL";

class OpenWindows : public ShellPort {
 public:
  void addOpenWindow(QObject* window, const QString& name) override { added << name; }
  void removeOpenWindow(QObject*) override {}
  void showDiagnostics() override {}
  QStringList added;
};

// Stands in for the header-and-detail template: it refuses reserved ids as that template does.
class DefinitionStandIn : public TemplateFrame {
 public:
  using TemplateFrame::TemplateFrame;
  bool Init() {
    if (closeIfReserved()) return false;
    initFrame();
    return true;
  }
};

class LinkWindowsTest : public testing::Test {
 protected:
  LinkWindowsTest() : db(QString::fromUtf8(kBusiness)), engine(db.conn(), port, &registry) {
    engine.setCurrentUser(QStringLiteral("zs"), QStringLiteral("张三"));
    services.engine = &engine;
    services.shell = &shell;
    registry.registerTemplate(1, [this](const TemplateCall& call) -> QWidget* {
      auto* window = new Ttype01(services);
      lists << window;
      window->setForm(call.formid, call.formtype, call.request);
      return window->Init() ? window : nullptr;
    });
  }
  ~LinkWindowsTest() override {
    for (const QPointer<Ttype01>& w : lists) delete w.data();
    for (const QPointer<DefinitionStandIn>& w : definitions) delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void registerDefinitionStandIn() {
    registry.registerTemplate(10, [this](const TemplateCall& call) -> QWidget* {
      auto* window = new DefinitionStandIn(services);
      definitions << window;
      requests.push_back(call.request);
      window->setForm(call.formid, call.formtype, call.request);
      return window->Init() ? window : nullptr;
    });
  }

  // The customer list, active, on the customer with this code.
  Ttype01* customers(const QString& code) {
    registry.openForm(31, 1, FormRequest());
    Ttype01* w = lists.last();
    EXPECT_TRUE(w->client_hdtable->locate(QStringLiteral("custcode"), code));
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
  }

  static QStringList column(RecordSet& rs, const char* name) {
    QStringList out;
    const int col = rs.fieldIndex(QLatin1String(name));
    for (int row = 0; row < rs.recordCount(); ++row) out << rs.text(row, col);
    return out;
  }

  int visibleWindows() const {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += w->isVisible() ? 1 : 0;
    return n;
  }

  test::TempDatabase db;
  test::RecordingUserPort port;
  OpenWindows shell;
  FormRegistry registry;
  EngineContext engine;
  FrameServices services;
  QList<QPointer<Ttype01>> lists;
  QList<QPointer<DefinitionStandIn>> definitions;
  std::vector<FormRequest> requests;
};

TEST_F(LinkWindowsTest, ALinkListsTheRowsOfTheCurrentValue) {
  struct Case {
    const char* code;
    QStringList orders;
  };
  const Case cases[] = {
      {"C01", {"XS01", "XS03"}},  // a quote in the value
      {"C02", {"XS02"}},
      {"C03", {}},                // a value written to widen the condition finds nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Ttype01* origin = customers(QString::fromUtf8(c.code));
    const qsizetype before = lists.size();
    QTest::keyClick(origin, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(lists.size(), before + 1);
    Ttype01* target = lists.last();
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->isVisible());
    EXPECT_EQ(target->formid, 40);
    EXPECT_EQ(column(*target->client_hdtable, "doccode"), c.orders);
    EXPECT_FALSE(target->BT_return->isVisible());  // the link names nothing to take back
  }
  EXPECT_TRUE(port.entries().empty());
}

TEST_F(LinkWindowsTest, DefinitionHotKeyShowsNothing) {
  registerDefinitionStandIn();
  Ttype01* origin = customers(QStringLiteral("C01"));
  const int shown = visibleWindows();
  const QStringList listed = shell.added;

  QTest::keyClick(origin, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier);

  // The definition form was asked for with this form's values, and went without showing.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].linkFields,
            (QStringList{"formid", "formname", "hdtable", "dttable", "transgroupcode"}));
  EXPECT_EQ(requests[0].linkValues, (QStringList{"31", "客户", "customer", "", ""}));
  EXPECT_FALSE(requests[0].returnMode);
  ASSERT_EQ(definitions.size(), 1);
  EXPECT_TRUE(definitions[0].isNull() || !definitions[0]->isVisible());
  EXPECT_EQ(visibleWindows(), shown);
  EXPECT_EQ(shell.added, listed);
  EXPECT_TRUE(port.entries().empty());
}

TEST_F(LinkWindowsTest, ReservedIdsAndUnbuiltTargetsShowNothing) {
  Ttype01* origin = customers(QStringLiteral("C01"));
  const int shown = visibleWindows();
  const QStringList listed = shell.added;

  // ctrl+R: a single-table list with a reserved id closes itself; ctrl+M, ctrl+B and
  // ctrl+ALT+F12: header-and-detail and document targets have no template here.
  const qsizetype created = lists.size();
  QTest::keyClick(origin, Qt::Key_R, Qt::ControlModifier);
  ASSERT_EQ(lists.size(), created + 1);  // the list was created, and closed in its Init
  EXPECT_TRUE(lists.last().isNull() || !lists.last()->isVisible());
  QTest::keyClick(origin, Qt::Key_M, Qt::ControlModifier);
  QTest::keyClick(origin, Qt::Key_B, Qt::ControlModifier);
  QTest::keyClick(origin, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_EQ(visibleWindows(), shown);
  EXPECT_EQ(shell.added, listed);
  EXPECT_TRUE(port.entries().empty());
  // The originating window carries on: its link still works.
  QTest::keyClick(origin, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(visibleWindows(), shown + 1);
}

}  // namespace
}  // namespace quorin
