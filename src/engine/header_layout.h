#pragma once
// The header field panel without widgets: which gfield rows it shows, where their captions
// and controls go, how high the panel is and what colour each control takes. The panel
// widget (templates/common/header_panel.h) only applies these numbers.
#include "engine/column_spec.h"
#include "engine/control_kind.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace quorin {

class RecordSet;

// One shown header field, as its gfield row describes it.
struct HeaderRow {
  QString fieldid;
  QString fieldname;
  double rowNo = 0;      // RowNo, from 1
  double colNo = 0;      // ColNo, from 1
  double lengthnum = 0;  // control width in column units; may be fractional
  bool hidelabel = false;
  ControlKind kind = ControlKind::None;
  bool readonly = false;
  bool keyinput = false;
  bool datalink = false;
  QString ft;            // PickList: dictionary id; Lookup/FreeText: look-up target
  QString displayformat; // how the value shows while the control is not being typed in
};

enum class HeaderMode {
  FourColumns,  // header templates: rows with headflag 0 and visible 1, re-laid out on resize
  OneColumn,    // tree list record view: rows with visible 1 and RowNo not 0, fixed layout
  DetailFourColumns,  // record view of a detail row: headflag 1 and visible 1, laid out once
};

// The shown rows in the dataset's order (the order the template read them in).
QList<HeaderRow> readHeaderRows(RecordSet& gfield, HeaderMode mode);
// Header-and-detail templates: the fieldid of every row with datalink 1 and headflag 0, in
// the dataset's order; these fields choose the detail rows.
QStringList datalinkFields(RecordSet& gfield);
// The greatest RowNo among the rows, rounded; 0 without rows.
int greatestRow(const QList<HeaderRow>& rows);

// Halves go to the even neighbour, as the panel's products are rounded.
int roundHalfEven(double value);

class HeaderLayout {
 public:
  static constexpr int kMargin = 10;
  static constexpr int kRowPitch = 26;
  static constexpr int kLineHeight = 21;
  static constexpr int kCaptionWidth = 73;

  // Four columns of caption and control that share the panel's width.
  static HeaderLayout fourColumns(int panelWidth);
  // One column filling the panel: a control of length 1 ends 10 pixels before its right edge.
  static HeaderLayout oneColumn(int panelWidth);
  // The document's own four columns: unit (width - 50) / 4, a caption as wide as its name
  // needs (7 a byte of the double-byte code page beyond 10 bytes, else 73), the control 10
  // right of its caption, filling the rest of its units.
  static HeaderLayout documentColumns(int panelWidth);

  int unit() const { return unit_; }
  int pitch() const { return pitch_; }

  QRect captionRect(const HeaderRow& row) const;
  QRect controlRect(const HeaderRow& row) const;
  // Captions left and control left/width only: what a resize changes.
  int captionLeft(const HeaderRow& row) const;
  int controlLeft(const HeaderRow& row) const;
  int controlWidth(const HeaderRow& row) const;
  int captionWidth(const HeaderRow& row) const;
  static int top(const HeaderRow& row);

  // 26 pixels per row down to the greatest RowNo, plus 20.
  static int panelHeight(int greatestRowNo) { return kRowPitch * greatestRowNo + 2 * kMargin; }

 private:
  HeaderLayout(int unit, int pitch, bool sizedCaptions = false)
      : unit_(unit), pitch_(pitch), sizedCaptions_(sizedCaptions) {}
  int unit_;
  int pitch_;
  bool sizedCaptions_;
};

// Yellow of link fields.
inline constexpr RgbColor kLinkFieldColor{255, 255, 0};

// The control's colour: read-only, then required, then (when link fields are painted) yellow;
// each later rule wins. Invalid when none applies.
RgbColor headerControlColor(const HeaderRow& row, const GridColors& colors, bool paintLinks = true);

}  // namespace quorin
