#pragma once
// The form opener of the program: one factory per form type. The menu, the quick-run box,
// look-ups and links open windows through it; a type without a registered template opens
// nothing.
#include "engine/form_opener.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <unordered_map>

namespace quorin {

// What a factory receives: the form to show and how it is opened.
struct TemplateCall {
  int formid = 0;
  int formtype = 0;
  bool handOverType = true;  // false: the window keeps its own default form type
  QString caption;           // set before the initialiser runs; empty: none is set
  FormRequest request;
};

class FormRegistry : public FormOpener {
 public:
  // Creates a new window for the call, runs its initialiser and shows it when the template
  // does not show itself. Returns the window, or nullptr when it closed itself at once.
  using Factory = std::function<QWidget*(const TemplateCall& call)>;

  void registerTemplate(int formtype, Factory factory);
  void registerTemplate(std::initializer_list<int> formtypes, const Factory& factory);

  bool hasTemplate(int formtype) const override;
  bool openForm(int formid, int formtype, const FormRequest& request) override;
  // The full call; nullptr when no template exists for the type or the window closed itself.
  QWidget* open(const TemplateCall& call);

 private:
  std::unordered_map<int, Factory> factories_;
};

}  // namespace quorin
