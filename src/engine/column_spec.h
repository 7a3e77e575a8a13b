#pragma once
// buildColumn's decisions, without widgets: one gfield row becomes the description of one
// grid column (caption, width, format, read-only, colour, editor, pick list, sum footer).
// The templates hand the descriptions to their grid (templates/common/grid_builder.h).
#include "engine/control_kind.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quorin {

class GfieldRows;
class Query;
class RecordSet;

// A colour as red, green and blue; the engine has no GUI library. Not valid: the control's or
// grid's own colour applies.
struct RgbColor {
  int red = -1;
  int green = 0;
  int blue = 0;
  constexpr RgbColor() = default;
  constexpr RgbColor(int r, int g, int b) : red(r), green(g), blue(b) {}
  constexpr bool isValid() const { return red >= 0; }
  friend constexpr bool operator==(const RgbColor&, const RgbColor&) = default;
};

// The three grid colours of the main window, shared by every template.
struct GridColors {
  RgbColor footer{212, 208, 200};    // sum row
  RgbColor required{208, 208, 255};  // gfield.keyinput = 1
  RgbColor readonly{231, 231, 231};  // gfield.readonly = 1
};

// Where pick lists come from: the values of one dictionary, in the order they are stored.
class PickListSource {
 public:
  virtual ~PickListSource() = default;
  virtual QStringList dictValues(const QString& dictid) = 0;
};

// Pick lists from _sysdict, read through the main window's scratch query (one statement per
// list; the query is closed again afterwards).
class SysdictPickLists : public PickListSource {
 public:
  explicit SysdictPickLists(Query& scratch) : scratch_(scratch) {}
  QStringList dictValues(const QString& dictid) override;

 private:
  Query& scratch_;
};

struct ColumnSpec {
  QString fieldName;       // gfield.fieldid
  QString title;           // gfield.fieldname; "a|b" groups titles
  int width = 0;           // gfield.gridlength, pixels
  QString displayFormat;   // empty: the field's own formatting
  bool readOnly = false;
  RgbColor color;          // invalid: the grid's own background
  bool visible = true;     // hidden columns still exist (their sum footer keeps working)
  ControlKind kind = ControlKind::None;  // from gfield.GridControlType
  QStringList pickList;    // kind PickList
  bool checkBoxes = false; // kind CheckBox: keys "1" (ticked) and "0"
  bool editButton = false; // kinds Lookup and FreeText: the ellipsis calls the template
  bool sumFooter = false;  // gfield.sumfield = 1: footer sums the column, same format
  RgbColor footerColor;    // valid with sumFooter: the grid's footer takes it
};

// The column for row `row` of the form's gfield rows.
ColumnSpec buildColumn(const GfieldRows& rows, int row, const GridColors& colors,
                       PickListSource& pickLists);

// The columns of a grid in the rows' order: every row with this headflag whose showongrid or
// sumfield is 1 (a sum column that is not shown still exists, hidden).
QList<ColumnSpec> buildColumns(RecordSet& gfield, int headflag, const GridColors& colors,
                               PickListSource& pickLists);

// gridvisible: the fields that the hidden-field list names for the form (rows of formid with
// a ";"-separated hidefields). No list, or no rows, hides nothing.
QStringList hiddenFields(RecordSet* hidedata, int formid);

}  // namespace quorin
