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
  // From its first sample on, the run in memory is one that no file holds.
  FRunUnsaved = true;
  FRunSource = TRunSource::Recorded;
  FRunFileName.clear();
  FRunStopped = false;
  Analysis->ForgetFit();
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
  return ApplyTotalTimeEntry(
      Key, ebxTotalTime->text().toStdString(),
      TTotalTimeEntryActions{[this] { ShowTotalTime(); }, [this] { ebxTotalTime->selectAll(); }});
}

// The time the next run takes; selected, so that the next time typed replaces it.
void TfrmMain::ShowTotalTime() {
  ebxTotalTime->setText(QString::fromStdString(FloatToStrF(RequestedTotalTime, TFloatFormat::ffGeneral, 4, 0)));
  ebxTotalTime->selectAll();
}
