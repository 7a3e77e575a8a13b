#pragma once
// The statistics window opened through a form registry, as the quick-run box opens it, over
// the statistics fixture and a second form over fn_pick; with the clicks and reads its tests
// share.
#include "app/form_registry.h"
#include "platform/db/datasets/query.h"
#include "platform/db/datasets/record_set.h"
#include "platform/ui/bound_edits.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_source.h"
#include "querypanel/query_panel_fixture.h"
#include "reports/ttype38.h"
#include "statistics/statistics_fixture.h"
#include "support/quiet_shell.h"
#include "templates/common/header_panel.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>

namespace quorin::test {

// A second form over fn_pick whose fields describe only the store: the catalogue gives the
// other three parameters. It links to a list of stores (form 106) with the row's store.
inline const char* const kPickForm = R"sql(
INSERT INTO gform (formid, formname, hdtable) VALUES (5391, '挑选', 'fn_pick');
INSERT INTO gfield (formid, statisid, fieldid, fieldname, data_type, headflag, visible, RowNo, ColNo, ControlType) VALUES
  (5391, 1, 'store', '仓库', 'varchar', 0, 1, 1, 1, 1),
  (5391, 11, 'store', '仓库', 'varchar', 1, 0, 0, 0, 1),
  (5391, 12, 'qty', '数量', 'float', 1, 0, 0, 0, 1);
INSERT INTO _sysStatis (formid, StatisID, StatisName) VALUES (5391, 'p', '按仓库');
INSERT INTO _sysStatisdetail (formid, StatisID, Sequence, fieldid, StatisType, FieldCaption, DisplayWidth) VALUES
  (5391, 'p', 1, 'store', '分组', '仓库', 60), (5391, 'p', 2, 'qty', '汇总', '数量', 70);
INSERT INTO _sysfunclink (origformid, origformtype, linkformid, linkformtype, linkdescribe, sortid, hotkey,
                          origfields, linkfields) VALUES
  (5390, 38, '106', 1, '查看仓库', 1, 'ctrl+K', 'store', 'stcode');
)sql";

// Records what the print drop-down hands the print manager.
class RecordingPrintPort : public PrintPort {
 public:
  void printDesign(const PrintRequest& request) override { designs.push_back(request); }
  void printLayout(const PrintRequest&, const QString&) override {}
  void batchPrint(const PrintRequest&, const QString&, const QString&) override {}
  std::vector<PrintRequest> designs;
};

class StatisticsWindow : public ::testing::Test {
 protected:
  StatisticsWindow() : engine(db.conn(), port, &registry) {
    engine.setCurrentUser(QStringLiteral("zs"), QStringLiteral("张三"));
    services.engine = &engine;
    services.shell = &shell;
    services.print = &printPort;
    registry.registerTemplate({38}, [this](const TemplateCall& call) -> QWidget* {
      auto* w = new Ttype38(services);
      windows << w;
      w->setForm(call.formid, 38, call.request);
      return w->Init() ? w : nullptr;
    });
    // The link target: records what it was asked to show.
    registry.registerTemplate({1}, [this](const TemplateCall& call) -> QWidget* {
      linked << QString::number(call.formid) + u':' + call.request.linkFields.join(u';') + u'=' +
                    call.request.linkValues.join(u';');
      return nullptr;
    });
  }
  ~StatisticsWindow() override {
    for (const QPointer<QWidget>& w : windows) delete w.data();
    settle();
  }
  Ttype38* open(int formid) {
    TemplateCall call;
    call.formid = formid;
    call.formtype = 38;
    auto* w = qobject_cast<Ttype38*>(registry.open(call));
    if (w) {
      w->activateWindow();
      (void)QTest::qWaitForWindowActive(w);
    }
    settle();
    return w;
  }
  static void settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static void click(Ttype38* w, QAction* action) {
    QTest::mouseClick(w->toolButton(action), Qt::LeftButton);
    settle();
  }
  // Picks the statistic of that name in the list by a click on its row.
  static void pick(Ttype38* w, const QString& name) {
    for (int row = 0; row < w->dbgstatis->rowCount(); ++row) {
      for (int col = 0; col < w->dbgstatis->columnCount(); ++col) {
        if (w->dbgstatis->cellText(row, col) == name) {
          clickCell(*w->dbgstatis, row, col);
          return;
        }
      }
    }
    ADD_FAILURE() << "no statistic " << name.toStdString();
  }
  static void retype(QWidget* control, const QString& text) {
    auto* line = qobject_cast<QLineEdit*>(control);
    ASSERT_NE(line, nullptr);
    line->setFocus();
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_Delete);
    if (!text.isEmpty()) typeText(line, text);
    QTest::keyClick(line, Qt::Key_Tab);
  }
  static QStringList titles(DataGrid* grid) {
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c) out << grid->column(c)->title();
    return out;
  }
  static QStringList shownRows(DataGrid* grid) {
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < grid->columnCount(); ++c) cells << grid->cellText(r, c);
      out << cells.join(u'|');
    }
    return out;
  }

  TempDatabase db{statisticsFixture() + QString::fromUtf8(kPickForm)};
  RecordingUserPort port;
  FormRegistry registry;
  EngineContext engine;
  QuietShell shell;
  RecordingPrintPort printPort;
  FrameServices services;
  QList<QPointer<QWidget>> windows;
  QStringList linked;
};

}  // namespace quorin::test
