// These tests run under the program's own application object, whose notify shows what event
// handlers throw.
#include "app/quorin_application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  quorin::QuorinApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
