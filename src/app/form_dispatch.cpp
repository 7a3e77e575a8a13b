/*
 * Decides from two fixed type lists whether a menu or quick-run request opens a form, and fills a
 * TemplateCall for it. Only the menu path sets a caption.
 */
#include "app/form_dispatch.h"

#include <algorithm>
#include <array>

namespace quorin {
namespace {

constexpr int kFileStoreType = 24;

// Checked by a linear search, so the order of the entries does not matter.
constexpr std::array kMenuTypes{1, 2, 3, 9, 15, 17, 10, 18, 20, 22, 24, 30};
constexpr std::array kQuickRunTypes{1, 2, 3, 6, 9, 15, 17, 10, 18, 20, 22, 24, 30, 38};

template <size_t N>
bool listed(const std::array<int, N>& types, int formtype) {
  return std::find(types.begin(), types.end(), formtype) != types.end();
}

}  // namespace

std::optional<TemplateCall> menuCall(int formid, int formtype, const QString& menuname) {
  if (!listed(kMenuTypes, formtype)) return std::nullopt;
  TemplateCall call;
  call.formid = formid;
  call.formtype = formtype;
  // The file store neither takes over the form type nor gets a caption.
  if (formtype == kFileStoreType) {
    call.handOverType = false;
  } else {
    // For example, formid 120 with menuname 客户 gives "120__客户".
    call.caption = QString::number(formid) + QStringLiteral("__") + menuname;
  }
  return call;
}

std::optional<TemplateCall> quickRunCall(int formid, int formtype) {
  if (!listed(kQuickRunTypes, formtype)) return std::nullopt;
  TemplateCall call;
  call.formid = formid;
  call.formtype = formtype;
  return call;
}

}  // namespace quorin
