#pragma once

#include <QApplication>

// Message boxes and file dialogs need a widget application; the tests share one.
inline void EnsureWidgetApp() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "quindral_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
}
