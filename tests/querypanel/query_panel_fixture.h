#pragma once
// A small one-table form (501, table goods) in a window of its own: the frame's tool bar, the
// list grid over the goods rows and the query panel attached over it, as a one-table template
// puts them together. The run handler records every clause and re-reads the list with it.
// Helpers click and type through the grids and answer the modal chooser and save dialog.
#include "engine/engine_context.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/ellipsis_edit.h"
#include "support/qstring_print.h"
#include "support/recording_user_port.h"
#include "support/temp_database.h"
#include "templates/common/query_panel.h"
#include "templates/common/template_frame.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace quorin::test {

inline const char* kPanelFixture =
    "insert into gform (formid, formname, hdtable) values (501, '商品', 'goods');"
    "insert into gfield (formid, fieldid, headflag, statisid, fieldname, data_type, StatisFlag) values"
    " (501, 'code',    0, 1, '编码', 'varchar',  1),"
    " (501, 'name',    0, 2, '名称', 'nvarchar', 1),"
    " (501, 'qty',     0, 3, '数量', 'int',      1),"
    " (501, 'price',   0, 4, '单价', 'money',    1),"
    " (501, 'made',    0, 5, '日期', 'datetime', 1),"
    " (501, 'memo',    0, 6, '备注', 'varchar',  1),"
    " (501, 'secret',  0, 7, '内部', 'varchar',  0),"
    " (501, 'lineqty', 1, 1, '明细数量', 'int',  1);"
    "create table goods (code varchar(10), name varchar(40), qty int, price money, made datetime,"
    " memo varchar(40));"
    "insert into goods values"
    " ('A01', '螺丝 M4',     3, 0.15, '2024-03-01', null),"
    " ('A02', '螺母 M4',     5, 0.10, '2024-03-09', '常用'),"
    " ('B01', 'O''Brien扳手', 1, 45.0, '2024-04-02', null),"
    " ('B02', '扳手套装',    12, 88.0, '2023-12-30', '促销');";

inline const QString kGoodsSql = QStringLiteral("select * from goods where 1=1 ");

// The part of a one-table template that matters here: its 查询 button drives the panel.
class PanelWindow : public TemplateFrame {
 public:
  using TemplateFrame::TemplateFrame;
  QueryPanel* Panelquery = nullptr;
  void BT_findClick() override { Panelquery->BT_findClick(); }
};

class PanelHarness {
 public:
  explicit PanelHarness(const QString& moreSql = {}, const QString& username = QStringLiteral("张三"))
      : db(QString::fromUtf8(kPanelFixture) + moreSql), engine(db.conn(), port) {
    engine.setCurrentUser(QStringLiteral("zs"), username);
    services.engine = &engine;
    window = std::make_unique<PanelWindow>(services);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setForm(501, 1);
    goods = new ClientDataset(db.conn(), window.get());
    goods->setSql(kGoodsSql);
    goods->open();
    list = new DataGrid(window->body());
    window->bodyLayout->addWidget(list, 1);
    list->addColumn(QStringLiteral("code"), QStringLiteral("编码"));
    list->addColumn(QStringLiteral("name"), QStringLiteral("名称"));
    list->addColumn(QStringLiteral("qty"), QStringLiteral("数量"));
    list->setDataSet(goods);
    panel = new QueryPanel(engine);
    window->Panelquery = panel;
    panel->setForm(501, 1);
    panel->attach(window.get(), list);
    panel->openSavedQueries();
    panel->setRunHandler([this](const QString& clause) {
      clauses << clause;
      reopenWithClause(*goods, kGoodsSql, clause);
    });
    window->resize(TemplateFrame::kOpeningWidth, TemplateFrame::kOpeningHeight);
    window->show();
  }

  void pressFind() { QTest::mouseClick(window->toolButton(window->BT_find), Qt::LeftButton); }
  void openPanel() {
    if (!panel->isOpen()) pressFind();
    ASSERT_TRUE(panel->isOpen());
  }

  // Codes of the goods rows the list shows, in order.
  QStringList listedCodes() const {
    QStringList out;
    for (int row = 0; row < list->rowCount(); ++row) out << list->cellText(row, 0);
    return out;
  }

  // Rows of a table as "a|b|c" texts, for comparing with what was written.
  QStringList rows(const QString& sql) { return db.rows(sql); }

  TempDatabase db;
  RecordingUserPort port;
  EngineContext engine;
  FrameServices services;
  std::unique_ptr<PanelWindow> window;
  ClientDataset* goods;
  DataGrid* list;
  QueryPanel* panel;
  QStringList clauses;
};

// ----- the grids -----

inline QModelIndex cellIndex(DataGrid& grid, int row, int column) {
  return grid.tableView()->model()->index(row, column);
}

inline void clickCell(DataGrid& grid, int row, int column, Qt::KeyboardModifiers mods = {}) {
  QTableView* view = grid.tableView();
  const QRect rect = view->visualRect(cellIndex(grid, row, column));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, rect.center());
}

inline void doubleClickCell(DataGrid& grid, int row, int column) {
  QTableView* view = grid.tableView();
  const QPoint at = row < 0 ? QPoint(20, view->viewport()->height() - 10)
                            : view->visualRect(cellIndex(grid, row, column)).center();
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  QCoreApplication::processEvents();  // the handlers run once the grid has moved
}

// Opens the cell's editor and returns it.
inline QWidget* openEditor(DataGrid& grid, int row, int column) {
  QTableView* view = grid.tableView();
  const QModelIndex index = cellIndex(grid, row, column);
  view->setCurrentIndex(index);
  view->edit(index);
  return view->indexWidget(index);
}

// Types text as a user would: Latin letters as key strokes, Chinese through the input method.
inline void typeText(QWidget* target, const QString& text) {
  qsizetype i = 0;
  while (i < text.size()) {
    const bool latin = text[i].unicode() < 0x80;
    qsizetype j = i;
    while (j < text.size() && (text[j].unicode() < 0x80) == latin) ++j;
    const QString run = text.mid(i, j - i);
    if (latin) {
      QTest::keyClicks(target, run);
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(run);
      QApplication::sendEvent(target, &commit);
    }
    i = j;
  }
}

// Types text into a cell, replacing what it held, and ends with Enter.
inline void typeInto(DataGrid& grid, int row, int column, const QString& text) {
  QWidget* editor = openEditor(grid, row, column);
  ASSERT_NE(editor, nullptr);
  QLineEdit* line = qobject_cast<QLineEdit*>(editor);
  if (auto* box = qobject_cast<QComboBox*>(editor)) line = box->lineEdit();
  ASSERT_NE(line, nullptr);
  line->selectAll();
  typeText(line, text);
  QTest::keyClick(editor, Qt::Key_Return);
}

// ----- modal dialogs -----

// Acts on the next modal dialog of type D once the code under test shows it. The returned
// flag tells whether it was reached.
template <typename D>
std::shared_ptr<bool> onNextModal(std::function<void(D&)> act) {
  auto reached = std::make_shared<bool>(false);
  auto attempt = std::make_shared<std::function<void(int)>>();
  std::weak_ptr<std::function<void(int)>> self = attempt;
  *attempt = [act, reached, self](int left) {
    if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
      *reached = true;
      act(*dialog);
      return;
    }
    if (auto again = self.lock(); again && left > 0) QTimer::singleShot(0, [again, left] { (*again)(left - 1); });
  };
  QTimer::singleShot(0, [attempt] { (*attempt)(500); });
  return reached;
}

}  // namespace quorin::test
