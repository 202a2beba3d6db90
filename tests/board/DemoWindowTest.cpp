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
#include "instruments/Emulator.h"
#include "platform/Application.h"
#include "platform/Format.h"
#include "platform/Settings.h"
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
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "support/SavePng.h"

// libsigrok's own allocations, a SCPI driver's among them, are told apart by their stacks:
// the fast unwinder ends those in the C library, where the suppressions cannot see them.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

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
    ApplicationSettings()->remove("Board"); // what another test chose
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
  // The device and its connection named, and libsigrok's reason given.
  EXPECT_EQ(
      asked[0].Text.rfind("fluke-dmm at /dev/ttyQUINDRAL-none not found.\rCheck power supply and cables.\rReason: ", 0),
      0u)
      << asked[0].Text;
  EXPECT_GT(asked[0].Text.size(), 90u) << asked[0].Text;
  EXPECT_EQ(BoardDeviceInUse(), "");
  EXPECT_FALSE(Window->lblNoBoard->isHidden()) << "the status line warns that runs record zeros";
  EXPECT_TRUE(Window->lblDevice->isHidden());
  Record("1");
  ASSERT_EQ(LineX1Data.size(), 104u);
  EXPECT_TRUE(std::all_of(LineX1Data.begin(), LineX1Data.end(), [](double v) { return v == 0.0; }));
  EXPECT_TRUE(std::all_of(LineX20Data.begin(), LineX20Data.end(), [](double v) { return v == 0.0; }));
}

TEST_F(DemoWindowTest, TheBoardDialogProbesTheDriverChosenAndOkKeepsWhatIsInUse) {
  Start({});
  QAction* entry = Window->N3->findChild<QAction*>("Board1");
  ASSERT_TRUE(entry);
  EXPECT_TRUE(Window->N3->actions().contains(entry));

  TBoardDialog dialog;
  QTableWidget& devices = *dialog.lstDevices;
  ASSERT_EQ(devices.rowCount(), 1);
  EXPECT_EQ(devices.item(0, 1)->text(), "Simulated board");
  EXPECT_EQ(dialog.lblInUse->text(), "In use: Simulated board");
  EXPECT_FALSE(dialog.cbxChannel1->isEnabled()); // the simulated board has no choice
  // Drivers that record values come first; the filter narrows the list.
  EXPECT_FALSE(dialog.cbxDriver->itemText(0).contains("logic only"));
  EXPECT_TRUE(dialog.cbxDriver->itemText(dialog.cbxDriver->count() - 1).contains("logic only"));
  dialog.ebxFilter->setText("demo");
  ASSERT_EQ(dialog.cbxDriver->count(), 1);
  EXPECT_EQ(dialog.cbxDriver->currentData().toString(), "demo");
  EXPECT_FALSE(dialog.cbxConnection->isEnabled()); // the demo takes no connection
  // VXI-11 offered only where libsigrok has it
  EXPECT_EQ(dialog.cbxConnection->findText("Network (VXI-11)") >= 0, BoardHasVxi());
  dialog.Scan();
  ASSERT_EQ(devices.rowCount(), 2);
  EXPECT_EQ(devices.item(1, 0)->text(), "demo");
  EXPECT_TRUE(devices.item(1, 3)->text().startsWith("A0 (voltage), A1 (voltage)"))
      << devices.item(1, 3)->text().toStdString();
  EXPECT_EQ(devices.currentRow(), 1);
  ASSERT_TRUE(dialog.cbxChannel1->isEnabled());
  EXPECT_EQ(dialog.cbxChannel2->currentText(), "A1"); // a second channel of its own, where there is one
  dialog.cbxChannel1->setCurrentText("A1");
  dialog.cbxChannel2->setCurrentIndex(0); // channel 1 at gain 20
  EXPECT_FALSE(dialog.ebxLow2->isEnabled());
  dialog.ebxLow1->setValue(-10.0);
  dialog.ebxHigh1->setValue(10.0);
  dialog.ebxSettings->setText("amplitude=4");
  dialog.show();
  QApplication::processEvents();
  SavePng(dialog.grab().toImage(), "board_dialog");
  const TBoardDeviceChoice chosen = dialog.Choice();
  EXPECT_EQ(chosen.Driver, "demo");
  EXPECT_EQ(chosen.Value("amplitude"), "4");
  EXPECT_EQ(chosen.Value(BoardKey::Channel1), "A1");
  EXPECT_EQ(chosen.Value(BoardKey::Channel2), "");
  EXPECT_EQ(chosen.Value(BoardKey::Quantity1), "voltage");
  StoreBoardChoice(chosen);
  EXPECT_EQ(StoredBoardChoice(), chosen);

  // The next start opens it.
  Window.reset();
  ApplyStoredBoardChoice();
  ASSERT_EQ(BoardInit(), 0);
  EXPECT_EQ(BoardDeviceInUse(), "Demo device (demo): A1, A1 x20");
  // OK without another row keeps the device in use, as it was set.
  {
    TBoardDialog again;
    EXPECT_EQ(again.lstDevices->currentRow(), 1);
    EXPECT_EQ(again.lstDevices->item(1, 1)->text(), "Demo device (demo): A1, A1 x20");
    EXPECT_EQ(again.cbxChannel1->currentText(), "A1");
    EXPECT_EQ(again.cbxChannel2->currentIndex(), 0);
    EXPECT_EQ(again.ebxSettings->text(), "amplitude=4");
    EXPECT_EQ(again.Choice(), chosen);
  }
  BoardClose();
  // A range of no width is refused where it is typed: the dialog stays.
  {
    TBoardDialog again;
    again.ebxLow1->setValue(2.0);
    again.ebxHigh1->setValue(2.0);
    again.show();
    again.accept();
    EXPECT_TRUE(again.isVisible());
    ASSERT_EQ(Dialogs->Messages().size(), 1u);
    EXPECT_NE(Dialogs->Messages()[0].Text.find("channel 1 gives no level"), std::string::npos);
    // Back to the simulated board.
    again.lstDevices->selectRow(0);
    StoreBoardChoice(again.Choice());
  }
  ApplyStoredBoardChoice();
  ASSERT_EQ(BoardInit(), 0);
  EXPECT_EQ(BoardDeviceInUse(), "");
}

// Settings kept by an earlier version, with a range of no width: refused where they are read,
// and the box says why.
TEST_F(DemoWindowTest, ASettingOfNoRangeIsRefusedWhenReadAndTheBoxSaysWhy) {
  {
    auto settings = ApplicationSettings();
    settings->beginGroup("Board");
    settings->setValue("Device", "demo:analog_channels=2:logic_channels=0");
    settings->setValue("Channel1", "A0");
    settings->setValue("Low1", 0.0);
    settings->setValue("High1", 0.0);
  }
  const TBoardDeviceChoice stored = StoredBoardChoice();
  EXPECT_EQ(stored.Driver, "demo");
  EXPECT_EQ(stored.Value("analog_channels"), "2");
  EXPECT_EQ(stored.Value(BoardKey::High1), "0");
  Dialogs->Answer(TModalResult::Ignore);
  ApplyStoredBoardChoice();
  Window = std::make_unique<TfrmMain>();
  Window->show();
  QElapsedTimer clock;
  clock.start();
  do QApplication::processEvents();
  while (!Window->StartupOver() && clock.elapsed() < 10000);
  ASSERT_EQ(Dialogs->Messages().size(), 1u);
  EXPECT_EQ(Dialogs->Messages()[0].Text,
            "The settings of demo cannot be used.\rReason: a range whose two ends are the same gives no level");
  // Connect the board again once the settings are mended.
  TBoardDeviceChoice mended = stored;
  mended.Set(BoardKey::High1, 10.0);
  StoreBoardChoice(mended);
  ASSERT_TRUE(Window->ConnectBoard1);
  Window->ConnectBoard1->trigger();
  EXPECT_EQ(Dialogs->Messages().size(), 1u);
  EXPECT_EQ(BoardDeviceInUse(), "Demo device (demo): A0, A0 x20");
  EXPECT_TRUE(Window->lblNoBoard->isHidden());
}

// A device that fails in a run stops it at once, and the window says what happened, in the
// status line and in a box once the run has stopped.
TEST_F(DemoWindowTest, ADeviceFailingInARunStopsItAndTheWindowSaysSo) {
  TBoardDeviceChoice choice = DemoChoice({{"measured_quantity", "resistance"}});
  choice.Set(BoardKey::Quantity1, "voltage");
  Start(choice);
  QElapsedTimer clock;
  clock.start();
  Record("10");
  EXPECT_LT(clock.elapsed(), 3000) << "the run went on";
  const QString said =
      "demo measures resistance at 0.00 s where the channel was set up for voltage: the run stopped there.";
  EXPECT_EQ(Window->LastNote(), said);
  QElapsedTimer shown;
  shown.start();
  while (Dialogs->Messages().empty() && shown.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(Dialogs->Messages().size(), 1u);
  EXPECT_EQ(Dialogs->Messages()[0].Text, said.toStdString());
  EXPECT_EQ(LineX1Data.size(), 0u) << "a reading refused is no sample";
  EXPECT_EQ(Window->MainGraph->Signal().NbPts(), 0);
}

// Connecting during a run asks first: No leaves the run alone, Yes stops it and connects.
TEST_F(DemoWindowTest, ConnectingDuringARunAsksFirst) {
  StoreBoardChoice(DemoChoice()); // what connecting opens
  Start(DemoChoice());
  Dialogs->Answer(TModalResult::No);
  Dialogs->Answer(TModalResult::Yes);
  QTimer::singleShot(500, Window.get(), [this] { Window->ConnectBoard1->trigger(); });
  QTimer::singleShot(800, Window.get(), [this] {
    EXPECT_TRUE(RunInProgress()) << "No stopped the run";
    Window->ConnectBoard1->trigger();
  });
  QElapsedTimer clock;
  clock.start();
  Record("10");
  EXPECT_LT(clock.elapsed(), 3000);
  ASSERT_EQ(Dialogs->Messages().size(), 2u);
  EXPECT_EQ(Dialogs->Messages()[1].Text, "A run is in progress. Stop it and connect the board now?");
  EXPECT_EQ(BoardDeviceInUse(), "Demo device (demo): A0, A1");
  EXPECT_TRUE(Window->lblNoBoard->isHidden());
}

// A SCPI meter that stops answering: the run ends at its last reading, nothing held after
// it, and the window names the meter and the time.
TEST_F(DemoWindowTest, AMeterThatStopsAnsweringEndsTheRunAtItsLastReading) {
  instruments::TEmulator meter(instruments::ScpiScript(),
                               {"--kind", "dmm", "--wave", "ramp", "--cycle", "37", "--fault", "hang", "--quiet"});
  ASSERT_TRUE(meter.Ready()) << meter.Failed();
  Start(DeviceChoice("scpi-dmm", {{"conn", instruments::TcpConnection(meter)}}, "P1", "", -10.0, 10.0));
  QElapsedTimer clock;
  clock.start();
  Record("10");
  EXPECT_LT(clock.elapsed(), 5000) << "the run went on";
  const QString note = Window->LastNote();
  const QString start =
      QString::fromStdString("No reading from scpi-dmm at 127.0.0.1:" + meter.Connection() + " since ");
  ASSERT_TRUE(note.startsWith(start)) << note.toStdString();
  const double since = note.mid(start.size()).section(' ', 0, 0).toDouble();
  EXPECT_NEAR(since, 1.0, 0.3);
  // The note rounds the time to 0.01 s: one sample either side.
  EXPECT_NEAR(static_cast<double>(LineX1Data.size()), std::floor(since / 0.01) + 1, 1.0);
  EXPECT_EQ(Window->MainGraph->Signal().NbPts(), static_cast<int>(LineX1Data.size()));
  // The last sample kept is one of the meter's last readings, not a value held long after.
  const std::vector<instruments::TReading> served = meter.Served();
  ASSERT_GT(served.size(), 3u);
  double lowest = 100, highest = 0;
  for (std::size_t k = served.size() - 3; k < served.size(); ++k) {
    lowest = std::min(lowest, (served[k].Value + 10.0) / 20.0 * 100.0);
    highest = std::max(highest, (served[k].Value + 10.0) / 20.0 * 100.0);
  }
  EXPECT_GE(LineX1Data.back(), lowest - 0.05);
  EXPECT_LE(LineX1Data.back(), highest + 0.05);
}

} // namespace
