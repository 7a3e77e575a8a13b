#pragma once
// The icons of the template tool bars: one consistent set (the desktop's Adwaita icons when
// they are installed, else the style's standard icons), looked up by what the button does.
#include <QIcon>

namespace quorin {

enum class FrameIcon { Exit, Add, Delete, Find, Save, Cancel, Print, Link, Return, Refresh, First, Prior, Next, Last };

QIcon frameIcon(FrameIcon icon);

}  // namespace quorin
