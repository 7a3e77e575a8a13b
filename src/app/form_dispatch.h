#pragma once
// Which form types the menu tree and the quick-run box open, and how: the two dispatch
// tables of the shell. A call comes back empty when the path opens nothing for the type.
#include "app/form_registry.h"

#include <optional>

namespace quorin {

// The menu window's OpenForm: caption "formid__menuname" before the initialiser, except for
// the file store, which keeps its own form type and caption. Types 6 and 38 and the document
// types do not open from the menu.
std::optional<TemplateCall> menuCall(int formid, int formtype, const QString& menuname);

// The quick-run box: no caption of its own; types 6 and 38 open only from here.
std::optional<TemplateCall> quickRunCall(int formid, int formtype);

// The text that opens the tree definition form directly from the quick-run box.
inline constexpr int kTreeDefinitionFormId = 9810;
inline constexpr int kTreeDefinitionFormType = 2;

}  // namespace quorin
