#pragma once
// Edit controls bound by field name to a data source: a single-line edit, a drop-down list
// that also takes typing, a look-up box with an ellipsis button, a date edit with a calendar
// (stores ISO dates), a check box (stores "1"/"0"), and a multi-line memo. Each shows the
// current record's value, writes what the user types into the record, can be read-only and
// takes a background colour. A key hook lets the owner see (and discard) key presses first.
#include "platform/ui/ellipsis_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>

namespace quorin {

class DataSource;

// What every bound control shares: the data source, the field, the refresh on record
// changes and the guard that keeps a control's own write from echoing back into it.
class FieldLink : public QObject {
  Q_OBJECT
 public:
  // keyTarget: the widget that receives the control's key presses.
  FieldLink(QWidget* control, QWidget* keyTarget, std::function<void()> refresh);

  void setDataSource(DataSource* ds);
  DataSource* dataSource() const { return ds_; }
  void setDataField(const QString& field);
  const QString& dataField() const { return field_; }

  QString text() const;  // the field's current text
  QString displayText(const QString& format) const;  // ... as the display format shows it
  bool write(const QString& text, bool final = true);
  bool writeValue(const QVariant& value);
  bool writing() const { return writing_; }
  // A write of a value still being typed (a keystroke), not a finished one.
  bool typing() const { return writing_ && !final_; }
  void refresh();

  // Called for every key press on the control; return true to discard the key.
  std::function<bool(QKeyEvent*)> keyHook;
  // Enter is swallowed after enterPressed (look-up boxes: Enter means "look up").
  void setConsumeEnter(bool on) { consumeEnter_ = on; }

 signals:
  void enterPressed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* control_;
  QPointer<DataSource> ds_;
  QString field_;
  std::function<void()> refresh_;
  bool writing_ = false;
  bool final_ = true;
  bool consumeEnter_ = false;
};

// Paints a control's editable area; an invalid colour restores the default.
void setControlColor(QWidget* control, const QColor& color);

// The binding part of every bound control: its link and the accessors callers use.
class BoundControl {
 public:
  FieldLink* link() const { return link_; }
  void setDataSource(DataSource* ds) { link_->setDataSource(ds); }
  void setDataField(const QString& f) { link_->setDataField(f); }
  const QString& dataField() const { return link_->dataField(); }

 protected:
  BoundControl() = default;
  ~BoundControl() = default;
  FieldLink* link_ = nullptr;  // owned by the control as its QObject child
};

class DbEdit : public QLineEdit, public BoundControl {
  Q_OBJECT
 public:
  explicit DbEdit(QWidget* parent = nullptr);
  void setColor(const QColor& c) { setControlColor(this, c); }
  // The value shows in this display format ("#,##0.00") except while the control has the
  // keyboard: then the plain value is there to be typed over.
  void setDisplayFormat(const QString& format);

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void show_();
  QString format_;
};

class DbComboBox : public QComboBox, public BoundControl {
  Q_OBJECT
 public:
  explicit DbComboBox(QWidget* parent = nullptr);
  void setColor(const QColor& c) { setControlColor(this, c); }
  void setReadOnly(bool on);
  bool isReadOnly() const { return readOnly_; }
  void showPopup() override;

 protected:
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void show_();
  bool readOnly_ = false;
  bool showing_ = false;
};

// A text box with an ellipsis button: the button and the Enter key ask the owner for a
// look-up (editButtonClicked, FieldLink::enterPressed); typing is allowed.
class DbLookupCombo : public EllipsisEdit, public BoundControl {
  Q_OBJECT
 public:
  explicit DbLookupCombo(QWidget* parent = nullptr);
  void setColor(const QColor& c) { setControlColor(lineEdit(), c); }
  void setReadOnly(bool on);
  bool isReadOnly() const;

 signals:
  void editButtonClicked();
  void enterPressed();

 private:
  void show_();
};

// Typing a whole date over the box works wherever the cursor is: a digit typed over a full
// part (or over the whole text, or a blank box) replaces that part, and the "-" a user types
// after a part that filled up is not taken as a jump over the next part.
class DbDateEdit : public QDateEdit, public BoundControl {
  Q_OBJECT
 public:
  explicit DbDateEdit(QWidget* parent = nullptr);
  void setColor(const QColor& c) { setControlColor(this, c); }
  // The date shown, invalid when the field is empty.
  QDate value() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void show_();
  void prepareDigit();
  bool showing_ = false;
  bool partFilled_ = false;  // the last key filled a part and moved on to the next
};

class DbCheckBox : public QCheckBox, public BoundControl {
  Q_OBJECT
 public:
  explicit DbCheckBox(QWidget* parent = nullptr);
  void setValues(const QString& checked, const QString& unchecked);
  const QString& valueChecked() const { return checked_; }
  const QString& valueUnchecked() const { return unchecked_; }
  void setColor(const QColor& c);
  void setReadOnly(bool on);
  bool isReadOnly() const { return readOnly_; }

 protected:
  void nextCheckState() override;

 private:
  void show_();
  QString checked_ = QStringLiteral("1");
  QString unchecked_ = QStringLiteral("0");
  bool readOnly_ = false;
};

class DbMemo : public QPlainTextEdit, public BoundControl {
  Q_OBJECT
 public:
  explicit DbMemo(QWidget* parent = nullptr);
  void setColor(const QColor& c) { setControlColor(this, c); }

 private:
  void show_();
  bool showing_ = false;
};

}  // namespace quorin
