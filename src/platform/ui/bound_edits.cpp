/*
 * Binds Qt edit controls to one field of a DataSource through a FieldLink that each control makes
 * as its child, handing it its own show_ as the refresh. The link refreshes the control when the
 * source signals dataChanged and when the source or field is set. It skips that refresh while it
 * is itself writing, so a control's own write never echoes back into it. Controls write each
 * keystroke as a non-final write and the finished text as a final one. A refused final write makes
 * the control show the stored value again. While a control sets its own value, it raises showing_
 * so its change signals do not write back.
 */
#include "platform/ui/bound_edits.h"

#include "platform/db/value.h"
#include "platform/ui/data_source.h"

#include <QKeyEvent>
#include <QToolButton>

namespace quorin {

namespace {
// An empty date field shows as a blank box: the date edit sits on its minimum date then.
const QDate kNoDate(1900, 1, 1);
}  // namespace

// ----- FieldLink -----

FieldLink::FieldLink(QWidget* control, QWidget* keyTarget, std::function<void()> refresh)
    : QObject(control), control_(control), refresh_(std::move(refresh)) {
  // The filter goes on keyTarget rather than on the control, because for DbLookupCombo the keys
  // arrive at its inner line edit.
  keyTarget->installEventFilter(this);
}

void FieldLink::setDataSource(DataSource* ds) {
  // Setting the same source again does nothing. An old source is disconnected so only the current
  // one can trigger refreshes. The refresh at the end shows the new source's value at once.
  if (ds_ == ds) return;
  if (ds_) disconnect(ds_, nullptr, this, nullptr);
  ds_ = ds;
  if (ds_) connect(ds_, &DataSource::dataChanged, this, &FieldLink::refresh);
  refresh();
}

void FieldLink::setDataField(const QString& field) {
  field_ = field;
  refresh();
}

QString FieldLink::text() const { return ds_ ? ds_->fieldText(field_) : QString(); }

QString FieldLink::displayText(const QString& format) const {
  return ds_ ? ds_->fieldDisplayText(field_, format) : QString();
}

void FieldLink::refresh() {
  if (!writing_ && refresh_) refresh_();
}

bool FieldLink::write(const QString& text, bool final) {
  // A nested write, made while another is running, is refused with false. writing_ also stops the
  // dataChanged that the write causes from refreshing the control under the user's cursor. final_
  // is false only for the duration of a non-final write, so typing() is true only then.
  if (!ds_ || writing_) return false;
  writing_ = true;
  final_ = final;
  const bool ok = ds_->setFieldText(field_, text, final);
  writing_ = false;
  final_ = true;
  return ok;
}

bool FieldLink::writeValue(const QVariant& value) {
  if (!ds_ || writing_) return false;
  writing_ = true;
  const bool ok = ds_->setFieldValue(field_, value);
  writing_ = false;
  return ok;
}

// keyHook sees every key first, and true discards it. Enter and Return always emit enterPressed,
// but are swallowed only when consumeEnter_ is set. Otherwise they still reach the control.
bool FieldLink::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(event);
    if (keyHook && keyHook(ke)) return true;
    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
      emit enterPressed();
      if (consumeEnter_) return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

// Only the Base role changes. An invalid colour takes Base from the style's standard palette, and
// other roles are left as they were.
void setControlColor(QWidget* control, const QColor& color) {
  QPalette pal = control->palette();
  const QPalette std = control->style()->standardPalette();
  pal.setColor(QPalette::Base, color.isValid() ? color : std.color(QPalette::Base));
  control->setPalette(pal);
}

// ----- DbEdit -----

DbEdit::DbEdit(QWidget* parent) : QLineEdit(parent) {
  link_ = new FieldLink(this, this, [this] { show_(); });
  // Keystrokes are written as non-final writes. On editingFinished a final write happens only when
  // the text differs from the stored one, so leaving an unchanged field writes nothing. A refused
  // write puts the stored text back.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { link_->write(t, false); });
  connect(this, &QLineEdit::editingFinished, this, [this] {
    if (isReadOnly() || text() == link_->text()) return;
    if (!link_->write(text(), true)) show_();
  });
}

void DbEdit::setDisplayFormat(const QString& format) {
  format_ = format;
  show_();
}

void DbEdit::focusInEvent(QFocusEvent* e) {
  // Qt already reports hasFocus() during focusInEvent, so show_ here swaps the formatted text for
  // the plain value.
  show_();  // the plain value, before the focus selects it
  QLineEdit::focusInEvent(e);
}

void DbEdit::focusOutEvent(QFocusEvent* e) {
  // The base handler emits editingFinished, which stores what was typed. Only then does show_ put
  // the formatted text back, now that hasFocus() is false.
  QLineEdit::focusOutEvent(e);  // what was typed is stored first (editingFinished)
  show_();
}

void DbEdit::show_() {
  // Without a format, or while focused, the plain field text shows; otherwise the source's
  // formatted text does. setText runs only on a difference, so the cursor and selection are not
  // reset needlessly.
  const QString t = format_.isEmpty() || hasFocus() ? link_->text() : link_->displayText(format_);
  if (text() != t) setText(t);
}

// ----- DbComboBox -----

DbComboBox::DbComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // NoInsert keeps typed text out of the item list. The text is only written to the field.
  setInsertPolicy(QComboBox::NoInsert);
  link_ = new FieldLink(this, this, [this] { show_(); });
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { link_->write(t, false); });
  // Choosing an item from the list is a final write of that item's text, unless the box is
  // read-only.
  connect(this, &QComboBox::activated, this, [this](int i) {
    if (!readOnly_) link_->write(itemText(i));
  });
  connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (readOnly_ || currentText() == link_->text()) return;
    if (!link_->write(currentText(), true)) show_();
  });
}

void DbComboBox::show_() {
  const QString t = link_->text();
  if (currentText() == t) return;
  // showing_ tells keyPressEvent that the index change is not the user's choice. When findText
  // gives -1 the index is left alone, but the edit text is still set, so a value missing from the
  // list still shows.
  showing_ = true;
  const int i = findText(t);
  if (i >= 0) setCurrentIndex(i);
  setEditText(t);
  showing_ = false;
}

void DbComboBox::setReadOnly(bool on) {
  readOnly_ = on;
  lineEdit()->setReadOnly(on);
}

void DbComboBox::showPopup() {
  if (!readOnly_) QComboBox::showPopup();
}

void DbComboBox::wheelEvent(QWheelEvent* e) {
  if (!readOnly_) QComboBox::wheelEvent(e);
}

// Up and Down change the current item, so after the base handler has moved the item its text is
// written as the field's value. showing_ keeps this from happening during show_.
void DbComboBox::keyPressEvent(QKeyEvent* e) {
  // Arrow keys would change the choice of a read-only box.
  if (readOnly_ && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_PageUp ||
                    e->key() == Qt::Key_PageDown || e->key() == Qt::Key_Home || e->key() == Qt::Key_End))
    return;
  QComboBox::keyPressEvent(e);
  if (!readOnly_ && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && !showing_)
    link_->write(currentText());
}

// ----- DbLookupCombo -----

DbLookupCombo::DbLookupCombo(QWidget* parent) : EllipsisEdit(parent) {
  // The link watches the inner line edit, which receives the keys. It swallows Enter so that Enter
  // only asks the owner for a look-up through enterPressed.
  link_ = new FieldLink(this, lineEdit(), [this] { show_(); });
  link_->setConsumeEnter(true);
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { link_->write(t, false); });
  connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (isReadOnly() || text() == link_->text()) return;
    if (!link_->write(text(), true)) show_();
  });
  connect(this, &EllipsisEdit::buttonClicked, this, &DbLookupCombo::editButtonClicked);
  connect(link_, &FieldLink::enterPressed, this, &DbLookupCombo::enterPressed);
}

void DbLookupCombo::show_() {
  const QString t = link_->text();
  if (text() != t) setText(t);
}

void DbLookupCombo::setReadOnly(bool on) { lineEdit()->setReadOnly(on); }
bool DbLookupCombo::isReadOnly() const { return lineEdit()->isReadOnly(); }

// ----- DbDateEdit -----

DbDateEdit::DbDateEdit(QWidget* parent) : QDateEdit(parent) {
  // kNoDate is both the minimum date and the special value shown as a single space, so an empty
  // field shows a blank box.
  setCalendarPopup(true);
  setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  setMinimumDate(kNoDate);
  setSpecialValueText(QStringLiteral(" "));
  setDate(kNoDate);
  link_ = new FieldLink(this, this, [this] { show_(); });
  // dateChanged writes only for user changes, not during show_ or when read-only. kNoDate writes a
  // null value; any other date writes its ISO "yyyy-mm-dd" text.
  connect(this, &QDateEdit::dateChanged, this, [this](QDate d) {
    if (showing_ || isReadOnly()) return;
    if (d == kNoDate) link_->writeValue(QVariant());
    else link_->writeValue(d.toString(Qt::ISODate));
  });
}

QDate DbDateEdit::value() const { return date() == kNoDate ? QDate() : date(); }

void DbDateEdit::keyPressEvent(QKeyEvent* e) {
  // Typing "12" in the month part fills it, and the edit moves on to the day by itself. The user's
  // following "-" would then jump past the day, so it is swallowed once. partFilled_ records that
  // the last digit moved the section, and any other key clears it.
  const QString typed = e->text();
  const bool digit = typed.size() == 1 && typed[0].isDigit();
  const bool separator = typed == QLatin1String("-") || typed == QLatin1String("/") || typed == QLatin1String(".");
  if (separator && partFilled_) {
    partFilled_ = false;  // the part already moved on by itself
    e->accept();
    return;
  }
  partFilled_ = false;
  if (digit && !isReadOnly()) prepareDigit();
  const Section before = currentSection();
  QDateEdit::keyPressEvent(e);
  partFilled_ = digit && currentSection() != before;
}

void DbDateEdit::prepareDigit() {
  // Today's date is set under showing_, so the blank box gets parts to type into without a write.
  // The year section is then selected.
  if (date() == kNoDate) {
    // A blank box has no parts to type into: today's date gives them, the year selected.
    showing_ = true;
    setDate(QDate::currentDate());
    showing_ = false;
    setSelectedSection(sectionAt(0));
    return;
  }
  const Section part = currentSection();
  // A year takes four digits and the other parts two. A selection longer than the current part's
  // text means the whole date is selected, so typing starts at the first section. With no
  // selection and a full part, the part is selected so the digit replaces it.
  const int partLength = part == YearSection ? 4 : 2;
  QLineEdit* edit = lineEdit();
  if (edit->hasSelectedText() && edit->selectedText().size() > sectionText(part).size())
    setSelectedSection(sectionAt(0));  // the whole date selected: typing starts with the year
  else if (!edit->hasSelectedText() && sectionText(part).size() >= partLength)
    setSelectedSection(part);  // a full part takes no more digits: the digit replaces it
}

void DbDateEdit::show_() {
  // An empty or unparsable field text shows as kNoDate, the blank box. showing_ keeps setDate from
  // writing back.
  const QDateTime dt = parseDateTime(link_->text());
  const QDate d = dt.isValid() ? dt.date() : kNoDate;
  if (date() == d) return;
  showing_ = true;
  setDate(d);
  showing_ = false;
}

// ----- DbCheckBox -----

DbCheckBox::DbCheckBox(QWidget* parent) : QCheckBox(parent) {
  link_ = new FieldLink(this, this, [this] { show_(); });
}

void DbCheckBox::setValues(const QString& checked, const QString& unchecked) {
  checked_ = checked;
  unchecked_ = unchecked;
  show_();
}

void DbCheckBox::show_() {
  // The field counts as checked only when its trimmed text equals checked_ exactly; any other text
  // shows unchecked. The blocker keeps toggled and stateChanged quiet.
  const bool on = link_->text().trimmed() == checked_;
  if (isChecked() != on) {
    QSignalBlocker block(this);
    setChecked(on);
  }
}

// A read-only box never toggles. A bound box writes the new value first and stays as it was if the
// write is refused. An unbound box just toggles.
void DbCheckBox::nextCheckState() {
  if (readOnly_) return;
  const bool on = !isChecked();
  if (link_->dataSource() && !link_->dataField().isEmpty()) {
    if (!link_->writeValue(on ? checked_ : unchecked_)) return;
  }
  setChecked(on);
}

// Both Window and Base are painted, and the background is filled only for a valid colour.
void DbCheckBox::setColor(const QColor& c) {
  QPalette pal = palette();
  const QPalette std = style()->standardPalette();
  pal.setColor(QPalette::Window, c.isValid() ? c : std.color(QPalette::Window));
  pal.setColor(QPalette::Base, c.isValid() ? c : std.color(QPalette::Base));
  setPalette(pal);
  setAutoFillBackground(c.isValid());
}

void DbCheckBox::setReadOnly(bool on) {
  readOnly_ = on;
  // A read-only box takes no focus, so the space key cannot reach it.
  setFocusPolicy(on ? Qt::NoFocus : Qt::StrongFocus);
}

// ----- DbMemo -----

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent) {
  link_ = new FieldLink(this, this, [this] { show_(); });
  // Every text change is written at once as a final write. showing_ keeps show_'s own setPlainText
  // from writing back.
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (showing_ || isReadOnly()) return;
    link_->write(toPlainText());
  });
}

void DbMemo::show_() {
  const QString t = link_->text();
  if (toPlainText() == t) return;
  showing_ = true;
  setPlainText(t);
  showing_ = false;
}

}  // namespace quorin
