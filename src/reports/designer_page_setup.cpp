/*
 * A dialog for a layout's paper, orientation and margins, filled from a PageSetup and read back
 * through page(). Choosing a named paper fills its width and height from report::paperSize and
 * locks both fields; only the custom entry leaves them editable. accept() checks page() with
 * report::pageSetupProblem and closes only when that returns an empty string, otherwise showing
 * the reason in red.
 */
#include "reports/designer_page_setup.h"

#include "reports/dialog_buttons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>

namespace quorin {
namespace {

// The item data of the custom entry, and the page size stored when that entry is chosen.
const QString kCustom = QStringLiteral("Custom");

// One decimal, matching the 0.1 mm layouts store; setValue clamps values outside 0..max to the
// range.
QDoubleSpinBox* millimetres(QWidget* parent, double max) {
  auto* box = new QDoubleSpinBox(parent);
  box->setRange(0, max);
  box->setDecimals(1);
  box->setSingleStep(1);
  box->setSuffix(QStringLiteral(" 毫米"));
  return box;
}

}  // namespace

PageSetupDialog::PageSetupDialog(const report::PageSetup& page, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PageSetupDialog"));
  setWindowTitle(QStringLiteral("页面设置"));
  auto* form = new QFormLayout(this);
  paper = new QComboBox(this);
  for (const char* name : {"A4", "A5", "B5", "A3", "Letter"}) paper->addItem(QString::fromLatin1(name), QString::fromLatin1(name));
  paper->addItem(QStringLiteral("自定义"), kCustom);
  paperWidth = millimetres(this, 2000);
  paperHeight = millimetres(this, 5000);
  landscape = new QCheckBox(QStringLiteral("横向"), this);
  marginLeft = millimetres(this, 1000);
  marginTop = millimetres(this, 1000);
  marginRight = millimetres(this, 1000);
  marginBottom = millimetres(this, 1000);
  problem = new QLabel(this);
  problem->setStyleSheet(QStringLiteral("color: #b00000"));
  problem->setWordWrap(true);
  form->addRow(QStringLiteral("纸张"), paper);
  form->addRow(QStringLiteral("宽度"), paperWidth);
  form->addRow(QStringLiteral("高度"), paperHeight);
  form->addRow(QString(), landscape);
  form->addRow(QStringLiteral("左边距"), marginLeft);
  form->addRow(QStringLiteral("上边距"), marginTop);
  form->addRow(QStringLiteral("右边距"), marginRight);
  form->addRow(QStringLiteral("下边距"), marginBottom);
  form->addRow(problem);
  form->addRow(okCancelButtons(this));

  const int index = paper->findData(page.size);
  // A stored size missing from the list falls to the last entry, the custom one, so the stored
  // width and height stay editable.
  paper->setCurrentIndex(index >= 0 ? index : paper->count() - 1);
  paperWidth->setValue(page.width);
  paperHeight->setValue(page.height);
  landscape->setChecked(page.landscape);
  marginLeft->setValue(page.left);
  marginTop->setValue(page.top);
  marginRight->setValue(page.right);
  marginBottom->setValue(page.bottom);
  // Runs after the stored values are set, so a named size overrides the stored width and height.
  // It is connected only afterwards, so the setCurrentIndex above does not trigger it.
  paperChosen();
  connect(paper, &QComboBox::currentIndexChanged, this, [this] { paperChosen(); });
}

void PageSetupDialog::paperChosen() {
  // A named size fills in its width and height; only 自定义 lets them be typed.
  const QString name = paper->currentData().toString();
  double width = 0, height = 0;
  // For a name paperSize does not know, the width and height already shown are kept.
  if (report::paperSize(name, width, height)) {
    paperWidth->setValue(width);
    paperHeight->setValue(height);
  }
  paperWidth->setEnabled(name == kCustom);
  paperHeight->setEnabled(name == kCustom);
}

report::PageSetup PageSetupDialog::page() const {
  report::PageSetup p;
  p.size = paper->currentData().toString();
  p.width = paperWidth->value();
  p.height = paperHeight->value();
  p.landscape = landscape->isChecked();
  p.left = marginLeft->value();
  p.top = marginTop->value();
  p.right = marginRight->value();
  p.bottom = marginBottom->value();
  return p;
}

void PageSetupDialog::accept() {
  const QString why = report::pageSetupProblem(page());
  problem->setText(why);
  // An empty reason means the page can be used; otherwise the dialog stays open with the label
  // explaining why.
  if (why.isEmpty()) QDialog::accept();
}

}  // namespace quorin
