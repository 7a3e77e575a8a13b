/*
 * Builds an in-memory record set of stock rows and a data grid shown over it, with helpers that
 * drive the grid like a user. makeStock defines the fields, appends and posts each row, then moves
 * to the first record. ShownGrid adds the columns, binds the record set and records delete
 * questions and reported failures. It then shows the grid and waits for it to become active, so
 * keys and clicks reach a live window. Keys go to whichever widget holds focus, so an open cell
 * editor receives them rather than the table.
 */
#pragma once
// Small in-memory stock rows and a shown grid over them, for the grid and edit-control tests.
#include "platform/db/datasets/record_set.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/record_set_model.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <memory>

namespace quorin::test {

// docdate has no member here, so it stays unset in every row.
struct StockRow {
  const char* code;
  const char* name;
  double inQty;
  double outQty;
  const char* flag;
};

// The fields are added before createDataSet, and each row is posted before the next append.
inline std::unique_ptr<RecordSet> makeStock(const std::vector<StockRow>& rows) {
  auto rs = std::make_unique<RecordSet>();
  rs->addField("code", FieldType::Text, 20);
  rs->addField("name", FieldType::Text, 40);
  rs->addField("inqty", FieldType::Float);
  rs->addField("outqty", FieldType::Float);
  rs->addField("flag", FieldType::Text, 1);
  rs->addField("docdate", FieldType::DateTime);
  rs->createDataSet();
  for (const StockRow& r : rows) {
    rs->append();
    rs->fieldByName("code").setValue(QString::fromUtf8(r.code));
    rs->fieldByName("name").setValue(QString::fromUtf8(r.name));
    rs->fieldByName("inqty").setValue(r.inQty);
    rs->fieldByName("outqty").setValue(r.outQty);
    rs->fieldByName("flag").setValue(QString::fromUtf8(r.flag));
    rs->post();
  }
  // Leaves the first record current, so the tests start on row 0.
  rs->first();
  return rs;
}

// The rows are not in code order: row 0 is C-03 and row 1 is A-01.
inline std::vector<StockRow> fiveRows() {
  return {{"C-03", "螺纹钢", 1000, 200.5, "1"},
          {"A-01", "水泥", 12.25, 0, "0"},
          {"B-02", "Steel pipe", 3.5, 1.25, ""},
          {"E-05", "砂石", 200, 50, "1"},
          {"D-04", "钢管", 0.75, 0.5, "0"}};
}

// A grid shown offscreen over the stock rows: code (read-only), name, inqty and outqty
// under one group title with sum footers, flag as check boxes; the columns in that order.
constexpr int kCode = 0, kName = 1, kIn = 2, kOut = 3, kFlag = 4;

// questions collects each delete confirmation text, answer is what the grid gets back, and
// failures gathers the texts of operationFailed.
struct ShownGrid {
  std::unique_ptr<RecordSet> rs;
  std::unique_ptr<DataGrid> grid;
  QStringList questions;
  bool answer = true;
  QStringList failures;

  explicit ShownGrid(const std::vector<StockRow>& rows = fiveRows()) {
    rs = makeStock(rows);
    grid = std::make_unique<DataGrid>();
    GridColumn* code = grid->addColumn("code", "编号");
    code->setReadOnly(true);
    code->setWidth(70);
    grid->addColumn("name", "名称")->setWidth(100);
    // The shared part before '|' gives both quantity columns one group title.
    for (auto [field, title] : {std::pair{"inqty", "数量|入库"}, std::pair{"outqty", "数量|出库"}}) {
      GridColumn* c = grid->addColumn(field, title);
      c->setDisplayFormat("#,##0.00");
      c->setFooterKind(GridColumn::FooterKind::Sum);
      c->setFooterDisplayFormat("#,##0.00");
      c->setWidth(90);
    }
    GridColumn* flag = grid->addColumn("flag", "选择");
    flag->setCheckBoxes(true);
    flag->setWidth(50);
    grid->setDataSet(rs.get());
    grid->setDeleteConfirmation([this](const QString& q) {
      questions << q;
      return answer;
    });
    QObject::connect(grid.get(), &DataGrid::operationFailed, [this](const QString& t) { failures << t; });
    grid->resize(520, 260);
    grid->show();
    grid->activateWindow();
    (void)QTest::qWaitForWindowActive(grid.get());
    QApplication::processEvents();
  }

  QTableView* view() const { return grid->tableView(); }
  QWidget* viewport() const { return view()->viewport(); }
  QString text(int row, const char* field) const { return rs->text(row, rs->fieldIndex(field)); }

  void focusCell(int row, int col) {
    view()->setFocus();
    view()->setCurrentIndex(grid->model()->index(row, col));
    QApplication::processEvents();
  }
  void key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Falls back to the table when nothing has focus.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : view();
    QTest::keyClick(target, Qt::Key(key), mods);
    QApplication::processEvents();
  }
  void type(const QString& text) {
    for (QChar c : text) {
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : view();
      // toLatin1 turns characters outside Latin-1 into zero, so only Latin text can be typed this
      // way.
      QTest::keyClick(target, c.toLatin1());
    }
    QApplication::processEvents();
  }
  QPoint cellCentre(int row, int col) const {
    // The centre is in viewport coordinates, and the cell must be scrolled into view first or its
    // rectangle is empty.
    return view()->visualRect(grid->model()->index(row, col)).center();
  }
};

}  // namespace quorin::test
