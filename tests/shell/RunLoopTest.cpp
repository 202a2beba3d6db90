// The window's run from the event loop: the click returns before the run starts, events are
// handled between samples, and a stop, a save or a close between two refreshes keeps the
// run's rules. Then what the window says of it: status line, title, About box and keys.

#include "MainWindowFixture.h"
#include "support/SavePng.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <filesystem>

namespace {

class RunLoop : public MainWindowTest {
protected:
  // Runs f from the event loop once the board has delivered sample `at`.
  void AtSample(std::int64_t at, std::function<void()> f) {
    FakeBoard::OnSample = [this, at, f](std::int64_t i) {
      if (i == at) QTimer::singleShot(0, Window.get(), f);
    };
  }
  std::string Status() { return Window->lblStatus->text().toStdString(); }
  std::string Title() { return Window->windowTitle().toStdString(); }
  QTemporaryDir Folder;
};

TEST_F(RunLoop, TheClickReturnsAtOnceAndEventsAreHandledBetweenSamples) {
  Start();
  RequestedTotalTime = 1.0;
  Window->btnTpsReel->click();
  EXPECT_EQ(FakeBoard::Count("StartAcquisition"), 0) << "the run started inside the click";
  EXPECT_TRUE(Window->btnTpsReel->isChecked());
  // Posted at sample 5, between two refreshes: handled before the next sample is read.
  int handledAfter = -1;
  AtSample(5, [&] { handledAfter = FakeBoard::Count("MakeAcquisition"); });
  AwaitRun();
  EXPECT_EQ(handledAfter, 6);
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 104);
  EXPECT_FALSE(Window->btnTpsReel->isChecked());
}

// Asked between two refreshes, a stop comes at the next one: 20 k + 1 samples, whatever the
// moment; asked before the start has run, no run starts.
TEST_F(RunLoop, AStopBetweenRefreshesEndsTheRunAtTheNextRefresh) {
  Start();
  const struct {
    std::int64_t At;
    int Taken;
  } cases[] = {{0, 1}, {1, 21}, {27, 41}, {39, 41}, {40, 41}};
  int before = 0;
  for (const auto& c : cases) {
    AtSample(c.At, [this] { Window->btnTpsReel->click(); });
    if (Window->RunUnsaved()) Dialogs->Answer(TModalResult::Discard); // the run before is given up
    Window->btnTpsReel->click();
    AwaitRun();
    const int taken = FakeBoard::Count("MakeAcquisition") - before;
    before += taken;
    EXPECT_EQ(taken, c.Taken) << c.At;
    EXPECT_EQ(Graph().Signal().NbPts(), c.Taken) << c.At;
    EXPECT_DOUBLE_EQ(TotalTime, (c.Taken - 1) * 0.01) << c.At;
    EXPECT_EQ(FakeBoard::Names().back(), "StopAcquisition") << c.At;
  }
  FakeBoard::OnSample = nullptr;
  Window->btnTpsReel->click();
  Window->btnTpsReel->click(); // up again before the start ran
  AwaitRun();
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), before);
  EXPECT_EQ(FakeBoard::Count("StartAcquisition"), static_cast<int>(std::size(cases)));
}

// Saved during a run, the file holds the run as it ends, and nothing is left unsaved.
TEST_F(RunLoop, ASaveDuringARunSavesTheEndedRun) {
  Start();
  const std::string path = Folder.filePath("during.qndr").toStdString();
  AtSample(30, [&] {
    Dialogs->AnswerFile(path);
    Window->Execute(Window->SaveCCDLine);
  });
  Window->btnTpsReel->click();
  AwaitRun();
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 41);
  EXPECT_EQ(std::filesystem::file_size(path), 28u + 16u * 41u);
  EXPECT_FALSE(Window->RunUnsaved());
  EXPECT_EQ(Title(), "during.qndr[*] - Quindral");
}

// Closed between two refreshes: the board is closed, no sample is read after, and the run's
// stop still reaches the board.
TEST_F(RunLoop, ACloseBetweenRefreshesEndsTheRunWithoutAnotherRead) {
  Start();
  Dialogs->Answer(TModalResult::Discard);
  AtSample(33, [this] { Window->close(); });
  Window->btnTpsReel->click();
  AwaitRun();
  const auto names = FakeBoard::Names();
  const auto close = std::find(names.begin(), names.end(), "CloseBoard");
  ASSERT_NE(close, names.end());
  EXPECT_EQ(std::find(close, names.end(), "MakeAcquisition"), names.end());
  EXPECT_EQ(names.back(), "StopAcquisition");
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 34);
  EXPECT_FALSE(RunInProgress());
}

TEST_F(RunLoop, TheStatusLineAndTheTitleFollowTheRun) {
  Start();
  EXPECT_EQ(Status(), "Ready");
  EXPECT_EQ(Title(), "Quindral");
  EXPECT_FALSE(Window->lblNoBoard->isVisible());
  std::string during;
  AtSample(300, [&] {
    during = Status();
    SavePng(Window->grab().toImage(), "status_recording_window");
  });
  Window->btnTpsReel->click();
  AwaitRun();
  EXPECT_EQ(during, "Recording: 3.00 s of 10.03 s, 301 samples");
  EXPECT_EQ(Status(), "Recorded: 10.03 s, 1004 samples, not saved");
  EXPECT_EQ(Title(), "New run[*] - Quindral");
  EXPECT_TRUE(Window->isWindowModified());

  AtSample(45, [this] { Window->btnTpsReel->click(); });
  Dialogs->Answer(TModalResult::Discard); // the first run is given up
  Window->btnTpsReel->click();
  AwaitRun();
  EXPECT_EQ(Status(), "Stopped early: 0.60 s, 61 samples, not saved");
  SavePng(Window->grab().toImage(), "status_stopped_window");

  Dialogs->AnswerFile(Folder.filePath("short.qndr").toStdString());
  Window->Execute(Window->SaveCCDLine);
  EXPECT_EQ(Status(), "Saved as short.qndr: 0.60 s, 61 samples");
  EXPECT_EQ(Title(), "short.qndr[*] - Quindral");
  EXPECT_FALSE(Window->isWindowModified());
  Dialogs->AnswerFile(Folder.filePath("short.qndr").toStdString());
  Window->Execute(Window->OpenCCDLine);
  EXPECT_EQ(Status(), "Opened short.qndr: 0.60 s, 61 samples");
}

// The run's text comes from its translated pattern as arg fills it, whatever the order of its
// numbers, a number it leaves out, its other percent signs, and the localized form arg keeps.
TEST_F(RunLoop, TheRunsStatusTextFollowsItsTranslatedPattern) {
  struct TPattern : QTranslator {
    QString Pattern;
    QString translate(const char*, const char* source, const char*, int) const override {
      return QString::fromUtf8(source) == "Recording: %1 s of %2 s, %3 samples" ? Pattern : QString();
    }
    bool isEmpty() const override { return false; }
  };
  const char* patterns[] = {
      "%3 samples, %2 s planned: %1 s taken",
      "%1 s (100 %) of %2 s",
      "%2%1%3",
      "%1 s of %2 s, %L3 samples",
      "%5 s of %7 s, %9 samples",
  };
  for (const char* p : patterns) {
    TPattern translation;
    translation.Pattern = QString::fromUtf8(p);
    QCoreApplication::installTranslator(&translation);
    Start();
    RequestedTotalTime = 1.0;
    // each refresh of the run, as the status line shows it after the refresh
    int refreshes = 0, differing = 0;
    std::string during, expected;
    const std::function<void()> refresh = Window->ActionHandlers.at(Window->RefreshMainDisplay);
    Window->ActionHandlers[Window->RefreshMainDisplay] = [&, refresh] {
      refresh();
      if (!RunInProgress()) return;
      const int taken = RunSamplesTaken();
      const auto seconds = [](double s) {
        return QString::fromStdString(FloatToStrF(s, TFloatFormat::ffFixed, 15, 2));
      };
      const std::string want =
          translation.Pattern.arg(seconds(taken > 0 ? (taken - 1) * TimeStep : 0.0), seconds(TotalTime))
              .arg(taken)
              .toStdString();
      ++refreshes;
      if (Status() != want && differing++ == 0) {
        during = Status();
        expected = want;
      }
    };
    Window->btnTpsReel->click();
    AwaitRun();
    QCoreApplication::removeTranslator(&translation);
    EXPECT_GT(refreshes, 3) << p;
    EXPECT_EQ(differing, 0) << p << ": first \"" << during << "\", not \"" << expected << "\"";
  }
}

// Ignore at start-up: the warning stays in the status line, the runs record zeros.
TEST_F(RunLoop, WithoutABoardTheStatusLineWarnsThatRunsRecordZeros) {
  FakeBoard::InitHandles = {1};
  Dialogs->Answer(TModalResult::Ignore);
  Start();
  EXPECT_TRUE(Window->lblNoBoard->isVisible());
  EXPECT_EQ(Window->lblNoBoard->text().toStdString(), "No board: runs record zeros");
  FakeBoard::Sample = [](std::int64_t, std::uint16_t*) {};
  RequestedTotalTime = 1.0;
  Window->btnTpsReel->click();
  AwaitRun();
  EXPECT_TRUE(Window->lblNoBoard->isVisible());
  SavePng(Window->grab().toImage(), "status_no_board");
}

TEST_F(RunLoop, TheAboutBoxTellsVersionBoardLibraryAndSerialNumber) {
  Start();
  EXPECT_FALSE(Window->MenuSN->isVisible());
  EXPECT_FALSE(Window->Releasev611->isVisible());
  EXPECT_TRUE(Window->About1->isVisible());
  EXPECT_EQ(Window->N3->actions().back(), Window->About1);
  Window->About1->trigger();
  ASSERT_EQ(Dialogs->Messages().size(), 1u);
  const auto box = Dialogs->Messages()[0];
  EXPECT_EQ(box.Caption, "About Quindral");
  for (const std::string& part : std::vector<std::string>{
           "Quindral " QUINDRAL_TEST_VERSION, "Release v1.4", "SN: " + std::to_string(SerialNumber),
           QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath().toStdString()})
    EXPECT_NE(box.Text.find(part), std::string::npos) << part << " in " << box.Text;
}

// Every toolbar command has its key, told in its menu entry and in its button's hint; the
// entry works as the button does.
TEST_F(RunLoop, EveryCommandHasAKeyInItsEntryAndHint) {
  Start();
  const struct {
    QAction* Entry;
    QToolButton* Button;
    QKeySequence Key;
  } keys[] = {{Window->TpsReel1, Window->btnTpsReel, Qt::Key_F5},
              {Window->CursV1, Window->btnCursV, Qt::CTRL | Qt::Key_M},
              {Window->CursH1, Window->btnCursH, Qt::CTRL | Qt::SHIFT | Qt::Key_M},
              {Window->Grille1, Window->btnGrille, Qt::CTRL | Qt::Key_G},
              {Window->Zoom1, Window->btnZoom, QKeySequence::ZoomIn},
              {Window->UnZoom1, Window->btnUnZoom, QKeySequence::ZoomOut},
              {Window->Ouvrir1, Window->btnOuvrir, QKeySequence::Open},
              {Window->Enregistrersous1, Window->btnEnregistrer, QKeySequence::Save},
              {Window->Imprimer1, Window->btnImprimer, QKeySequence::Print}};
  for (const auto& k : keys) {
    EXPECT_EQ(k.Entry->shortcut(), k.Key) << k.Entry->objectName().toStdString();
    EXPECT_TRUE(k.Button->toolTip().endsWith("(" + k.Key.toString(QKeySequence::NativeText) + ")"))
        << k.Button->toolTip().toStdString();
  }
  // The entries press their buttons, and the toggles' entries show the buttons' state.
  Window->Grille1->trigger();
  EXPECT_TRUE(Window->btnGrille->isChecked());
  EXPECT_TRUE(Window->Grille1->isChecked());
  Window->btnGrille->click();
  EXPECT_FALSE(Window->Grille1->isChecked());
  Window->Zoom1->trigger();
  EXPECT_TRUE(Graph().Zoom().Active());
  RequestedTotalTime = 1.0;
  Window->TpsReel1->trigger();
  AwaitRun();
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 104);
  EXPECT_FALSE(Window->TpsReel1->isChecked());
}

} // namespace
