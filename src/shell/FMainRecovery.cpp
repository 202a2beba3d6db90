// The offer, after a crash, to get back the run that was being recorded.

#include "shell/FMain.h"

#include "acquisition/Acquisition.h"
#include "acquisition/RunJournal.h"
#include "chart/Chart2D.h"
#include "global/Global.h"
#include "platform/Dialogs.h"

#include <QDateTime>

#include <cstdio>

namespace {

std::string RecoveryQuestion(const TJournalContent& run) {
  const QString start = QDateTime::fromMSecsSinceEpoch(run.Header.StartTimeMs).toString("yyyy-MM-dd HH:mm:ss");
  return TfrmMain::tr("The recording started %1 did not end (%2 samples were kept).\rRecover it?")
      .arg(start)
      .arg(run.LineX1.size())
      .toStdString();
}

} // namespace

void TfrmMain::OfferRunRecovery() {
  if (FJournalPath.empty()) return;
  TJournalContent run;
  // A run that ended keeps its journal only until the next one; it is not offered.
  if (!ReadRunJournal(FJournalPath, run) || run.Finished || run.LineX1.empty()) return;
  if (!IsUsableTimeStep(run.Header.Step)) return;
  if (MessageDlg(RecoveryQuestion(run), TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No}) !=
      TModalResult::Yes) {
    ForgetJournal();
    return;
  }
  // As if the run had been opened from a file: its samples, step and board, then the
  // open command's last steps.
  TimeStep = run.Header.Step;
  SerialNumber = run.Header.SerialNumber;
  TSignal& signal = MainGraph->Signal();
  signal.SetNbPts(static_cast<int>(run.LineX1.size()));
  LineX1Data = std::move(run.LineX1);
  LineX20Data = std::move(run.LineX20);
  Execute(ChangeXValues);
  TotalTime = (signal.NbPts() - 1) * TimeStep;
  signal.SetWidth(TotalTime);
  Execute(DisplayMainConfig);
  FRunUnsaved = true; // no file holds it yet
  FRunSource = TRunSource::Recovered;
  FRunFileName.clear();
  ShowRunState();
}
