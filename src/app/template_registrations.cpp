#include "app/template_registrations.h"

#include "app/form_registry.h"
#include "app/main_form.h"

namespace quorin {

void registerTemplates(FormRegistry& registry, Tmainform& mainform) {
  // No template is built yet: every form type opens nothing.
  (void)registry;
  (void)mainform;
}

}  // namespace quorin
