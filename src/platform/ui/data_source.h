#pragma once
// Links a record set to the edit controls bound to its fields: moving to another record, or
// any change of the current one, tells the controls to show the values again; a value typed
// into a control puts the record set into edit state (an empty set gets a new row) and sets
// the field, which raises the record set's own change signal.
#include "platform/db/datasets/record_set.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

namespace quorin {

class DataSource : public QObject {
  Q_OBJECT
 public:
  explicit DataSource(QObject* parent = nullptr);
  explicit DataSource(RecordSet* rs, QObject* parent = nullptr);

  void setDataSet(RecordSet* rs);
  RecordSet* dataSet() const { return rs_; }

  // Typing starts editing only while this is on (it is by default).
  void setAutoEdit(bool on) { autoEdit_ = on; }
  bool autoEdit() const { return autoEdit_; }

  bool hasField(const QString& field) const;
  bool numericField(const QString& field) const;
  // The current record's value as text; empty without a record or such a field.
  QString fieldText(const QString& field) const;
  // The same value as a display format shows it (display_format.h).
  QString fieldDisplayText(const QString& field, const QString& format) const;

  // Stores a value typed into a control. Numeric fields take numbers or empty text (null);
  // other text is refused — reported when `final` (the user has finished typing), silently
  // while typing is still going on ("-" on the way to "-5"). Returns whether it was stored.
  bool setFieldText(const QString& field, const QString& text, bool final = true);
  bool setFieldValue(const QString& field, const QVariant& value);

 signals:
  void dataChanged();                        // show the values again
  void operationFailed(const QString& text); // a refused value or a failed edit

 private:
  QPointer<RecordSet> rs_;
  bool autoEdit_ = true;
};

}  // namespace quorin
