#pragma once
// 页面设置: the paper (a named size or 自定义 with its width and height), the orientation and
// the four margins, all in millimetres. 确定 checks the page as the layout reader does and
// keeps the dialog open with the reason shown while it could not be printed on.
#include "reports/report_layout.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace quorin {

class PageSetupDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PageSetupDialog(const report::PageSetup& page, QWidget* parent = nullptr);

  report::PageSetup page() const;  // as the fields stand
  void accept() override;

  QComboBox* paper;  // the named sizes, then 自定义 (stored as "Custom")
  QDoubleSpinBox *paperWidth, *paperHeight;
  QCheckBox* landscape;
  QDoubleSpinBox *marginLeft, *marginTop, *marginRight, *marginBottom;
  QLabel* problem;

 private:
  void paperChosen();
};

}  // namespace quorin
