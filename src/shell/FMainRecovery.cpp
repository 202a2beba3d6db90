// The offer, after a crash, to get back the runs that were being recorded: this copy's own,
// then those of other copies of the program that ended without their end record.

#include "shell/FMain.h"

#include "acquisition/Acquisition.h"
#include "acquisition/RunJournal.h"
#include "chart/Chart2D.h"
#include "global/Global.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

bool Offered(const TJournalContent& run) {
  // A run that ended keeps its journal only until the next one; it is not offered.
  return !run.Finished && !run.LineX1.empty() && IsUsableTimeStep(run.Header.Step);
}

bool UserRecovers(const TJournalContent& run) {
  const QString start = QDateTime::fromMSecsSinceEpoch(run.Header.StartTimeMs).toString("yyyy-MM-dd HH:mm:ss");
  // A journal longer than any run (written by no copy of ours) gives the longest run's samples,
  // so that the run recovered can be saved and opened again.
  const QString text =
      run.Cut ? TfrmMain::tr("The recording started %1 did not end. It holds more samples than the longest run: "
                             "the first %2 can be recovered.\rRecover them?")
              : TfrmMain::tr("The recording started %1 did not end (%2 samples were kept).\rRecover it?");
  return MessageDlg(text.arg(start).arg(run.LineX1.size()).toStdString(), TMsgDlgType::Confirmation,
                    {TMsgDlgBtn::Yes, TMsgDlgBtn::No}) == TModalResult::Yes;
}

// Another copy's run, taken over: written into this copy's journal as a crash leaves it, so that it
// stays guarded until saved or discarded. False when that journal cannot be written.
bool Adopt(const TJournalContent& run, const std::string& journal) {
  try {
    TRunJournal copy;
    copy.Begin(journal, run.Header);
    for (std::size_t i = 0; i < run.LineX1.size(); ++i) copy.Append(run.LineX1[i], run.LineX20[i]);
    copy.Flush();
    copy.Close();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

} // namespace

void TfrmMain::OfferRunRecovery() {
  if (FJournalPath.empty()) return;
  TJournalContent run;
  bool recovered = false;
  if (ReadRunJournal(FJournalPath, run) && Offered(run)) {
    recovered = UserRecovers(run);
    if (!recovered) ForgetJournal();
  }
  const std::string folder = QFileInfo(QString::fromStdString(FJournalPath)).path().toStdString();
  const std::vector<std::string> others =
      recovered ? std::vector<std::string>() : OtherRunJournals(folder, FJournalPath);
  for (auto other = others.begin(); other != others.end() && !recovered; ++other) {
    TJournalLock lock;
    if (!lock.TryLock(*other)) continue; // the journal of a copy still running
    if (!ReadRunJournal(*other, run) || !Offered(run)) continue;
    recovered = UserRecovers(run);
    // kept where it is when it cannot be taken over, to be offered again at the next start
    if (!recovered || Adopt(run, FJournalPath)) ForgetRunJournal(*other);
  }
  if (!recovered) return;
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
