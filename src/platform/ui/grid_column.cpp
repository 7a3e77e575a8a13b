/*
 * Setters of a grid column store the value and notify the grid. changed() signals a new look,
 * fieldChanged() is also raised when the shown or footer field changes, and widthChanged or
 * visibilityChanged fire only when the value really differs.
 */
#include "platform/ui/grid_column.h"

namespace quorin {

void GridColumn::setFieldName(const QString& name) {
  if (name == fieldName_) return;
  fieldName_ = name;
  emit fieldChanged();
  emit changed();
}

void GridColumn::setTitle(const QString& title) {
  title_ = title;
  emit changed();
}

// Only the first bar splits: "A|B|C" has group "A" and own title "B|C".
QString GridColumn::groupTitle() const {
  qsizetype bar = title_.indexOf(u'|');
  return bar < 0 ? QString() : title_.left(bar);
}

QString GridColumn::ownTitle() const {
  qsizetype bar = title_.indexOf(u'|');
  return bar < 0 ? title_ : title_.mid(bar + 1);
}

void GridColumn::setWidth(int pixels) {
  // Negative widths are stored as 0.
  if (pixels < 0) pixels = 0;
  if (pixels == width_) return;
  width_ = pixels;
  emit widthChanged(pixels);
}

void GridColumn::setDisplayFormat(const QString& format) {
  displayFormat_ = format;
  emit changed();
}

void GridColumn::setColor(const QColor& c) {
  color_ = c;
  emit changed();
}

void GridColumn::setVisible(bool on) {
  if (on == visible_) return;
  visible_ = on;
  emit visibilityChanged(on);
}

void GridColumn::setKeyList(const QStringList& keys) {
  keyList_ = keys;
  emit changed();
}

void GridColumn::setCheckBoxes(bool on) {
  checkBoxes_ = on;
  // Switching check boxes off keeps the "1", "0" keys.
  if (on) keyList_ = QStringList{QStringLiteral("1"), QStringLiteral("0")};
  emit changed();
}

void GridColumn::setFooterKind(FooterKind kind) {
  footerKind_ = kind;
  // A new footer kind also makes the grid re-resolve the footer field.
  emit fieldChanged();
  emit changed();
}

void GridColumn::setFooterFieldName(const QString& name) {
  footerField_ = name;
  emit fieldChanged();
  emit changed();
}

void GridColumn::setFooterDisplayFormat(const QString& format) {
  footerFormat_ = format;
  emit changed();
}

}  // namespace quorin
