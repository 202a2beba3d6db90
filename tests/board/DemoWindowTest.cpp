// The main window on the real board library with a libsigrok device chosen: the demo
// device for an early stop saved and opened again, a connection that does not exist for
// the "not found" path.

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "acquisition/BoardDevices.h"
#include "board/DeviceChoice.h"
#include "chart/Chart2D.h"
#include "fakes/ScriptedDialogs.h"
#include "global/Global.h"
#include "platform/Application.h"
#include "platform/Format.h"
#include "shell/BoardDialog.h"
#include "shell/FMain.h"
#include "support/WidgetApp.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "support/SavePng.h"

namespace {

class DemoWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureWidgetApp();
    QApplication::setQuitOnLastWindowClosed(false);
    Application.SetTitle("QUINDRAL");
    ResetGlobals();
    ResetAcquisition();
    SetDecimalSeparator('.');
    Dialogs = std::make_unique<TScriptedDialogs>();
  }
  void TearDown() override {
    Window.reset(); // closes the device
    Dialogs.reset();
    ChooseBoardDevice({});
  }

  void Start(const TBoardDeviceChoice& choice) {
    ASSERT_TRUE(ChooseBoardDevice(choice));
    Window = std::make_unique<TfrmMain>();
    Window->show();
    QElapsedTimer clock;
    clock.start();
    do QApplication::processEvents(); // the start-up runs once the window is painted
    while (!Window->StartupOver() && clock.elapsed() < 10000);
    ASSERT_TRUE(Window->StartupDone());
  }

  // Presses the acquisition button and waits until the run is over, wherever it runs.
  void Record(const std::string& seconds, int stopAfterMs = -1) {
    Window->ebxTotalTime->setText(QString::fromStdString(seconds));
    Window->ebxTotalTime->setModified(true); // as typed
    if (stopAfterMs >= 0) QTimer::singleShot(stopAfterMs, Window.get(), [this] { Window->btnTpsReel->click(); });
    Window->btnTpsReel->click();
    QElapsedTimer waited;
    waited.start();
    while ((RunInProgress() || Window->btnTpsReel->isChecked()) && waited.elapsed() < 20000)
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(RunInProgress());
  }

  QTemporaryDir Folder;
  std::unique_ptr<TScriptedDialogs> Dialogs;
  std::unique_ptr<TfrmMain> Window;
};

TEST_F(DemoWindowTest, AnEarlyStopIsSavedAndOpensAgainAsRecorded) {
  Start(DemoChoice());
  EXPECT_TRUE(Dialogs->Messages().empty());
  // The status line and the About box name the device.
  EXPECT_EQ(Window->lblDevice->text(), "Demo device (demo): A0, A1");
  EXPECT_FALSE(Window->lblDevice->isHidden());
  Window->About1->trigger();
  ASSERT_EQ(Dialogs->Messages().size(), 1u);
  EXPECT_NE(Dialogs->Messages()[0].Text.find("\rDevice: Demo device (demo): A0, A1"), std::string::npos);
  Record("3", 1000);
  const TDataArray x1 = LineX1Data, x20 = LineX20Data;
  // Stopped after about a second of the three: the samples taken, and the demo's square wave in them.
  ASSERT_GT(x1.size(), 60u);
  ASSERT_LT(x1.size(), 200u);
  EXPECT_EQ(TotalTime, (static_cast<double>(x1.size()) - 1) * TimeStep);
  EXPECT_EQ(std::count(x1.begin(), x1.end(), 0.0) + std::count(x1.begin(), x1.end(), 100.0),
            static_cast<std::ptrdiff_t>(x1.size()));

  const std::string path = Folder.filePath("demo.qndr").toStdString();
  Dialogs->AnswerFile(path);
  Window->SaveCCDLineExecute();
  LineX1Data.assign(3, 7.0);
  Dialogs->AnswerFile(path);
  Window->OpenCCDLineExecute();
  EXPECT_EQ(LineX1Data, x1);
  EXPECT_EQ(LineX20Data, x20);
  EXPECT_EQ(Window->MainGraph->Signal().NbPts(), static_cast<int>(x1.size()));
}

TEST_F(DemoWindowTest, ADeviceThatCannotBeOpenedIsNotFoundAndIgnoreRecordsZeros) {
  // Retry asks the device again, Ignore goes on without it.
  Dialogs->Answer(TModalResult::Retry);
  Dialogs->Answer(TModalResult::Ignore);
  Start(DeviceChoice("fluke-dmm", {{"conn", "/dev/ttyQUINDRAL-none"}}, "P1", "", 0.0, 5.0));
  const auto asked = Dialogs->Messages();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].Text, "QUINDRAL not found.\rCheck power supply and cables.");
  EXPECT_EQ(BoardDeviceInUse(), "");
  EXPECT_FALSE(Window->lblNoBoard->isHidden()) << "the status line warns that runs record zeros";
  EXPECT_TRUE(Window->lblDevice->isHidden());
  Record("1");
  ASSERT_EQ(LineX1Data.size(), 104u);
  EXPECT_TRUE(std::all_of(LineX1Data.begin(), LineX1Data.end(), [](double v) { return v == 0.0; }));
  EXPECT_TRUE(std::all_of(LineX20Data.begin(), LineX20Data.end(), [](double v) { return v == 0.0; }));
}

TEST_F(DemoWindowTest, TheBoardDialogListsTheSimulatedBoardFirstAndKeepsTheDeviceForTheNextStart) {
  Start({});
  QAction* entry = Window->N3->findChild<QAction*>("Board1");
  ASSERT_TRUE(entry);
  EXPECT_TRUE(Window->N3->actions().contains(entry));

  TBoardDialog dialog;
  QTableWidget& devices = *dialog.lstDevices;
  ASSERT_GE(devices.rowCount(), 2);
  EXPECT_EQ(devices.item(0, 1)->text(), "Simulated board");
  EXPECT_EQ(dialog.lblInUse->text(), "In use: Simulated board");
  int demo = -1;
  for (int row = 1; row < devices.rowCount(); ++row)
    if (devices.item(row, 0)->text() == "demo") demo = row;
  ASSERT_GT(demo, 0);
  EXPECT_FALSE(dialog.cbxChannel1->isEnabled()); // the simulated board has no choice
  devices.selectRow(demo);
  ASSERT_TRUE(dialog.cbxChannel1->isEnabled());
  EXPECT_EQ(dialog.cbxChannel2->currentText(), "A1"); // a second channel of its own, where there is one
  dialog.cbxChannel1->setCurrentText("A1");
  dialog.cbxChannel2->setCurrentIndex(0); // channel 1 at gain 20
  EXPECT_FALSE(dialog.ebxLow2->isEnabled());
  dialog.ebxLow1->setValue(-10.0);
  dialog.ebxHigh1->setValue(10.0);
  dialog.show();
  QApplication::processEvents();
  SavePng(dialog.grab().toImage(), "board_dialog");
  StoreBoardChoice(dialog.Choice());

  // The next start opens it.
  Window.reset();
  ApplyStoredBoardChoice();
  ASSERT_EQ(BoardInit(), 0);
  EXPECT_EQ(BoardDeviceInUse(), "Demo device (demo): A1, A1 x20");
  BoardClose();
  // Back to the simulated board.
  TBoardDialog again;
  EXPECT_EQ(again.lstDevices->currentRow(), demo);
  EXPECT_EQ(again.cbxChannel1->currentText(), "A1");
  EXPECT_EQ(again.cbxChannel2->currentIndex(), 0);
  again.lstDevices->selectRow(0);
  StoreBoardChoice(again.Choice());
  ApplyStoredBoardChoice();
  ASSERT_EQ(BoardInit(), 0);
  EXPECT_EQ(BoardDeviceInUse(), "");
}

} // namespace
