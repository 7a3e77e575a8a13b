#pragma once
// The one place where each form template registers its factory with the form registry.
namespace quorin {

class FormRegistry;
class Tmainform;

// Each template adds its factory here; a factory creates a new window with the call's form
// id and type (and caption), runs its initialiser, shows it unless the initialiser did, and
// puts it on the main window's open-window list through the main window's ShellPort.
void registerTemplates(FormRegistry& registry, Tmainform& mainform);

}  // namespace quorin
