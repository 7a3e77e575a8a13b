/*
 * Runs the layout manager over the current user's userformat rows for one form and form type.
 * data_format is read again by reopen after every change. Saving, marking the default and deleting
 * go through GridFormatStore, and applying goes through applyLayout; attempt wraps each of these
 * so a database error shows in the error box instead of escaping. Moving in the list copies the
 * row's name into Edit1, so saving right after picking a row replaces that layout.
 */
#include "templates/common/grid_format_dialog.h"

#include "engine/engine_context.h"
#include "platform/db/db_error.h"
#include "platform/db/datasets/query.h"
#include "platform/ui/data_grid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace quorin {

namespace {

// Gives empty text for a closed, empty or unpositioned set, and for a field the set does not have.
QString currentText(const RecordSet& rs, const char* field) {
  if (!rs.active() || rs.isEmpty() || rs.currentRow() < 0) return {};
  const int col = rs.fieldIndex(QLatin1String(field));
  return col < 0 ? QString() : rs.text(rs.currentRow(), col);
}

}  // namespace

TGridFormat::TGridFormat(EngineContext& engine, const GridFormatTarget& target, QWidget* parent)
    : QDialog(parent), engine_(engine), target_(target), store_(engine) {
  setObjectName(QStringLiteral("TGridFormat"));
  setWindowTitle(QStringLiteral("显示格式"));
  setModal(true);
  resize(325, 398);

  data_format = new Query(engine.connection(), this);

  Label1 = new QLabel(QStringLiteral("格式名称"), this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(Label1);
  nameRow->addWidget(Edit1, 1);

  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  // The whole grid is read-only, so dcflag ticks change only through 设置为缺省.
  DBGridEh1->setReadOnly(true);
  GridColumn* name = DBGridEh1->addColumn(QStringLiteral("formatname"), QStringLiteral("格式名称"));
  name->setWidth(200);
  name->setReadOnly(true);
  name->setTitleButton(false);
  GridColumn* dcflag = DBGridEh1->addColumn(QStringLiteral("dcflag"), QStringLiteral("缺省"));
  dcflag->setWidth(50);
  dcflag->setReadOnly(true);
  dcflag->setTitleButton(false);
  dcflag->setCheckBoxes(true);
  DBGridEh1->setDataSet(data_format);

  Button1 = new QPushButton(QStringLiteral("保存格式"), this);
  Button3 = new QPushButton(QStringLiteral("设置为缺省"), this);
  Button2 = new QPushButton(QStringLiteral("退出"), this);
  Button4 = new QPushButton(QStringLiteral("删除格式"), this);
  // The buttons fill two columns in list order: i 0 and 1 give row 0 (保存格式, 设置为缺省), and i 2 and 3
  // give row 1 (退出, 删除格式).
  const char* names[] = {"Button1", "Button3", "Button2", "Button4"};
  const QList<QPushButton*> buttons{Button1, Button3, Button2, Button4};
  auto* buttonGrid = new QGridLayout;
  for (int i = 0; i < buttons.size(); ++i) {
    buttons[i]->setObjectName(QLatin1String(names[i]));
    buttons[i]->setAutoDefault(false);
    buttonGrid->addWidget(buttons[i], i / 2, i % 2);
  }

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(nameRow);
  layout->addWidget(DBGridEh1, 1);
  layout->addLayout(buttonGrid);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(DBGridEh1->tableView(), &QAbstractItemView::doubleClicked, this,
          [this] { DBGridEh1DblClick(); });
  // When the list is empty, Edit1 keeps whatever the user typed.
  connect(data_format, &RecordSet::afterScroll, this, [this] {
    if (!data_format->isEmpty()) Edit1->setText(currentText(*data_format, "formatname"));
  });
}

void TGridFormat::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The layouts are read only on the first show.
  if (opened_) return;
  opened_ = true;
  attempt([this] { reopen(); });
}

template <typename Work>
bool TGridFormat::attempt(Work work) {
  try {
    work();
    return true;
  } catch (const DbError& e) {
    engine_.port().error(e.text());
  } catch (const std::exception& e) {
    engine_.port().error(QString::fromLocal8Bit(e.what()));
  }
  return false;
}

void TGridFormat::reopen(const QString& name) {
  data_format->close();
  data_format->setSql(QStringLiteral(
      "select * from userformat where usercode=:usercode and formid=:formid and formtype=:formtype"));
  data_format->setParam(QStringLiteral("usercode"), engine_.curusercode());
  data_format->setParam(QStringLiteral("formid"), target_.formid);
  data_format->setParam(QStringLiteral("formtype"), target_.formtype);
  data_format->open();
  if (!name.isEmpty() && !data_format->isEmpty()) data_format->locate(QStringLiteral("formatname"), name);
}

QString TGridFormat::currentName() const { return currentText(*data_format, "formatname"); }

void TGridFormat::Button1Click() {
  const QString name = Edit1->text();
  // An empty name, or no grid to read from, does nothing and shows no message.
  if (name.isEmpty() || target_.grid == nullptr) return;
  // The layout records the grid's visual column order, widths and visibility as they are at this
  // moment.
  GridLayout layout = currentLayout(*target_.grid);
  layout.name = name;
  attempt([&] {
    store_.save(target_.formid, target_.formtype, layout);
    // Reopening with the name makes the saved row current, so Edit1 shows it.
    reopen(name);
  });
}

void TGridFormat::Button3Click() {
  // Without a current row there is nothing to mark or delete.
  if (!data_format->active() || data_format->isEmpty()) return;
  const QString name = currentName();
  attempt([&] {
    // The named layout gets the default mark, and every other layout of the same owner loses it.
    store_.setDefault(target_.formid, target_.formtype, name);
    reopen(name);
  });
}

void TGridFormat::Button4Click() {
  if (!data_format->active() || data_format->isEmpty()) return;
  const QString name = currentName();
  attempt([&] {
    store_.remove(target_.formid, target_.formtype, name);
    // The deleted name is gone, so no name is passed and no row is looked for.
    reopen();
  });
}

void TGridFormat::DBGridEh1DblClick() {
  if (!data_format->active() || data_format->isEmpty()) return;
  const int row = data_format->currentRow();
  auto text = [&](const char* field) {
    const int col = data_format->fieldIndex(QLatin1String(field));
    return col < 0 ? QString() : data_format->text(row, col);
  };
  const GridLayout layout = GridLayout::fromStored(text("formatname"), text("formatstr"),
                                                   text("widthstr"), text("visstr"));
  // The dialog closes whenever applyLayout throws nothing, even when it built no columns and left
  // the grid as it was; an error leaves the dialog open.
  if (attempt([&] { applyLayout(engine_, target_, layout); })) accept();
}

}  // namespace quorin
