// Start-up and shut-down of the main window.

#include "shell/FMain.h"

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "acquisition/BoardDevices.h"
#include "acquisition/Calibration.h"
#include "chart/Chart2D.h"
#include "global/Global.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Rounding.h"
#include "platform/Translate.h"
#include "shell/BoardDialog.h"
#include "store/Signal.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <cmath>

bool TfrmMain::OpenBoard(bool atStart) {
  TModalResult answer = TModalResult::None;
  while (BoardInit() != 0) {
    answer = MessageDlg(BoardNotFoundText().toStdString(), TMsgDlgType::Information,
                        {TMsgDlgBtn::Abort, TMsgDlgBtn::Retry, TMsgDlgBtn::Ignore});
    if (answer == TModalResult::Abort || answer == TModalResult::Ignore) break;
  }
  if (answer == TModalResult::Abort && atStart) {
    // The board is closed by FormClose; nothing more is asked of it, and the window goes.
    FAborted = true;
    close();
    return false;
  }
  // Abort when connecting again from the window gives up the board, as Ignore does.
  FNoBoard = answer == TModalResult::Ignore || answer == TModalResult::Abort;
  return !FNoBoard;
}

void TfrmMain::ConnectBoard() {
  if (RunInProgress()) {
    if (MessageDlg(tr("A run is in progress. Stop it and connect the board now?").toStdString(),
                   TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No}) != TModalResult::Yes)
      return;
    TpsReelClick(false, RunActions());
    AfterRun([this] { ConnectBoard(); });
    return;
  }
  ApplyStoredBoardChoice();
  BoardClose();
  OpenBoard(false);
  BoardReadSerial();
  LoadCalibration([](const Exception& e) { Application.ShowException(e); });
  MenuSN->setText(tr("SN: %1").arg(SerialNumber));
  BoardSetTimeStep(Round(TimeStep * 625000.0));
  Execute(SetAcqNbPoints);
  ShowRunState();
}

void TfrmMain::WatchBoard() {
  if (!RunInProgress() || !bAcquiring) return;
  const TBoardDeviceStatus status = BoardDeviceStatus();
  const QString text = BoardFaultText(status);
  if (text.isEmpty()) return;
  TellUser(text);
  TpsReelClick(false, RunActions());
  AfterRun([this, text, since = status.Since, refused = status.Fault == QUINDRAL_DEVICE_QUANTITY] {
    // The run keeps what was measured: the steps after the device's last reading only held
    // it, and a reading refused is not one.
    TSignal& signal = MainGraph->Signal();
    const double steps = since / TimeStep;
    // the steps before the one the refused reading came in; up to the last reading's
    const int measured = static_cast<int>(std::floor(steps + 1e-9)) + (refused ? 0 : 1);
    if (measured < signal.NbPts()) {
      signal.SetNbPts(measured);
      LineX1Data.resize(static_cast<std::size_t>(signal.NbPts()));
      LineX20Data.resize(static_cast<std::size_t>(signal.NbPts()));
      TotalTime = (signal.NbPts() - 1) * TimeStep;
      if (TotalTime > 0) signal.SetWidth(TotalTime);
      Execute(RefreshMainDisplay);
      ShowRunState();
    }
    QTimer::singleShot(
        0, this, [text] { Guarded([&] { MessageDlg(text.toStdString(), TMsgDlgType::Warning, {TMsgDlgBtn::OK}); }); });
  });
}

void TfrmMain::FormShow() {
  if (!ConnectBoard1 && Acquisition1) {
    // After Ignore the board can be looked for again without a restart.
    ConnectBoard1 = Acquisition1->addAction(tr("Co&nnect the board"));
    ConnectBoard1->setObjectName("ConnectBoard1");
    connect(ConnectBoard1, &QAction::triggered, this, [this] { Guarded([this] { ConnectBoard(); }); });
  }
  if (!FBoardWatch && BoardDeviceTable()) {
    FBoardWatch = new QTimer(this);
    FBoardWatch->setInterval(200);
    connect(FBoardWatch, &QTimer::timeout, this, [this] { Guarded([this] { WatchBoard(); }); });
    FBoardWatch->start();
  }
  if (!OpenBoard(true) && FAborted) return;
  // the board's wait after its opening: the window answers meanwhile
  FStartupWaits = true;
  QTimer::singleShot(200, this, [this] {
    FStartupWaits = false;
    // a window closed meanwhile has closed the board too
    if (isVisible()) Guarded([this] { FormShowAfterWait(); });
    EndStartup();
  });
}

void TfrmMain::FormShowAfterWait() {
  BoardReadSerial();
  Execute(ChangeMainDisplay);
  AppPath = ExtractFilePath(Application.ExeName());
  LoadCalibration([](const Exception& e) { Application.ShowException(e); });
  LineX1Data.assign(static_cast<std::size_t>(MainGraph->Signal().NbPts()), 0.0);
  LineX20Data.assign(static_cast<std::size_t>(MainGraph->Signal().NbPts()), 0.0);
  Execute(InitMainGraph);
  Execute(DisplayMainConfig);
  MenuSN->setText(tr("SN: %1").arg(SerialNumber));
  BoardSetTimeStep(Round(TimeStep * 625000.0));
  Execute(SetAcqNbPoints);
  FStartupDone = true;
  ShowRunState();
  OfferRunRecovery();
}

void TfrmMain::FormClose() {
  bAcquiring = false;
  BoardClose();
  // The run ends now, without another read: its stop still reaches the board after the close.
  HaltRun();
}

void TfrmMain::Quitter1Click() { close(); }

void TfrmMain::FormResize() { Execute(ChangeMainDisplay); }
