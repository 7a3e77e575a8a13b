/*
 * Keeps one factory per form type in a hash map; registering a type again replaces its earlier
 * factory.
 */
#include "app/form_registry.h"

namespace quorin {

void FormRegistry::registerTemplate(int formtype, Factory factory) {
  factories_[formtype] = std::move(factory);
}

void FormRegistry::registerTemplate(std::initializer_list<int> formtypes, const Factory& factory) {
  // Each listed type stores its own copy of the factory.
  for (int t : formtypes) factories_[t] = factory;
}

bool FormRegistry::hasTemplate(int formtype) const { return factories_.count(formtype) != 0; }

// Returns true once a template exists, even when the window closes itself at once; the window
// pointer is discarded.
bool FormRegistry::openForm(int formid, int formtype, const FormRequest& request) {
  if (!hasTemplate(formtype)) return false;
  TemplateCall call;
  call.formid = formid;
  call.formtype = formtype;
  call.request = request;
  open(call);
  return true;
}

QWidget* FormRegistry::open(const TemplateCall& call) {
  auto it = factories_.find(call.formtype);
  // An unregistered type opens nothing and gives nullptr.
  if (it == factories_.end()) return nullptr;
  // Copy the factory: a factory may register others while it runs.
  const Factory factory = it->second;
  return factory(call);
}

}  // namespace quorin
