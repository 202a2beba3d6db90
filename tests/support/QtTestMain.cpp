// The tests' own main: the widget application lives on main's stack, so it is gone
// before the program's statics are torn down.

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests at build time happens without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The settings the program keeps (recent runs, dialog folders) go to a folder that
  // goes with the test run, never into the user's own.
  QTemporaryDir settings;
  for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, settings.path());
  qputenv("QUINDRAL_TEST_SETTINGS", settings.path().toLocal8Bit()); // for tests that borrow the path
  return RUN_ALL_TESTS();
}
