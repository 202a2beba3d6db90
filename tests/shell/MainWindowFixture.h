#pragma once

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "chart/Chart2D.h"
#include "fakes/FakeBoard.h"
#include "fakes/ScriptedDialogs.h"
#include "global/Global.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "shell/FMain.h"
#include "support/WidgetApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

inline std::string ExtractFilePathOfExe() { return ExtractFilePath(Application.ExeName()); }

// A main window on the recording fake board with scripted dialogs, started as a
// person would start it: shown, then the start-up sequence from the message loop.
class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureWidgetApp();
    QApplication::setQuitOnLastWindowClosed(false);
    Application.SetTitle("QUINDRAL");
    ResetGlobals();
    ResetAcquisition();
    FakeBoard::Reset();
    SetDecimalSeparator('.');
    Dialogs = std::make_unique<TScriptedDialogs>();
  }

  void TearDown() override {
    Window.reset();
    Dialogs.reset();
    SetDecimalSeparator('.');
  }

  // Shows the window at its minimum size (outer 800 x 600); the start-up sequence runs from
  // the message loop once the window is painted.
  void Start() {
    Window = std::make_unique<TfrmMain>();
    Window->setMinimumSize(QSize(800, 600) - FrameSize()); // as the window keeps it once on screen
    Window->resize(Window->minimumSize());
    Window->show();
    AwaitStartup();
  }
  void AwaitStartup() {
    QElapsedTimer clock;
    clock.start();
    do QApplication::processEvents();
    while (!Window->StartupOver() && clock.elapsed() < 10000);
  }

  // What a window's frame adds to its size; known only once a window is on screen.
  static QSize FrameSize() {
    static const QSize frame = [] {
      QWidget probe;
      probe.resize(100, 100);
      probe.show();
      QApplication::processEvents();
      return probe.frameGeometry().size() - probe.size();
    }();
    return frame;
  }

  // A run goes on from the event loop after the click that starts it: the events until it
  // has ended and its button is up.
  void AwaitRun() {
    QElapsedTimer clock;
    clock.start();
    do QApplication::processEvents(QEventLoop::AllEvents);
    while ((RunInProgress() || Window->btnTpsReel->isChecked()) && clock.elapsed() < 60000);
  }

  TChart2D& Graph() { return *Window->MainGraph; }
  std::string Text(QLabel* label) { return label->text().toStdString(); }

  std::unique_ptr<TScriptedDialogs> Dialogs;
  std::unique_ptr<TfrmMain> Window;
};
