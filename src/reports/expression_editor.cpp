/*
 * A dialog for a text or field object's expression, with a function tree and a field tree to
 * insert from, and a check that renders the text. The constructor fills the function tree from
 * reportFunctions, starting a new group item whenever the group name changes, so one group's
 * functions must come one after another. Each function item keeps its call template and its
 * example in user roles, read back by functionChosen and by the example label. check() wraps the
 * text in a one-object title-band layout and runs it through renderReport over the dialog's data.
 */
#include "reports/expression_editor.h"

#include "platform/db/datasets/record_set.h"
#include "reports/dialog_buttons.h"
#include "reports/report_functions.h"
#include "reports/report_renderer.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quorin {

// data_ is a reference, so the ReportData must outlive the dialog.
ExpressionEditor::ExpressionEditor(const QString& text, bool parts, const report::ReportData& data, QWidget* parent)
    : QDialog(parent), data_(data), parts_(parts) {
  setObjectName(QStringLiteral("ExpressionEditor"));
  setWindowTitle(QStringLiteral("表达式编辑"));
  resize(760, 460);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(parts ? QStringLiteral("文本（[ ] 中为表达式）") : QStringLiteral("表达式"), this));
  edit = new QLineEdit(text, this);
  auto* checkButton = new QPushButton(QStringLiteral("检查"), this);
  auto* row = new QHBoxLayout;
  row->addWidget(edit, 1);
  row->addWidget(checkButton);
  layout->addLayout(row);
  checked = new QLabel(this);
  checked->setWordWrap(true);
  layout->addWidget(checked);
  connect(checkButton, &QPushButton::clicked, this, [this] { check(); });

  auto* split = new QSplitter(this);
  functions = new QTreeWidget(split);
  functions->setHeaderLabels({QStringLiteral("函数"), QStringLiteral("说明")});
  QTreeWidgetItem* group = nullptr;
  for (const report::ReportFunction& f : report::reportFunctions()) {
    if (group == nullptr || group->text(0) != f.group) {
      group = new QTreeWidgetItem(functions, {f.group});
      // Enabled but not selectable: a group is only a heading.
      group->setFlags(Qt::ItemIsEnabled);
    }
    auto* item = new QTreeWidgetItem(group, {f.signature, f.description});
    // The call template sits in column 0's user role and the example in column 1's; group items
    // have neither, which functionChosen relies on.
    item->setData(0, Qt::UserRole, f.call);
    item->setData(1, Qt::UserRole, f.example);
    item->setToolTip(0, f.signature);
  }
  functions->expandAll();
  functions->header()->resizeSection(0, 330);
  fields = new QTreeWidget(split);
  fields->setHeaderLabel(QStringLiteral("字段"));
  for (const QString& name : data.names()) {
    auto* set = new QTreeWidgetItem(fields, {name});
    set->setFlags(Qt::ItemIsEnabled);
    // A name with no record set still gets its set item, only without fields.
    if (RecordSet* rows = data.find(name))
      for (const QString& field : rows->fieldNames()) new QTreeWidgetItem(set, {field});
  }
  fields->expandToDepth(0);
  split->setSizes({520, 200});
  layout->addWidget(split, 1);
  example = new QLabel(this);
  layout->addWidget(example);
  layout->addWidget(okCancelButtons(this));

  connect(functions, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    const QString shown = item != nullptr ? item->data(1, Qt::UserRole).toString() : QString();
    example->setText(shown.isEmpty() ? QString() : QStringLiteral("例：[%1]").arg(shown));
  });
  connect(functions, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { functionChosen(item); });
  connect(fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item->parent() != nullptr) insertExpression(item->parent()->text(0) + u'.' + item->text(0));
  });
}

QString ExpressionEditor::text() const { return edit->text(); }

QString ExpressionEditor::check() {
  report::ReportObject object;
  object.id = QStringLiteral("o1");
  // A text object reads [expression] parts among plain text, while a field object takes the whole
  // text as one expression, matching how insertExpression brackets.
  object.type = parts_ ? report::ObjectType::Text : report::ObjectType::Field;
  object.text = text();
  report::ReportBand title;
  title.type = report::BandType::Title;
  title.objects = {object};
  report::ReportLayout layout;
  layout.bands = {title};
  QString result;
  try {
    const report::RenderedReport shown = report::renderReport(layout, data_);
    // Only the first issue is reported.
    if (!shown.issues.empty()) {
      result = QStringLiteral("表达式有错：") + shown.issues.front().expression + QStringLiteral("：") +
               shown.issues.front().message;
    } else {
      const QStringList texts = shown.pageTexts(0);
      // The first text of page 0 is the object's printed value; an empty result leaves only the
      // prefix.
      result = QStringLiteral("检查通过：") + (texts.isEmpty() ? QString() : texts.front());
    }
  } catch (const report::RenderStopped& stopped) {
    result = QStringLiteral("表达式有错：") + stopped.text();
  }
  checked->setText(result);
  return result;
}

void ExpressionEditor::insertExpression(const QString& expression, int inside) {
  const QString open = parts_ ? QStringLiteral("[") : QString();
  const QString close = parts_ ? QStringLiteral("]") : QString();
  const int at = edit->cursorPosition();
  edit->insert(open + expression + close);
  // Example: cursor at 4 in a text object and inside 2 place the cursor at 4 + 1 + 2 = 7, just
  // past the opening bracket.
  if (inside >= 0) edit->setCursorPosition(at + int(open.size()) + inside);
  edit->setFocus();
}

void ExpressionEditor::functionChosen(QTreeWidgetItem* item) {
  const QString call = item->data(0, Qt::UserRole).toString();
  if (call.isEmpty()) return;  // a group
  QString expression = call;
  // The template marks the cursor with '|': "f(|)" inserts "f()" with the cursor at 2, between the
  // parentheses.
  const int cursor = int(expression.indexOf(u'|'));
  expression.remove(cursor, 1);
  insertExpression(expression, cursor);
}

}  // namespace quorin
