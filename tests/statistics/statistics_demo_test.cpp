// The demo business's statistics form (5300 出入库统计) as a user meets it: opened by its
// quick-run number, every statistic opened with the parameters the panel starts with, and
// the figures checked against the confirmed stock documents they sum.
#include "app/form_dispatch.h"
#include "app/form_registry.h"
#include "engine/engine_context.h"
#include "platform/db/assets.h"
#include "platform/db/datasets/record_set.h"
#include "platform/ui/data_grid.h"
#include "querypanel/query_panel_fixture.h"
#include "reports/ttype38.h"
#include "support/quiet_shell.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"

#include <QSplitter>
#include <algorithm>
#include <cmath>

namespace quorin::test {
namespace {

QString demoScript() {
  QString script;
  for (const QString& name : assetNames(QStringLiteral("demo/"))) script += assetText(name) + u'\n';
  return script;
}

class StatisticsDemo : public ::testing::Test {
 protected:
  StatisticsDemo() : engine(db.conn(), port, &registry) {
    engine.setCurrentUser(QStringLiteral("admin"), QStringLiteral("系统管理员"));
    engine.setClock([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 0, 0)); });
    services.engine = &engine;
    services.shell = &shell;
    registry.registerTemplate({38}, [this](const TemplateCall& call) -> QWidget* {
      window = new Ttype38(services);
      window->setForm(call.formid, 38, call.request);
      return window->Init() ? window.data() : nullptr;
    });
  }
  ~StatisticsDemo() override {
    delete window.data();
    QApplication::processEvents();
  }
  // The sums the statement must agree with, computed from the documents themselves.
  QStringList fromDocuments(const QString& select, const QString& group) {
    QStringList rows = db.rows(QStringLiteral("select ") + select +
                   QStringLiteral(" from imatdoc_h h join imatdoc_d d on d.DocCode=h.DocCode "
                                  "left join imatgeneral c on c.matcode=d.MatCode where h.DocStatus=100 group by ") +
                   group);
    rows.sort();
    return rows;
  }
  QStringList result(int columns) {
    QStringList out;
    RecordSet& rs = *window->dtTable;
    for (int r = 0; r < rs.recordCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < columns; ++c) cells << rs.text(r, c);
      out << cells.join(u'|');
    }
    out.sort();
    return out;
  }
  // Rows of "|"-joined cells: texts equal, numbers equal within a relative 1e-12.
  static void expectRowsNear(const QStringList& actual, const QStringList& expected) {
    ASSERT_EQ(actual.size(), expected.size()) << actual.join(u'\n').toStdString();
    for (qsizetype r = 0; r < actual.size(); ++r) {
      const QStringList a = actual[r].split(u'|'), e = expected[r].split(u'|');
      ASSERT_EQ(a.size(), e.size()) << actual[r].toStdString();
      for (qsizetype c = 0; c < a.size(); ++c) {
        bool aNumber = false, eNumber = false;
        const double x = a[c].toDouble(&aNumber), y = e[c].toDouble(&eNumber);
        if (aNumber && eNumber) {
          EXPECT_NEAR(x, y, 1e-12 * std::max(1.0, std::abs(y))) << actual[r].toStdString();
        } else {
          EXPECT_EQ(a[c], e[c]) << actual[r].toStdString();
        }
      }
    }
  }
  void openStatistic(const QString& statisid) {
    ASSERT_TRUE(window->selectStatistic(statisid));
    window->BT_open->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(port.entries().empty()) << port.texts().join(u'\n').toStdString();
  }

  TempDatabase db{demoScript()};
  RecordingUserPort port;
  FormRegistry registry;
  EngineContext engine;
  QuietShell shell;
  FrameServices services;
  QPointer<Ttype38> window;
};

TEST_F(StatisticsDemo, TheQuickRunNumberOpensTheFormAndEveryStatisticAgreesWithTheDocuments) {
  const QVariant menu = db.conn().scalar(QStringLiteral("select formtype from _sysmenu where menuid='5300' and actived=1"));
  ASSERT_EQ(menu.toInt(), 38);
  const std::optional<TemplateCall> call = quickRunCall(5300, 38);
  ASSERT_TRUE(call.has_value());
  ASSERT_NE(registry.open(*call), nullptr);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("5300_出入库统计"));
  EXPECT_EQ(window->dbgstatis->rowCount(), 4);
  EXPECT_EQ(window->dbgstatis->cellText(0, 2), QStringLiteral("1 按客户"));

  // By customer: the sales of each customer; documents without one in a row of their own.
  openStatistic(QStringLiteral("1"));
  EXPECT_EQ(result(5), fromDocuments(QStringLiteral("coalesce(h.cltCode,''), coalesce(h.cltName,'（无客户）'), "
                                                    "sum(case when h.FormID in (2002,2005) then 0 else d.Digit end), "
                                                    "sum(case when h.FormID=2003 then d.totalmoney else 0 end), count(*)"),
                                     QStringLiteral("1, 2")));
  EXPECT_EQ(window->dtTable->recordCount(), 6);

  // By material.
  openStatistic(QStringLiteral("2"));
  EXPECT_EQ(result(6),
            fromDocuments(QStringLiteral("d.MatCode, d.MatName, d.UOM, sum(case when h.FormID in (2002,2005) then d.Digit "
                                         "else 0 end), sum(case when h.FormID in (2002,2005) then 0 else d.Digit end), "
                                         "sum(d.totalmoney)"),
                          QStringLiteral("1, 2, 3")));

  // By store and month: October to December, each month's columns numbered from 0.
  openStatistic(QStringLiteral("3"));
  QStringList titles;
  for (int c = 0; c < window->dbg1->columnCount(); ++c) titles << window->dbg1->column(c)->title();
  EXPECT_EQ(titles, (QStringList{"仓库", "仓库名称", "入库数量|汇总", "入库数量|2026-10", "入库数量|2026-11",
                                 "入库数量|2026-12", "出库数量|汇总", "出库数量|2026-10", "出库数量|2026-11",
                                 "出库数量|2026-12"}));
  auto moved = [](bool incoming, const QString& month) {
    return QStringLiteral("sum(case when h.FormID %1 (2002,2005)%2 then d.Digit else 0 end)")
        .arg(incoming ? QStringLiteral("in") : QStringLiteral("not in"),
             month.isEmpty() ? QString() : QStringLiteral(" and substr(h.DocDate,1,7)='%1'").arg(month));
  };
  QStringList sums;
  for (bool incoming : {true, false})
    for (const char* month : {"", "2026-10", "2026-11", "2026-12"}) sums << moved(incoming, QString::fromLatin1(month));
  EXPECT_EQ(result(10), fromDocuments(QStringLiteral("h.stcode, h.stname, ") + sums.join(u','), QStringLiteral("1, 2")));
  EXPECT_DOUBLE_EQ(window->dbg1->footerValue(QStringLiteral("indigit")),
                   db.conn().scalar(QStringLiteral("select sum(indigit) from vmatdoc")).toDouble());

  // By material group: highest, lowest and average price, lines, amount.
  openStatistic(QStringLiteral("4"));
  // An average depends on the order its prices are added in, which the plans of the two
  // statements may choose apart: numbers agree to the last few bits.
  expectRowsNear(result(7), fromDocuments(QStringLiteral("c.matgroup, (select groupname from imatgroup g where g.matgroup=c.matgroup), "
                                                         "max(d.price), min(d.price), avg(d.price), count(*), sum(d.totalmoney)"),
                                          QStringLiteral("1, 2")));
  EXPECT_GT(window->dtTable->recordCount(), 3);
}

}  // namespace
}  // namespace quorin::test
