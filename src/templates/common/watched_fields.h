#pragma once
// The fields of a window's dataset whose change runs the form's formulas (calcuField 1) or
// moves a footer sum (sumfield 1), read from the form's gfield rows of one level, and the
// change handler they carry. The handler follows the dataset: whenever it is opened again (a
// listing, the query, a header change) the fields it has are watched, so no way of opening it
// leaves the formulas behind.
//
// The watcher also remembers what each watched field held on the current row, so that a
// handler can act on real changes only (settleChange).
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>

namespace quorin {

class RecordSet;

class WatchedFields : public QObject {
  Q_OBJECT
 public:
  enum class Level { List, Detail };  // gfield rows with headflag 0, or any other

  explicit WatchedFields(RecordSet& rows, QObject* parent = nullptr);

  // Reads the fields with calcuField or sumfield 1 of the level, and `also` (names of fields
  // that carry the handler all the same); marks whether the level has a docitem row.
  void read(RecordSet& gfield, Level level, const QStringList& also = {});
  // Called with the field's name whenever a watched field of the dataset is set.
  std::function<void(const QString& fieldid)> onChange;

  bool watches(const QString& fieldid) const;
  bool isSum(const QString& fieldid) const;
  bool hasDocitem() const { return hasDocitem_; }

  // After a summed field changed while the row is edited: posts the row so that the footer
  // takes the new value, and goes on editing it.
  void postForFooter(const QString& fieldid);

  // For a handler that acts on real changes only. False when the field holds what it held
  // before this change (a decimal field compared as a number, a missing value counting 0,
  // any other field by its text). A decimal field left empty is set to 0 first, which runs
  // the handler again for the 0; false for the empty value then.
  bool settleChange(const QString& fieldid);

 private:
  void present();
  void remember();
  void changed(const QString& fieldid);
  bool isDecimal(const QString& fieldid) const;

  RecordSet& rows_;
  QSet<QString> wanted_;   // lower-case names read from gfield
  QSet<QString> watched_;  // those the open dataset has
  QSet<QString> sums_;
  QHash<QString, QString> seen_;    // the current row's values, as last set
  QHash<QString, QString> before_;  // what each held before its last change
  bool hasDocitem_ = false;
};

}  // namespace quorin
