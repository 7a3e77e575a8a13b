/*
 * Paints and edits the cells of a grid backed by a RecordSetModel. createEditor picks one of three
 * editors per column: an EllipsisEdit when the column has an edit button, an editable QComboBox
 * when it has a non-empty pick list, and a QLineEdit otherwise. setEditorData and setModelData
 * move plain text between that editor and the model's EditRole. Check-box columns are drawn by
 * paint and toggled by editorEvent through CheckStateRole. eventFilter, which the view installs on
 * each open editor, turns Enter and Return, and Up and Down outside combo boxes, into a commit, a
 * close and then keyAfterEdit.
 */
#include "platform/ui/grid_delegate.h"

#include "platform/ui/ellipsis_edit.h"
#include "platform/ui/record_set_model.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace quorin {

namespace {
// Colour of the one-pixel frame that paint draws around the focused cell, in place of the style's
// own focus rectangle.
const QColor kCurrentCellFrame(0x2F, 0x6F, 0xC0);

// Reads text back from any of the three editor kinds createEditor makes; any other widget gives an
// empty string, which setModelData would then store.
QString editorText(QWidget* editor) {
  if (auto* e = qobject_cast<EllipsisEdit*>(editor)) return e->text();
  if (auto* c = qobject_cast<QComboBox*>(editor)) return c->currentText();
  if (auto* l = qobject_cast<QLineEdit*>(editor)) return l->text();
  return {};
}

// The width that shows the longest item of a pick list whole, with the box's arrow and frame.
int pickListWidth(const QComboBox& box) {
  // Widest item text in pixels; an empty list leaves 0, so the result is only the style's frame
  // and arrow.
  int text = 0;
  for (int i = 0; i < box.count(); ++i) text = std::max(text, box.fontMetrics().horizontalAdvance(box.itemText(i)));
  QStyleOptionComboBox option;
  option.initFrom(&box);
  option.editable = box.isEditable();
  option.frame = box.hasFrame();
  // One average character of slack goes onto the text before the style adds its arrow and frame;
  // for example, a widest item of 120 px with a 7 px average gives a 127 px content width.
  const QSize content(text + box.fontMetrics().averageCharWidth(), box.fontMetrics().height());
  return box.style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, &box).width();
}
}  // namespace

GridDelegate::GridDelegate(RecordSetModel* model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  const int col = index.column();
  // Emitted before the column is looked up, so a receiver can still change the pick list that
  // fills the combo box below.
  emit aboutToEdit(col);
  GridColumn* c = model_->gridColumn(col);
  // A column the model does not know gets no editor at all.
  if (!c) return nullptr;
  const bool numeric = model_->numericColumn(col);
  if (c->editButton()) {
    auto* e = new EllipsisEdit(parent);
    e->lineEdit()->setFrame(false);
    // Only the text part becomes read-only, so a non-editable cell still opens an editor with its
    // button.
    e->lineEdit()->setReadOnly(!model_->cellEditable(index.row(), col));
    if (numeric) e->lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // createEditor is const, but commitData and closeEditor are non-const signals, hence the cast;
    // editButtonClicked is declared const and needs none.
    connect(e, &EllipsisEdit::buttonClicked, this, [this, e, col] {
      // Store what was typed and close first: the look-up that follows writes the field,
      // and a still-open editor would write its old text over the result.
      auto* self = const_cast<GridDelegate*>(this);
      emit self->commitData(e);
      emit self->closeEditor(e, QAbstractItemDelegate::NoHint);
      // Sent last, once the typed text is in the model and the editor is gone.
      emit editButtonClicked(col);
    });
    return e;
  }
  // Tested after the edit button, so a column with both gets the ellipsis editor.
  if (!c->pickList().isEmpty()) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    // Typed text is never added to the items; editorText reads it back through currentText.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setFrame(false);
    // No AdjustToContents: it would shrink the editor to its items a moment after it was
    // placed over the cell; updateEditorGeometry widens it where the items need more.
    box->addItems(c->pickList());
    return box;
  }
  auto* line = new QLineEdit(parent);
  line->setFrame(false);
  if (numeric) line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return line;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QString text = index.data(Qt::EditRole).toString();
  if (auto* e = qobject_cast<EllipsisEdit*>(editor)) e->setText(text);
  else if (auto* c = qobject_cast<QComboBox*>(editor)) {
    // A matching item is selected when there is one; setEditText then shows the exact value either
    // way. For example, a value missing from the list leaves the index as it was but still shows
    // that value.
    int i = c->findText(text);
    if (i >= 0) c->setCurrentIndex(i);
    c->setEditText(text);
  } else if (auto* l = qobject_cast<QLineEdit*>(editor)) l->setText(text);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  // The text goes in unconverted; turning it into a number or date is left to the model.
  model->setData(index, editorText(editor), Qt::EditRole);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const {
  // Keeps the editor one pixel inside the cell's right and bottom edges.
  QRect rect = option.rect.adjusted(0, 0, -1, -1);
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    // A pick list in a narrow column still shows its longest item whole: the editor reaches
    // over the cells to its right, or to its left where the table ends.
    const int wanted = pickListWidth(*box);
    // Only too-narrow cells are widened. For example, a 60 px cell at x 400 that wants 150 px, in
    // a 500 px viewport, would end at 549; moveRight(499) puts it at 350..499. A wanted width of
    // 600 gives moveRight(599), so the editor starts at 0.
    if (rect.width() < wanted) {
      rect.setWidth(wanted);
      if (const QWidget* area = editor->parentWidget(); area && rect.right() > area->width())
        rect.moveRight(std::max(area->width(), wanted) - 1);
    }
  }
  editor->setGeometry(rect);
}

// Static so that paint draws the box and editorEvent hit-tests it in the same place. The box is
// the style's indicator size, centred in the cell: for a 100x24 cell at the origin with a 13x13
// indicator, the centre is (49,11) and the box is at (43,5).
QRect GridDelegate::checkRect(const QStyleOptionViewItem& option) {
  const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
  const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
  return QRect(option.rect.center().x() - w / 2, option.rect.center().y() - h / 2, w, h);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  // The focus state is read before it is cleared, so the frame below still knows which cell is
  // current.
  const bool current = opt.state & QStyle::State_HasFocus;
  opt.state &= ~QStyle::State_HasFocus;  // our own frame below, not the style's dotted one
  GridColumn* c = model_->gridColumn(index.column());
  const QWidget* w = option.widget;
  QStyle* style = w ? w->style() : QApplication::style();
  if (c && c->checkBoxes()) {
    // Background and selection as any cell, then the box alone in the middle.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    QStyleOptionButton box;
    box.rect = checkRect(option);
    box.state = QStyle::State_Enabled | (model_->isChecked(index.row(), index.column()) ? QStyle::State_On
                                                                                        : QStyle::State_Off);
    // A cell that cannot be edited shows a disabled box.
    if (!model_->cellEditable(index.row(), index.column())) box.state &= ~QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, w);
  } else {
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
  }
  // Drawn last on the full, unadjusted cell rect, so it sits over the background, text and check
  // box.
  if (current) {
    painter->save();
    painter->setPen(QPen(kCurrentCellFrame, 1));
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
  }
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
  GridColumn* c = model_->gridColumn(index.column());
  // Every column without check boxes goes to the base behaviour.
  if (!c || !c->checkBoxes()) return QStyledItemDelegate::editorEvent(event, model, option, index);
  // Reads the state through model_ but writes its opposite through the view's model, which sends
  // the change back to it.
  auto toggle = [&] {
    bool now = model_->isChecked(index.row(), index.column());
    return model->setData(index, now ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  };
  switch (event->type()) {
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(event);
      // Only a left release inside the box toggles. Anything else in the cell returns false and is
      // left to the view.
      if (me->button() != Qt::LeftButton || !checkRect(option).contains(me->position().toPoint())) return false;
      toggle();
      return true;
    }
    case QEvent::MouseButtonDblClick:
      // A double click inside the box is consumed so it opens no editor; outside the box, editing
      // may go ahead.
      return checkRect(option).contains(static_cast<QMouseEvent*>(event)->position().toPoint());
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(event);
      // Space or Select toggles a check cell from the keyboard.
      if (ke->key() != Qt::Key_Space && ke->key() != Qt::Key_Select) return false;
      toggle();
      return true;
    }
    default: return false;
  }
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QWidget*>(object);
  if (editor && event->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(event);
    const int key = ke->key();
    auto* box = qobject_cast<QComboBox*>(editor);
    // Up and Down are left to a combo box for stepping through its items.
    const bool moves = key == Qt::Key_Return || key == Qt::Key_Enter ||
                       (!box && (key == Qt::Key_Up || key == Qt::Key_Down));
    // The keypad flag is ignored, so keypad Enter counts as Enter; any other modifier, such as
    // Shift+Enter, passes through.
    const auto mods = ke->modifiers() & ~Qt::KeypadModifier;
    if (moves && mods == Qt::NoModifier) {
      // The order is commit, then close, then keyAfterEdit, so the grid moves only after the value
      // is stored and the editor has gone; returning true keeps the key from the editor.
      emit commitData(editor);
      emit closeEditor(editor, QAbstractItemDelegate::NoHint);
      emit keyAfterEdit(key);
      return true;
    }
  }
  // Every other event, including Tab and Escape, keeps the base delegate's handling.
  return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace quorin
