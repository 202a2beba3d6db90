// Start-up and shut-down of the main window.

#include "shell/FMain.h"

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "acquisition/Calibration.h"
#include "chart/Chart2D.h"
#include "global/Global.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Rounding.h"
#include "platform/Translate.h"

#include <QAction>
#include <QTimer>

void TfrmMain::FormShow() {
  TModalResult answer = TModalResult::None;
  while (BoardInit() != 0) {
    answer = MessageDlg(Translated("Res", Res::BoardNotFound), TMsgDlgType::Information,
                        {TMsgDlgBtn::Abort, TMsgDlgBtn::Retry, TMsgDlgBtn::Ignore});
    if (answer == TModalResult::Abort || answer == TModalResult::Ignore) break;
  }
  if (answer == TModalResult::Abort) {
    // The board is closed by FormClose; nothing more is asked of it, and the window goes.
    FAborted = true;
    close();
    return;
  }

  FNoBoard = answer == TModalResult::Ignore;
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
