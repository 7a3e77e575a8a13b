#pragma once
// The expression editor of a text or field object: the object's text, the functions a layout
// can call with their signatures (grouped, each with what it does and an example), and the
// fields of the offered data sets. A double click puts a function call or a field at the
// cursor: in a text object as an [expression] part, in a field object as it is. 检查 runs the
// text once over the current rows, through the renderer that prints it, and says what fails.
#include "reports/report_data.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorin {

class ExpressionEditor : public QDialog {
  Q_OBJECT
 public:
  // `parts`: the text holds [expression] parts among fixed text (a text object).
  ExpressionEditor(const QString& text, bool parts, const report::ReportData& data, QWidget* parent = nullptr);

  QString text() const;
  // Puts an expression at the cursor, in brackets when the text holds parts; `inside` is
  // where the cursor goes within it (-1: after it).
  void insertExpression(const QString& expression, int inside = -1);
  // "检查通过：<the text as printed>" or what failed, also shown under the text.
  QString check();

  QLineEdit* edit;
  QTreeWidget* functions;  // group items, then one item per function: signature | description
  QTreeWidget* fields;     // data sets, then their fields
  QLabel* example;
  QLabel* checked;

 private:
  void functionChosen(QTreeWidgetItem* item);
  const report::ReportData& data_;
  bool parts_;
};

}  // namespace quorin
