/*
 * Computes the header panel's geometry from gfield rows without widgets. readHeaderRows copies the
 * rows a mode shows into HeaderRow values; a HeaderLayout built from the panel width turns RowNo,
 * ColNo and lengthnum into caption and control rectangles, rounding each product half to even. The
 * factories differ in unit (control width per column unit) and pitch (distance between column
 * starts); documentColumns also sizes captions by name width.
 */
#include "engine/header_layout.h"

#include "engine/byte_width.h"
#include "platform/db/datasets/record_set.h"

#include <cmath>

namespace quorin {

namespace {

// Caption 73 wide, a gap of 5 before the control: a control starts 78 right of its caption.
constexpr int kControlOffset = 78;

double number(const RecordSet& rs, int row, int col) {
  return col < 0 ? 0.0 : cellToDouble(rs.cell(row, col));
}

}  // namespace

int roundHalfEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction > 0.5) return int(below) + 1;
  if (fraction < 0.5) return int(below);
  // Exactly half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -3.5 (floor -4) gives
  // -4.
  return std::fmod(below, 2.0) == 0.0 ? int(below) : int(below) + 1;
}

QList<HeaderRow> readHeaderRows(RecordSet& gfield, HeaderMode mode) {
  QList<HeaderRow> rows;
  if (!gfield.active()) return rows;
  auto col = [&](const char* name) { return gfield.fieldIndex(QLatin1String(name)); };
  const int headflag = col("headflag"), visible = col("visible"), fieldid = col("fieldid"),
            fieldname = col("fieldname"), rowNo = col("RowNo"), colNo = col("ColNo"),
            lengthnum = col("lengthnum"), hidelabel = col("hidelabel"),
            controlType = col("ControlType"), readonly = col("readonly"),
            keyinput = col("keyinput"), datalink = col("datalink"), ft = col("ft"),
            displayformat = col("displayformat");
  auto integer = [&](int row, int c) { return c < 0 ? 0 : cellToInt(gfield.cell(row, c)); };
  auto text = [&](int row, int c) { return c < 0 ? QString() : gfield.text(row, c); };

  for (int row = 0; row < gfield.recordCount(); ++row) {
    // Every mode needs visible 1; FourColumns then keeps headflag 0, DetailFourColumns any
    // headflag but 0, and OneColumn any row whose RowNo is not 0.
    if (integer(row, visible) != 1) continue;
    if (mode == HeaderMode::FourColumns && integer(row, headflag) != 0) continue;
    if (mode == HeaderMode::DetailFourColumns && integer(row, headflag) == 0) continue;
    if (mode == HeaderMode::OneColumn && number(gfield, row, rowNo) == 0) continue;
    HeaderRow r;
    r.fieldid = text(row, fieldid);
    r.fieldname = text(row, fieldname);
    r.rowNo = number(gfield, row, rowNo);
    r.colNo = number(gfield, row, colNo);
    r.lengthnum = number(gfield, row, lengthnum);
    r.hidelabel = integer(row, hidelabel) == 1;
    r.kind = controlKindOf(integer(row, controlType));
    r.readonly = integer(row, readonly) == 1;
    r.keyinput = integer(row, keyinput) == 1;
    r.datalink = integer(row, datalink) == 1;
    r.ft = text(row, ft);
    r.displayformat = text(row, displayformat).trimmed();
    rows << r;
  }
  return rows;
}

QStringList datalinkFields(RecordSet& gfield) {
  QStringList fields;
  if (!gfield.active()) return fields;
  const int headflag = gfield.fieldIndex(QStringLiteral("headflag"));
  const int datalink = gfield.fieldIndex(QStringLiteral("datalink"));
  const int fieldid = gfield.fieldIndex(QStringLiteral("fieldid"));
  if (datalink < 0 || fieldid < 0) return fields;
  for (int row = 0; row < gfield.recordCount(); ++row) {
    if (cellToInt(gfield.cell(row, datalink)) != 1) continue;
    // Without a headflag column every datalink row counts as a header field.
    if (headflag >= 0 && cellToInt(gfield.cell(row, headflag)) != 0) continue;
    fields << gfield.text(row, fieldid);
  }
  return fields;
}

int greatestRow(const QList<HeaderRow>& rows) {
  int greatest = 0;
  // RowNo is rounded before comparing, so 2.5 counts as 2; starting at 0 means rows at RowNo 0 or
  // below give 0.
  for (const HeaderRow& r : rows) greatest = std::max(greatest, roundHalfEven(r.rowNo));
  return greatest;
}

HeaderLayout HeaderLayout::fourColumns(int panelWidth) {
  // Four captions of 73, plus 35 and 20 of margins and gaps, leave the rest to the controls.
  const int unit = (panelWidth - 347) / 4;  // C++ division truncates toward zero
  // Example: width 800 gives unit (800 - 347) / 4 = 113 and pitch 196, so ColNo 2 starts 196 right
  // of ColNo 1.
  return HeaderLayout(unit, unit + 83);
}

HeaderLayout HeaderLayout::oneColumn(int panelWidth) {
  // Example: width 400 gives unit 302; a length-1 control starting at 10 + 78 ends at 390, 10
  // before the edge.
  return HeaderLayout(panelWidth - 98, panelWidth - 15);
}

HeaderLayout HeaderLayout::documentColumns(int panelWidth) {
  // Example: width 650 gives unit 150 and pitch 160.
  const int unit = (panelWidth - 50) / 4;
  return HeaderLayout(unit, unit + kMargin, true);
}

int HeaderLayout::captionWidth(const HeaderRow& row) const {
  if (!sizedCaptions_) return kCaptionWidth;
  const int bytes = byteWidth(row.fieldname);
  // Example: a name 12 bytes wide gets an 84-pixel caption; 10 bytes or fewer keep 73.
  return bytes > 10 ? 7 * bytes : kCaptionWidth;
}

int HeaderLayout::top(const HeaderRow& row) {
  return roundHalfEven(kMargin + kRowPitch * (row.rowNo - 1));
}

int HeaderLayout::captionLeft(const HeaderRow& row) const {
  return roundHalfEven(kMargin + pitch_ * (row.colNo - 1));
}

int HeaderLayout::controlLeft(const HeaderRow& row) const {
  // Document captions vary in width, so the control follows its own caption; without a caption it
  // starts where the caption would.
  if (sizedCaptions_ && !row.hidelabel) return captionLeft(row) + captionWidth(row) + kMargin;
  // Example: ColNo 2 with pitch 196 puts the control at 10 + 78 + 196 = 284.
  return row.hidelabel ? captionLeft(row) : roundHalfEven(kMargin + kControlOffset + pitch_ * (row.colNo - 1));
}

int HeaderLayout::controlWidth(const HeaderRow& row) const {
  if (sizedCaptions_) {
    // Example: unit 150, lengthnum 2 and a 73 caption give extra 160 and width 150 - 73 - 10 + 160
    // = 227.
    const double extra = (unit_ + kMargin) * (row.lengthnum - 1);
    return roundHalfEven(row.hidelabel ? unit_ * row.lengthnum + kMargin * (row.lengthnum - 1)
                                       : unit_ - captionWidth(row) - kMargin + extra);
  }
  // Without its caption the control also takes the caption's place.
  return roundHalfEven((row.hidelabel ? kControlOffset : 0) + unit_ * row.lengthnum);
}

QRect HeaderLayout::captionRect(const HeaderRow& row) const {
  return QRect(captionLeft(row), top(row), captionWidth(row), kLineHeight);
}

QRect HeaderLayout::controlRect(const HeaderRow& row) const {
  return QRect(controlLeft(row), top(row), controlWidth(row), kLineHeight);
}

RgbColor headerControlColor(const HeaderRow& row, const GridColors& colors, bool paintLinks) {
  RgbColor color;
  if (row.readonly) color = colors.readonly;
  if (row.keyinput) color = colors.required;
  if (paintLinks && row.datalink) color = kLinkFieldColor;
  return color;
}

}  // namespace quorin
