#pragma once

#include <QGuiApplication>

// Fonts need a GUI application; the tests share one for the whole run.
inline void EnsureGuiApp() {
  if (QGuiApplication::instance()) return;
  static int argc = 1;
  static char name[] = "quindral_tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
}
