#include "templates/common/save_query_dialog.h"

#include "engine/engine_context.h"
#include "platform/db/datasets/client_dataset.h"
#include "platform/db/datasets/record_set.h"
#include "templates/common/query_panel_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorin {

Tsavequey::Tsavequey(EngineContext& engine, int formid, int formtype, ClientDataset& conditions,
                     ClientDataset& savedNames, QWidget* parent)
    : QDialog(parent), engine_(engine), formid_(formid), formtype_(formtype), conditions_(conditions),
      savedNames_(savedNames) {
  setObjectName(QStringLiteral("Tsavequey"));
  setWindowTitle(caption());
  setModal(true);

  Label1 = new QLabel(QStringLiteral("请输入格式的名称："), this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  // No length limit on the box: a longer name is refused with a word, never cut.
  Edit1->setMinimumWidth(220);
  Button1 = new QPushButton(QStringLiteral("确定"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("取消"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(Edit1);
  layout->addLayout(buttons);
}

Tsavequey::~Tsavequey() = default;

void Tsavequey::Button1Click() {
  if (saveAs(Edit1->text())) {
    accept();
  } else if (overlongRow_ >= 0) {
    reject();  // the value is put right in the panel, not here
  }
}

void Tsavequey::Button2Click() { reject(); }

bool Tsavequey::apply(ClientDataset& dataset) {
  ClientDataset::ApplyResult result;
  if (!reportingDbErrors(engine_.port(), [&] { result = dataset.applyUpdates(); })) return false;
  if (result.refused.empty()) return true;
  // A refused row stays pending; the user hears the database's reason.
  engine_.port().error(result.refused.front().reason);
  return false;
}

QString Tsavequey::nameTooLongText() {
  return QStringLiteral("查询名称不能超过%1个字符").arg(kNameLength);
}

QString Tsavequey::valueTooLongText(const QString& fieldname, int limit) {
  return QStringLiteral("“%1”的条件值不能超过%2个字符").arg(fieldname).arg(limit);
}

int Tsavequey::overlongValueRow() {
  const int value = conditions_.fieldIndex(QStringLiteral("fieldvalue"));
  if (value < 0) return -1;
  const int limit = conditions_.fieldDef(value).size > 0 ? conditions_.fieldDef(value).size : kValueLength;
  const int caption = conditions_.fieldIndex(QStringLiteral("fieldname"));
  for (int row = 0, n = conditions_.recordCount(); row < n; ++row) {
    if (conditions_.text(row, value).size() <= limit) continue;
    engine_.port().message(valueTooLongText(caption < 0 ? QString() : conditions_.text(row, caption), limit));
    return row;
  }
  return -1;
}

bool Tsavequey::saveAs(const QString& name) {
  const QString username = engine_.curusername();
  overlongRow_ = -1;
  if (!savedNames_.active() || !conditions_.active()) return false;
  // What the tables cannot hold is refused before anything is written.
  if (name.size() > kNameLength) {
    engine_.port().message(nameTooLongText());
    return false;
  }
  if (conditions_.isEditing() && !reportingDbErrors(engine_.port(), [&] { conditions_.post(); })) return false;
  if (const int row = overlongValueRow(); row >= 0) {
    overlongRow_ = row;
    return false;
  }

  // The name row: a new name is written at once (and one left pending by an earlier refusal).
  bool named = reportingDbErrors(engine_.port(), [&] {
    if (!savedNames_.locate(QStringLiteral("queryname"), name)) {
      savedNames_.append();
      savedNames_.fieldByName(QStringLiteral("formid")).setValue(formid_);
      savedNames_.fieldByName(QStringLiteral("formtype")).setValue(formtype_);
      savedNames_.fieldByName(QStringLiteral("queryname")).setValue(name);
      savedNames_.fieldByName(QStringLiteral("username")).setValue(username);
      savedNames_.post();
    }
  });
  if (!named || (savedNames_.hasPendingChanges() && !apply(savedNames_))) return false;

  // Every condition row goes under the owner, form and name.
  bool marked = reportingDbErrors(engine_.port(), [&] {
    if (conditions_.isEditing()) conditions_.post();
    const int current = conditions_.currentRow();
    // The order of the conditions decides how "与" and "或" group them: each row keeps its
    // place in its sequence.
    const Field sequence = conditions_.findField(QStringLiteral("sequence"));
    for (int row = 0, n = conditions_.recordCount(); row < n; ++row) {
      conditions_.moveTo(row);
      conditions_.edit();
      if (sequence) sequence.setValue(row + 1);
      conditions_.fieldByName(QStringLiteral("formid")).setValue(formid_);
      conditions_.fieldByName(QStringLiteral("formtype")).setValue(formtype_);
      conditions_.fieldByName(QStringLiteral("queryname")).setValue(name);
      conditions_.fieldByName(QStringLiteral("username")).setValue(username);
      conditions_.post();
    }
    if (current >= 0) conditions_.moveTo(current);
  });
  return marked && apply(conditions_);
}

}  // namespace quorin
