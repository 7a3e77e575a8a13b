#pragma once
// ButtonClick: what the ellipsis button or the Enter key of a field does. A look-up field
// (control kind 3) opens a new window of the form its gfield row names, in return mode and
// restricted to the rows that fit the calling row; a free-text field (kind 7) opens the text
// dialog; any other field does nothing. The window is opened through the form opener, the
// dialog through the caller's FreeTextEditor: the engine shows no widget itself.
#include "engine/lookup_request.h"

#include <QString>

namespace quorin {

class EngineContext;
class RecordSet;

// Shows the free-text dialog over the calling dataset's field (templates/common provides it).
class FreeTextEditor {
 public:
  virtual ~FreeTextEditor() = default;
  // target: the calling dataset; typedtext: the field's current text; editable: whether the
  // dialog may write the text back.
  virtual void editFreeText(RecordSet& target, const QString& fieldid, const QString& typedtext,
                            bool editable) = 0;
};

enum class ButtonClickResult {
  Nothing,       // a field of another kind, or a look-up form type no template serves
  Refused,       // the field has no gfield row or its condition is set up wrongly (told)
  FreeText,      // the text dialog was shown
  LookupOpened,  // the look-up window was asked for (it may have returned and closed at once)
};

// Which templates look-ups open, by FTFormType (0 is taken as 1).
bool isLookupTemplateType(int ftFormType);

// caller: the calling form's datasets, structure and the field's level; formid: the calling
// form; grid: the calling grid (opaque), or null for a header field.
ButtonClickResult ButtonClick(EngineContext& ctx, const CallerDatasets& caller, int formid,
                              const QString& fieldid, RecordSet& gfield, bool editable,
                              bool frombutton, void* grid, FreeTextEditor* freeText);

}  // namespace quorin
