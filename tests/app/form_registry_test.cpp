// The form registry: a factory per form type; a type without one opens nothing.
#include "app/form_registry.h"

#include <gtest/gtest.h>

namespace quorin {
namespace {

TEST(FormRegistry, OpensThroughTheFactoryOfTheTypeAndNothingWithoutOne) {
  FormRegistry registry;
  std::vector<TemplateCall> calls;
  QWidget window;
  // One factory serves three types; every open must pass the requested type through to it.
  registry.registerTemplate({9, 15, 17}, [&](const TemplateCall& call) {
    calls.push_back(call);
    return &window;
  });

  EXPECT_FALSE(registry.hasTemplate(1));
  // Type 1 has no factory, so openForm and open both refuse it and the factory is never called.
  EXPECT_FALSE(registry.openForm(7, 1, {}));
  TemplateCall none;
  none.formtype = 1;
  EXPECT_EQ(registry.open(none), nullptr);
  EXPECT_TRUE(calls.empty());

  FormRequest lookup;
  lookup.returnMode = true;
  lookup.fklist = QStringLiteral("code;name");
  EXPECT_TRUE(registry.hasTemplate(15));
  // The request reaches the factory unchanged, with an empty caption and handOverType set.
  EXPECT_TRUE(registry.openForm(21, 15, lookup));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].formid, 21);
  EXPECT_EQ(calls[0].formtype, 15);  // the entry's own type reaches the shared template
  EXPECT_TRUE(calls[0].handOverType);
  EXPECT_TRUE(calls[0].caption.isEmpty());
  EXPECT_TRUE(calls[0].request.returnMode);
  EXPECT_EQ(calls[0].request.fklist, QStringLiteral("code;name"));
}

TEST(FormRegistry, AFactoryMayRegisterAnotherWhileItRuns) {
  FormRegistry registry;
  int opened = 0;
  // A factory registering another type while it runs must not disturb the open in progress; the
  // new type is there afterwards.
  registry.registerTemplate(2, [&](const TemplateCall&) -> QWidget* {
    ++opened;
    registry.registerTemplate(3, [](const TemplateCall&) -> QWidget* { return nullptr; });
    return nullptr;
  });
  // openForm is true here although the factory returned nullptr, since a factory existed for type
  // 2.
  EXPECT_TRUE(registry.openForm(1, 2, {}));
  EXPECT_TRUE(registry.hasTemplate(3));
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace quorin
