#include "engine/button_click.h"

#include "engine/control_kind.h"
#include "engine/engine_context.h"
#include "engine/form_opener.h"

namespace quorin {

bool isLookupTemplateType(int ftFormType) {
  switch (ftFormType) {
    case 0: case 1: case 2: case 3: case 10: case 18: case 20: case 30: return true;
    default: return false;
  }
}

ButtonClickResult ButtonClick(EngineContext& ctx, const CallerDatasets& caller, int formid,
                              const QString& fieldid, RecordSet& gfield, bool editable,
                              bool frombutton, void* grid, FreeTextEditor* freeText) {
  (void)formid;  // the calling form is known to the request through its datasets
  const std::optional<LookupPlan> plan =
      prepareLookup(caller, gfield, fieldid, editable, frombutton, grid, ctx.port());
  if (!plan) return ButtonClickResult::Refused;

  if (plan->controlKind == int(ControlKind::FreeText)) {
    if (plan->target == nullptr || freeText == nullptr) return ButtonClickResult::Nothing;
    freeText->editFreeText(*plan->target, fieldid, plan->typedtext, editable);
    return ButtonClickResult::FreeText;
  }
  if (plan->controlKind != int(ControlKind::Lookup)) return ButtonClickResult::Nothing;
  if (!isLookupTemplateType(plan->templateType)) return ButtonClickResult::Nothing;

  FormOpener* opener = ctx.formOpener();
  if (opener == nullptr) return ButtonClickResult::Nothing;
  // The form type handed over is the field's own value: 0 opens the single-table list and
  // reaches it as 0.
  return opener->openForm(plan->formid, plan->formtype, plan->request)
             ? ButtonClickResult::LookupOpened
             : ButtonClickResult::Nothing;
}

}  // namespace quorin
