#pragma once
// One column of a data grid, added at run time: which field it shows and how. The grid owns
// its columns; a change that alters the look raises changed() and the grid repaints.
#include <QColor>
#include <QFlags>
#include <QObject>
#include <QStringList>

namespace quorin {

// What the user may do with the rows of a grid; none leaves the grid read-only.
enum class GridOperation { Insert = 1, Update = 2, Delete = 4, Append = 8 };
Q_DECLARE_FLAGS(GridOperations, GridOperation)
Q_DECLARE_OPERATORS_FOR_FLAGS(GridOperations)

class GridColumn : public QObject {
  Q_OBJECT
 public:
  enum class FooterKind { None, Sum };

  explicit GridColumn(QObject* parent = nullptr) : QObject(parent) {}

  const QString& fieldName() const { return fieldName_; }
  void setFieldName(const QString& name);

  // The caption; "数量|入库" puts "数量" as a title over every neighbouring column whose
  // caption starts with the same group, and "入库" under it.
  const QString& title() const { return title_; }
  void setTitle(const QString& title);
  QString groupTitle() const;  // the part before "|", empty without one
  QString ownTitle() const;    // the part after "|", or the whole caption

  // A title that acts as a button: clicking it sorts the loaded rows by this column.
  bool titleButton() const { return titleButton_; }
  void setTitleButton(bool on) { titleButton_ = on; }

  int width() const { return width_; }
  void setWidth(int pixels);

  const QString& displayFormat() const { return displayFormat_; }
  void setDisplayFormat(const QString& format);

  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool on) { readOnly_ = on; }

  // Background of the column's cells; invalid: the grid's own.
  const QColor& color() const { return color_; }
  void setColor(const QColor& c);

  bool visible() const { return visible_; }
  void setVisible(bool on);

  // Values offered in a drop-down while editing; typing other text stays possible. The
  // owner may refill the list at any time, e.g. from the grid's aboutToEdit signal.
  const QStringList& pickList() const { return pickList_; }
  void setPickList(const QStringList& items) { pickList_ = items; }
  void clearPickList() { pickList_.clear(); }
  void addPickItem(const QString& item) { pickList_ << item; }

  // Stored values matching the pick list position by position: the cell shows the pick
  // item and stores the key. Check-box columns use keys "1" (ticked) and "0" (clear).
  const QStringList& keyList() const { return keyList_; }
  void setKeyList(const QStringList& keys);

  bool checkBoxes() const { return checkBoxes_; }
  // Shows the cells as check boxes; the key list becomes "1", "0" (first key = ticked).
  void setCheckBoxes(bool on);
  QString checkedKey() const { return keyList_.value(0, QStringLiteral("1")); }
  QString uncheckedKey() const { return keyList_.value(1, QStringLiteral("0")); }

  // An ellipsis button in the cell editor; its click raises the grid's editButtonClicked.
  bool editButton() const { return editButton_; }
  void setEditButton(bool on) { editButton_ = on; }

  FooterKind footerKind() const { return footerKind_; }
  void setFooterKind(FooterKind kind);
  // The field summed by the footer: the column's own field unless set.
  QString footerFieldName() const { return footerField_.isEmpty() ? fieldName_ : footerField_; }
  void setFooterFieldName(const QString& name);
  const QString& footerDisplayFormat() const { return footerFormat_; }
  void setFooterDisplayFormat(const QString& format);

  // Horizontal alignment; by default numbers go right and the rest left.
  void setAlignment(Qt::Alignment a) { alignment_ = a; hasAlignment_ = true; emit changed(); }
  bool hasAlignment() const { return hasAlignment_; }
  Qt::Alignment alignment() const { return alignment_; }

 signals:
  void changed();          // look or contents changed: repaint
  void fieldChanged();     // the bound field (or footer field) changed: re-resolve
  void widthChanged(int);  // set by code; the grid resizes the section
  void visibilityChanged(bool);

 private:
  QString fieldName_;
  QString title_;
  bool titleButton_ = true;
  int width_ = 80;
  QString displayFormat_;
  bool readOnly_ = false;
  QColor color_;
  bool visible_ = true;
  QStringList pickList_;
  QStringList keyList_;
  bool checkBoxes_ = false;
  bool editButton_ = false;
  FooterKind footerKind_ = FooterKind::None;
  QString footerField_;
  QString footerFormat_;
  Qt::Alignment alignment_;
  bool hasAlignment_ = false;
};

}  // namespace quorin
