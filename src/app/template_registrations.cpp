#include "app/template_registrations.h"

#include "app/form_registry.h"
#include "app/main_form.h"
#include "documents/ttype05.h"
#include "documents/ttype09.h"
#include "reports/report_print_port.h"
#include "templates/common/template_frame.h"
#include "templates/type01/ttype01.h"
#include "templates/type06/ttype06.h"
#include "templates/type10/ttype10.h"
#include "templates/type24/ttype24.h"

#include <QScreen>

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

}  // namespace

void registerTemplates(FormRegistry& registry, Tmainform& mainform) {
  // The single-table list: form type 1, and look-ups whose FTFormType is 0 (taken as 1, and
  // handed to the window as it stands).
  registry.registerTemplate({0, 1}, [&mainform](const TemplateCall& call) -> QWidget* {
    auto* window = new Ttype01(servicesOf(mainform));
    if (!call.caption.isEmpty()) window->setWindowTitle(call.caption);
    window->setForm(call.formid, call.handOverType ? call.formtype : 1, call.request);
    try {
      return window->Init() ? window : nullptr;
    } catch (...) {
      // A window that could not build itself goes; the error reaches the error box.
      window->deleteLater();
      throw;
    }
  });

  // Header and detail: form type 10.
  registry.registerTemplate(10, [&mainform](const TemplateCall& call) -> QWidget* {
    auto* window = new Ttype10(servicesOf(mainform));
    if (!call.caption.isEmpty()) window->setWindowTitle(call.caption);
    window->setForm(call.formid, 10, call.request);
    try {
      return window->Init() ? window : nullptr;
    } catch (...) {
      window->deleteLater();
      throw;
    }
  });

  // The document list: types 9, 15 and 17 (which document template opens follows the type).
  registry.registerTemplate({9, 15, 17}, [&mainform](const TemplateCall& call) -> QWidget* {
    auto* window = new Ttype09(servicesOf(mainform));
    window->setForm(call.formid, call.formtype, call.request);
    try {
      window->Init();
      return window;
    } catch (...) {
      window->deleteLater();
      throw;
    }
  });

  // The date-range list (form type 6) and the file store (form type 24).
  registry.registerTemplate(6, [&mainform](const TemplateCall& call) -> QWidget* {
    auto* window = new Ttype06(servicesOf(mainform));
    window->setForm(call.formid, 6, call.request);
    try {
      return window->Init() ? window : nullptr;
    } catch (...) {
      window->deleteLater();
      throw;
    }
  });
  registry.registerTemplate(24, [&mainform](const TemplateCall& call) -> QWidget* {
    auto* window = new Ttype24(servicesOf(mainform));
    window->setForm(call.formid, 24, call.request);
    try {
      return window->Init() ? window : nullptr;
    } catch (...) {
      window->deleteLater();
      throw;
    }
  });

  // The document: type 5.
  registry.registerTemplate(5, [&mainform](const TemplateCall& call) -> QWidget* {
    auto* window = new Ttype05(servicesOf(mainform));
    window->setForm(call.formid, 5, call.request);
    try {
      window->Init();
      return window;
    } catch (...) {
      window->deleteLater();
      throw;
    }
  });
}

}  // namespace quorin
