/*
 * Builds the header panel's captions and data-bound controls from the form's gfield rows and
 * places them by a HeaderLayout. build creates a caption and control pair per row in
 * headercontrols, the caption at 2k and the control at 2k+1, then places them all. Only a
 * four-column panel re-places itself horizontally on a width change. hookCompletedChange holds
 * back a link field's change while the user is still typing it, until editing finishes or
 * completeTyping is called. hookChange forwards every change of the listed fields at once.
 */
#include "templates/common/header_panel.h"
#include "engine/str_split.h"

#include "platform/db/datasets/record_set.h"
#include "platform/ui/bound_edits.h"
#include "platform/ui/data_source.h"
#include "templates/common/grid_builder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>

namespace quorin {

HeaderPanel::HeaderPanel(HeaderMode mode, QWidget* parent)
    : QWidget(parent), mode_(mode), relayoutOnResize_(mode == HeaderMode::FourColumns) {
  setObjectName(QStringLiteral("Panel3"));
}

HeaderLayout HeaderPanel::layout() const {
  // The document layout, when set, wins over the mode given to the constructor.
  if (documentLayout_) return HeaderLayout::documentColumns(width());
  return mode_ == HeaderMode::OneColumn ? HeaderLayout::oneColumn(width())
                                        : HeaderLayout::fourColumns(width());
}

QLabel* HeaderPanel::caption(int k) const {
  // value() gives null past the end, so asking before build or with a bad k yields null rather
  // than a crash.
  return static_cast<QLabel*>(headercontrols.value(2 * k));
}

QWidget* HeaderPanel::control(int k) const { return headercontrols.value(2 * k + 1); }

QWidget* HeaderPanel::controlFor(const QString& fieldid) const {
  // The first row matching case-insensitively wins. The result is null when no row matches or when
  // that row's kind built no control.
  for (int k = 0; k < rows_.size(); ++k) {
    if (rows_[k].fieldid.compare(fieldid, Qt::CaseInsensitive) == 0) return control(k);
  }
  return nullptr;
}

QWidget* HeaderPanel::createControl(const HeaderRow& row, DataSource* dshd, PickListSource& pickLists) {
  const QString fieldid = row.fieldid;
  FieldLink* link = nullptr;
  QWidget* control = nullptr;
  // The color comes from the row, the panel colors and paintLinks_. An invalid color leaves the
  // control's default.
  auto paint = [&](auto* c) {
    const RgbColor color = headerControlColor(row, colors_, paintLinks_);
    if (color.isValid()) c->setColor(toQColor(color));
  };

  switch (row.kind) {
    case ControlKind::Edit: {
      auto* edit = new DbEdit(this);
      edit->setReadOnly(row.readonly);
      edit->setDisplayFormat(row.displayformat);  // as the grid shows its cells
      paint(edit);
      link = edit->link();
      control = edit;
      break;
    }
    case ControlKind::PickList: {
      auto* combo = new DbComboBox(this);
      combo->setEditable(true);
      // Editable so that a value outside the dictionary list can still be typed.
      combo->addItems(pickLists.dictValues(row.ft));
      combo->setReadOnly(row.readonly);
      paint(combo);
      link = combo->link();
      control = combo;
      break;
    }
    case ControlKind::Lookup:
    case ControlKind::FreeText: {
      auto* lookup = new DbLookupCombo(this);
      lookup->setReadOnly(row.readonly);
      paint(lookup);
      // HDpop and HDKeyDown are read when the signal fires, not when bound. A template may set
      // them after build, and an unset one does nothing.
      connect(lookup, &DbLookupCombo::editButtonClicked, this, [this, fieldid] {
        if (HDpop) HDpop(fieldid);
      });
      connect(lookup, &DbLookupCombo::enterPressed, this, [this, fieldid] {
        if (HDKeyDown) HDKeyDown(fieldid);
      });
      link = lookup->link();
      control = lookup;
      break;
    }
    case ControlKind::Date: {
      auto* date = new DbDateEdit(this);
      date->setReadOnly(row.readonly);
      paint(date);
      link = date->link();
      control = date;
      break;
    }
    case ControlKind::CheckBox: {
      auto* check = new DbCheckBox(this);
      check->setValues(QStringLiteral("1"), QStringLiteral("0"));
      check->setReadOnly(row.readonly);
      paint(check);
      // A check box gets no key hook: there is nothing to type.
      check->setDataSource(dshd);
      check->setDataField(fieldid);
      return check;
    }
    case ControlKind::None:
      // No control: the slot in headercontrols stays null, and placeAll and controlFor treat it as
      // absent.
      return nullptr;
  }

  // Every other kind shares one binding through its FieldLink.
  link->setDataSource(dshd);
  link->setDataField(fieldid);
  link->keyHook = [this, fieldid](QKeyEvent* event) {
    // Enter belongs to HDKeyDown (and moves on in plain edits); the rest may be discarded.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return false;
    return HDKeyPress ? HDKeyPress(fieldid, event) : false;
  };
  return control;
}

void HeaderPanel::build(RecordSet& gfield, DataSource* dshd, PickListSource& pickLists) {
  rows_ = readHeaderRows(gfield, mode_);
  // The vector is sized once, so caption(k) and control(k) index rows_ directly.
  headercontrols = QVector<QWidget*>(2 * rows_.size(), nullptr);
  for (int k = 0; k < rows_.size(); ++k) {
    const HeaderRow& row = rows_[k];
    auto* label = new QLabel(row.fieldname, this);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setVisible(!row.hidelabel);
    if (documentLayout_) label->setStyleSheet(QStringLiteral("background-color: rgb(166, 202, 240);"));
    headercontrols[2 * k] = label;
    headercontrols[2 * k + 1] = createControl(row, dshd, pickLists);
  }
  // greatestRow_ sets the fixed panel height below.
  greatestRow_ = greatestRow(rows_);
  built_ = true;
  placeAll(false);
  // The height follows the rows once; resizing never changes it.
  if (mode_ != HeaderMode::OneColumn) setFixedHeight(HeaderLayout::panelHeight(greatestRow_));
}

namespace {
// The control's width by the layout; a date box takes what its whole date needs from the gap
// before the next column's caption, as far as that goes.
int controlWidthFor(QWidget* control, const HeaderRow& row, const HeaderLayout& geometry) {
  // A negative width from the layout is clamped to 0.
  const int width = std::max(0, geometry.controlWidth(row));
  if (qobject_cast<DbDateEdit*>(control) == nullptr) return width;
  // next is where the following column would start, just past the columns this control spans.
  // Example: a layout width of 80, a date hint of 110 and a room of 100 give 100.
  HeaderRow next = row;
  next.colNo = row.colNo + row.lengthnum;
  const int room = geometry.captionLeft(next) - geometry.controlLeft(row);
  return std::max(width, std::min(control->minimumSizeHint().width(), room));
}
}  // namespace

void HeaderPanel::placeAll(bool horizontalOnly) {
  const HeaderLayout geometry = layout();
  for (int k = 0; k < rows_.size(); ++k) {
    const HeaderRow& row = rows_[k];
    QWidget* label = headercontrols[2 * k];
    QWidget* control = headercontrols[2 * k + 1];
    if (horizontalOnly) {
      // On a resize, only x and width change; each control keeps the y and height from its full
      // placement.
      label->move(geometry.captionLeft(row), label->y());
      if (control != nullptr)
        control->setGeometry(geometry.controlLeft(row), control->y(), controlWidthFor(control, row, geometry),
                             control->height());
      continue;
    }
    label->setGeometry(geometry.captionRect(row));
    if (control != nullptr) {
      QRect r = geometry.controlRect(row);
      r.setWidth(controlWidthFor(control, row, geometry));
      control->setGeometry(r);
    }
  }
}

void HeaderPanel::Panel3Resize() {
  // Before build there are no rows or controls to move.
  if (built_) placeAll(true);
}

void HeaderPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only width changes re-place; a height-only change leaves the columns alone.
  if (relayoutOnResize_ && event->size().width() != event->oldSize().width()) Panel3Resize();
}

void HeaderPanel::defineHeaderRecord(RecordSet& record, int textSize) const {
  for (const HeaderRow& row : rows_) {
    // A field the record already has is kept as it is. Only missing ones are added, as text of
    // textSize.
    if (record.fieldIndex(row.fieldid) < 0) record.addField(row.fieldid, FieldType::Text, textSize);
  }
}

bool HeaderPanel::isTyping(const QString& fieldid) const {
  QWidget* control = controlFor(fieldid);
  if (control == nullptr) return false;
  // A date edit counts as typing only while its link is writing and the focus is inside it. Once a
  // calendar popup takes the focus, the change counts as complete.
  if (auto* date = qobject_cast<DbDateEdit*>(control)) {
    // Keys step a date edit through its sections; the calendar takes the focus from it.
    QWidget* focus = QApplication::focusWidget();
    return date->link()->writing() && focus != nullptr && (focus == date || date->isAncestorOf(focus));
  }
  if (auto* edit = qobject_cast<DbEdit*>(control)) return edit->link()->typing();
  if (auto* combo = qobject_cast<DbComboBox*>(control)) return combo->link()->typing();
  if (auto* lookup = qobject_cast<DbLookupCombo*>(control)) return lookup->link()->typing();
  return false;
}

void HeaderPanel::finishTyping(const QString& fieldid) {
  // A field not waiting here is ignored, so a second editingFinished does not call the handler
  // twice.
  const qsizetype i = indexOfName(typing_, fieldid);
  if (i < 0) return;
  const QString field = typing_.takeAt(i);
  if (completed_) completed_(field);
}

void HeaderPanel::hookCompletedChange(RecordSet& header, const QStringList& fields,
                                      std::function<void(const QString& fieldid)> handler) {
  // With no fields, neither the hook nor the handler is stored, so finishTyping and completeTyping
  // do nothing later.
  if (fields.isEmpty()) return;
  completedFields_ = fields;
  completed_ = std::move(handler);
  connect(&header, &RecordSet::fieldChanged, this, [this](const QString& name) {
    if (!completedFields_.contains(name, Qt::CaseInsensitive)) return;
    // While the user types, the change is queued only once. The handler runs later, from
    // finishTyping.
    if (isTyping(name)) {
      if (!typing_.contains(name, Qt::CaseInsensitive)) typing_ << name;
      return;
    }
    // A change made outside typing drops the field's queued entry and calls the handler straight
    // away.
    typing_.removeAll(name);
    if (completed_) completed_(name);
  });
  for (const QString& field : fields) {
    QWidget* control = controlFor(field);
    // Each watched field's control reports the end of editing through its own signal. Fields with
    // another control kind, or none, only ever complete through completeTyping.
    auto finished = [this, field] { finishTyping(field); };
    if (auto* edit = qobject_cast<DbEdit*>(control)) {
      connect(edit, &QLineEdit::editingFinished, this, finished);
    } else if (auto* combo = qobject_cast<DbComboBox*>(control)) {
      connect(combo->lineEdit(), &QLineEdit::editingFinished, this, finished);
    } else if (auto* lookup = qobject_cast<DbLookupCombo*>(control)) {
      connect(lookup->lineEdit(), &QLineEdit::editingFinished, this, finished);
    } else if (auto* date = qobject_cast<DbDateEdit*>(control)) {
      connect(date, &QAbstractSpinBox::editingFinished, this, finished);
    }
  }
}

void HeaderPanel::completeTyping() {
  while (!typing_.isEmpty()) finishTyping(typing_.first());
}

void HeaderPanel::hookChange(RecordSet& header, const QStringList& fields, QObject* context,
                             std::function<void(const QString& fieldid)> handler) {
  QObject::connect(&header, &RecordSet::fieldChanged, context,
                   [fields, handler = std::move(handler)](const QString& name) {
                     // An empty list forwards every field's change.
                     if (fields.isEmpty() || fields.contains(name, Qt::CaseInsensitive)) handler(name);
                   });
}

}  // namespace quorin
