// The run and the total-time entry in the main window.

#include "shell/FMain.h"

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "acquisition/RunJournal.h"
#include "chart/Chart2D.h"
#include "global/Global.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "shell/ChartAnalysis.h"
#include "shell/Saisie.h"

#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

TRunActions TfrmMain::RunActions() {
  TRunActions actions;
  actions.SetAcqNbPoints = [this] { Execute(SetAcqNbPoints); };
  actions.RefreshMainDisplay = [this] { Execute(RefreshMainDisplay); };
  actions.StartRealTime = [this] { Execute(StartRealTime); };
  actions.SetTpsReelDown = [this](bool down) { btnTpsReel->setChecked(down); };
  // Samples are taken from the event loop, so the window answers between them.
  actions.Schedule = [this](int ms, std::function<void()> turn) {
    QTimer::singleShot(ms, Qt::PreciseTimer, this, [turn = std::move(turn)] { Guarded(turn); });
  };
  if (!FJournalPath.empty()) {
    if (!FJournal) FJournal = std::make_unique<TRunJournal>();
    actions.Journal = FJournal.get();
    actions.JournalPath = FJournalPath;
    actions.JournalLost = [](const std::string& why) {
      MessageDlg(tr("This run is not protected against a crash: %1.\rThe recording goes on; save the run when it ends.")
                     .arg(QString::fromStdString(why))
                     .toStdString(),
                 TMsgDlgType::Warning, {TMsgDlgBtn::OK});
    };
  }
  return actions;
}

void TfrmMain::SetAcqNbPointsExecute() { PlanAcquisition(); }

void TfrmMain::StartRealTimeExecute() {
  // A time typed but not yet entered is what the user means for this run.
  if (!RunInProgress() && ebxTotalTime->isModified()) {
    try {
      ebxTotalTimeKeyPress(KeyEnter);
    } catch (const Exception&) {
      // Reported as Enter would report it; no run starts, so the button pops up.
      btnTpsReel->setChecked(false);
      throw;
    }
  }
  if (RunInProgress()) return; // pressed again while a run ends
  // The new run replaces the one in memory: one that no file holds is not lost unasked, and
  // Cancel leaves the button up with nothing started; so does a save that failed.
  bool replace = false;
  try {
    replace = MayReplaceRun(true);
  } catch (const Exception&) {
    btnTpsReel->setChecked(false);
    throw;
  }
  if (!replace) return btnTpsReel->setChecked(false);
  // From its first sample on, the run in memory is one that no file holds.
  FRunUnsaved = true;
  FRunSource = TRunSource::Recorded;
  FRunFileName.clear();
  FRunStopped = false;
  Analysis->ForgetFit();
  // an opened or recovered run's step describes that run only: the board samples at its own
  TimeStep = BoardTimeStep();
  ::StartRealTime(MainGraph->Signal(), RunActions());
  AfterRun([this] {
    // Stopped before its first sample, it left an empty run: nothing to save.
    if (MainGraph->Signal().NbPts() == 0) FRunUnsaved = false;
    FRunStopped = MainGraph->Signal().NbPts() < AcqNbPoints;
    ShowRunState();
  });
  ShowRunState();
}

void TfrmMain::btnTpsReelClick() { TpsReelClick(btnTpsReel->isChecked(), RunActions()); }

bool TfrmMain::ebxTotalTimeKeyPress(char Key) {
  const QString typed = ebxTotalTime->text().trimmed();
  const auto adjusted = [this, typed](TTotalTimeTaken taken) {
    const QString time = QString::fromStdString(FloatToStrF(RequestedTotalTime, TFloatFormat::ffGeneral, 4, 0));
    const QString range = tr("from %1 to %2 s").arg(ShortestRunTime).arg(LongestRunTime);
    switch (taken) {
    case TTotalTimeTaken::NotANumber:
      return TellUser(tr("\"%1\" is not a number of seconds: the next run takes %2 s (%3).").arg(typed, time, range));
    case TTotalTimeTaken::BelowRange:
      return TellUser(
          tr("%1 s is shorter than the shortest run: the next run takes %2 s (%3).").arg(typed, time, range));
    case TTotalTimeTaken::AboveRange:
      return TellUser(tr("%1 s is longer than the longest run: the next run takes %2 s (%3).").arg(typed, time, range));
    case TTotalTimeTaken::AsTyped:
      return;
    }
  };
  return ApplyTotalTimeEntry(
      Key, ebxTotalTime->text().toStdString(),
      TTotalTimeEntryActions{[this] { ShowTotalTime(); }, [this] { ebxTotalTime->selectAll(); }, adjusted});
}

// The time the next run takes; selected, so that the next time typed replaces it.
void TfrmMain::ShowTotalTime() {
  ebxTotalTime->setText(QString::fromStdString(FloatToStrF(RequestedTotalTime, TFloatFormat::ffGeneral, 4, 0)));
  ebxTotalTime->selectAll();
}
