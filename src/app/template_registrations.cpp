#include "app/template_registrations.h"

#include "app/database_location.h"
#include "app/form_registry.h"
#include "app/main_form.h"
#include "engine/engine_context.h"
#include "platform/db/connection.h"
#include "documents/ttype05.h"
#include "documents/ttype08.h"
#include "documents/ttype09.h"
#include "documents/ttype16.h"
#include "periods/ttype18.h"
#include "periods/ttype22.h"
#include "reports/report_print_port.h"
#include "reports/ttype38.h"
#include "templates/common/template_frame.h"
#include "templates/type01/ttype01.h"
#include "templates/type02/ttype02.h"
#include "templates/type03/ttype03.h"
#include "templates/type06/ttype06.h"
#include "templates/type10/ttype10.h"
#include "templates/type24/ttype24.h"
#include "templates/type20/ttype20.h"
#include "templates/type30/ttype30.h"

#include <QScreen>
#include <type_traits>

namespace quorin {

namespace {

RgbColor toRgb(const QColor& c) {
  return c.isValid() ? RgbColor(c.red(), c.green(), c.blue()) : RgbColor();
}

// What every template window borrows from the main window.
FrameServices servicesOf(Tmainform& mainform) {
  FrameServices services;
  services.engine = &mainform.context();
  services.shell = &mainform;
  static ReportPrintPort printPort;  // stateless: one serves every window
  services.print = &printPort;
  services.fileFolder = storedFilesFolder(mainform.context().connection().path(), perUserDataDir());
  if (mainform.footercolor.isValid()) services.colors.footer = toRgb(mainform.footercolor);
  if (mainform.requiredcolor.isValid()) services.colors.required = toRgb(mainform.requiredcolor);
  if (mainform.readonlycolor.isValid()) services.colors.readonly = toRgb(mainform.readonlycolor);
  // Full size leaves the main window's strip at the top of the screen uncovered.
  services.freeArea = [&mainform]() -> QRect {
    const QScreen* screen = mainform.screen();
    if (screen == nullptr) return {};
    QRect area = screen->availableGeometry();
    if (mainform.isVisible()) area.setTop(std::max(area.top(), mainform.frameGeometry().bottom() + 1));
    return area;
  };
  return services;
}

// A factory building a window of template T: the window takes the form, the caller's caption
// and request, and builds itself. One that could not build itself goes (an error thrown on
// the way reaches the error box); one whose Init answers false has closed itself (a reserved
// form id, a look-up answered without showing the window).
template <typename T>
FormRegistry::Factory windowOf(Tmainform& mainform, int fixedType = 0) {
  return [&mainform, fixedType](const TemplateCall& call) -> QWidget* {
    auto* window = new T(servicesOf(mainform));
    if (!call.caption.isEmpty()) window->setWindowTitle(call.caption);
    const int formtype = fixedType != 0 && !call.handOverType ? fixedType : call.formtype;
    window->setForm(call.formid, formtype, call.request);
    try {
      if constexpr (std::is_same_v<decltype(window->Init()), bool>) {
        return window->Init() ? window : nullptr;
      } else {
        window->Init();
        return window;
      }
    } catch (...) {
      window->deleteLater();
      throw;
    }
  };
}

}  // namespace

void registerTemplates(FormRegistry& registry, Tmainform& mainform) {
  // The single-table list: form type 1, and look-ups whose FTFormType is 0 (taken as 1, and
  // handed to the window as it stands).
  registry.registerTemplate({0, 1}, windowOf<Ttype01>(mainform, 1));
  registry.registerTemplate(10, windowOf<Ttype10>(mainform, 10));   // header and detail
  registry.registerTemplate(2, windowOf<Ttype02>(mainform, 2));     // maintained tree list
  registry.registerTemplate(3, windowOf<Ttype03>(mainform, 3));     // tree-filtered list
  registry.registerTemplate(6, windowOf<Ttype06>(mainform, 6));     // date-range list
  registry.registerTemplate(24, windowOf<Ttype24>(mainform, 24));   // file store
  registry.registerTemplate(5, windowOf<Ttype05>(mainform, 5));     // the document
  registry.registerTemplate(8, windowOf<Ttype08>(mainform, 8));     // lines with lines of their own
  registry.registerTemplate(16, windowOf<Ttype16>(mainform, 16));   // header-only document
  // The document list: which document template opens follows the list's type (9, 15, 17).
  registry.registerTemplate({9, 15, 17}, windowOf<Ttype09>(mainform));
  // Period operations (期间开账, 期末结账) and function forms (库存流水, 库存余额).
  registry.registerTemplate(22, windowOf<Ttype22>(mainform, 22));
  registry.registerTemplate(18, windowOf<Ttype18>(mainform, 18));
  registry.registerTemplate(38, windowOf<Ttype38>(mainform, 38));   // statistics
  registry.registerTemplate(20, windowOf<Ttype20>(mainform, 20));   // tree with header and detail
  registry.registerTemplate(30, windowOf<Ttype30>(mainform, 30));   // tree-filtered header and detail
}

}  // namespace quorin
