#pragma once
// The control-type codes of gfield.ControlType (header control) and gfield.GridControlType
// (grid column). One table serves the header panel, the column builder and the look-up
// dispatcher.
namespace quorin {

enum class ControlKind {
  None = 0,      // caption only (codes 0, 4 and every code outside the table)
  Edit = 1,      // single-line edit; a plain grid column
  PickList = 2,  // drop-down list from _sysdict; typing stays possible
  Lookup = 3,    // ellipsis button and Enter: pick a row in another form
  Date = 5,      // date edit with a calendar
  CheckBox = 6,  // ticked stores "1", clear stores "0"
  FreeText = 7,  // ellipsis button and Enter: the free-text dialog
};

inline ControlKind controlKindOf(long long code) {
  switch (code) {
    case 1: return ControlKind::Edit;
    case 2: return ControlKind::PickList;
    case 3: return ControlKind::Lookup;
    case 5: return ControlKind::Date;
    case 6: return ControlKind::CheckBox;
    case 7: return ControlKind::FreeText;
    default: return ControlKind::None;
  }
}

// Codes 3 and 7 carry an ellipsis button and react to Enter.
inline bool hasEllipsis(ControlKind kind) {
  return kind == ControlKind::Lookup || kind == ControlKind::FreeText;
}

}  // namespace quorin
