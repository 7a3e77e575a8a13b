#pragma once
// The header field panel (Panel3): one captioned control per shown header field, bound by
// field name to the header dataset through dshd, laid out from the gfield rows' RowNo,
// ColNo, lengthnum and hidelabel (engine/header_layout.h). It relays the ellipsis button and
// the Enter key of look-up fields, and key presses, to hooks the template provides, and
// re-lays itself out when its width changes.
#include "engine/header_layout.h"

#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>

class QKeyEvent;
class QLabel;

namespace quorin {

class DataSource;
class PickListSource;
class RecordSet;

class HeaderPanel : public QWidget {
  Q_OBJECT
 public:
  explicit HeaderPanel(HeaderMode mode = HeaderMode::FourColumns, QWidget* parent = nullptr);

  HeaderMode mode() const { return mode_; }
  // Colours of read-only and required controls; link fields are painted yellow unless off.
  void setColors(const GridColors& colors) { colors_ = colors; }
  void setPaintLinkFields(bool on) { paintLinks_ = on; }
  // Four columns follow the panel's width by default; one column (and forms that keep the
  // layout of their building) do not.
  void setRelayoutOnResize(bool on) { relayoutOnResize_ = on; }
  // The document's layout (HeaderLayout::documentColumns) with sky-blue captions; set
  // before build.
  void setDocumentLayout(bool on) { documentLayout_ = on; }

  // Builds the captions and controls from the form's gfield rows, binds them to dshd and,
  // in the four-column layout, sets the panel's height from the greatest RowNo. Run once.
  void build(RecordSet& gfield, DataSource* dshd, PickListSource& pickLists);

  // Panel3Resize: captions' left, controls' left and width from the current width.
  void Panel3Resize();

  // ----- what building produced -----
  const QList<HeaderRow>& rows() const { return rows_; }
  int headercount() const { return int(rows_.size()); }
  // Slot 2k: the caption of the k-th shown row; slot 2k+1: its control, or null.
  QVector<QWidget*> headercontrols;
  int greatestRowNo() const { return greatestRow_; }
  QLabel* caption(int k) const;
  QWidget* control(int k) const;
  QWidget* controlFor(const QString& fieldid) const;  // ignores case; null when none
  HeaderLayout layout() const;

  // Types whose header record lives only in memory: one text field per shown header row.
  void defineHeaderRecord(RecordSet& record, int textSize = 1000) const;

  // ----- hooks the template provides -----
  // The ellipsis button of a look-up or free-text control.
  std::function<void(const QString& fieldid)> HDpop;
  // Enter in a look-up or free-text control.
  std::function<void(const QString& fieldid)> HDKeyDown;
  // Every other key press in a control of codes 1, 2, 3, 5 and 7; true discards the key.
  std::function<bool(const QString& fieldid, QKeyEvent* event)> HDKeyPress;

  // client_HDChange on completed values: calls handler once a value of one of the named
  // fields of the header record is complete — typing finished (the control lost the focus or
  // took Enter), an entry picked from a list, a look-up returned, a date chosen, a box ticked,
  // a value set by the window itself. Keystrokes alone never call it, so typing "ABC" calls it
  // once. An empty list hooks nothing. Build the panel first.
  void hookCompletedChange(RecordSet& header, const QStringList& fields,
                           std::function<void(const QString& fieldid)> handler);
  // Completes the typing still going on in a hooked control (a tool-bar button was pressed
  // while the control kept the focus): its handler runs now.
  void completeTyping();
  // Fields typed into whose value is not complete yet.
  const QStringList& typingFields() const { return typing_; }

  // Calls handler whenever one of the named fields of the header record changes
  // (client_HDChange); an empty list means every field.
  static void hookChange(RecordSet& header, const QStringList& fields, QObject* context,
                         std::function<void(const QString& fieldid)> handler);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* createControl(const HeaderRow& row, DataSource* dshd, PickListSource& pickLists);
  void placeAll(bool horizontalOnly);
  bool isTyping(const QString& fieldid) const;
  void finishTyping(const QString& fieldid);

  HeaderMode mode_;
  GridColors colors_;
  bool paintLinks_ = true;
  bool relayoutOnResize_;
  bool documentLayout_ = false;
  bool built_ = false;
  QList<HeaderRow> rows_;
  int greatestRow_ = 0;
  QStringList typing_;
  QStringList completedFields_;
  std::function<void(const QString&)> completed_;
};

}  // namespace quorin
