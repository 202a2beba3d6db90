// Closing, quitting and opening over a run that no file holds.

#include "MainWindowFixture.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>

namespace {

// The close and quit question, compared word for word.
const std::string kQuestion = "Save the recorded run before closing?";

class UnsavedRun : public MainWindowTest {
protected:
  // Sets the length of the next run, starts it with the acquisition button, then calls AwaitRun.
  void Record(double seconds = 0.5) {
    RequestedTotalTime = seconds;
    Window->btnTpsReel->click();
    AwaitRun();
  }
  std::string Path(const char* name) { return Folder.filePath(name).toStdString(); }
  // Both parts are needed: a hidden window alone would not show that the board was closed, and
  // closed exactly once.
  bool Closed() { return !Window->isVisible() && FakeBoard::Count("CloseBoard") == 1; }
  // The message boxes asked, by their texts.
  std::vector<std::string> Asked() {
    std::vector<std::string> texts;
    for (const auto& box : Dialogs->Messages()) texts.push_back(box.Text);
    return texts;
  }
  int FileDialogs() {
    int n = 0;
    // Each bool adds 0 or 1, counting only the file dialogs among everything asked.
    for (const auto& a : Dialogs->Asked()) n += a.Kind == TScriptedDialogs::TAskKind::FileDialog;
    return n;
  }

  QTemporaryDir Folder;
};

TEST_F(UnsavedRun, CloseAsksWithSaveDiscardAndCancel) {
  Start();
  Record();
  EXPECT_TRUE(Window->RunUnsaved());
  // The answer is queued before close, which then gets Cancel from the question and refuses to
  // close.
  Dialogs->Answer(TModalResult::Cancel);
  EXPECT_FALSE(Window->close());
  const auto boxes = Dialogs->Messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, kQuestion);
  EXPECT_EQ(boxes[0].Buttons, (TMsgDlgButtons{TMsgDlgBtn::Save, TMsgDlgBtn::Discard, TMsgDlgBtn::Cancel}));
  EXPECT_TRUE(Window->isVisible());
  EXPECT_EQ(FakeBoard::Count("CloseBoard"), 0);

  Dialogs->Answer(TModalResult::Discard); // through the menu's Quit, the same question
  Window->Quitter1->trigger();
  EXPECT_EQ(Asked(), (std::vector<std::string>{kQuestion, kQuestion}));
  EXPECT_TRUE(Closed());
  // Discard closes without any save dialog.
  EXPECT_EQ(FileDialogs(), 0);
}

TEST_F(UnsavedRun, SaveAtTheQuestionClosesOnlyOnceTheRunIsSaved) {
  Start();
  Record();
  // Taken before closing, to check the saved file's size against the recorded points.
  const std::size_t points = LineX1Data.size();
  Dialogs->Answer(TModalResult::Save);
  Dialogs->AnswerFile(""); // the save dialog cancelled
  // A cancelled save dialog keeps the window open and the run unsaved, even though Save was
  // chosen.
  EXPECT_FALSE(Window->close());
  EXPECT_TRUE(Window->isVisible());
  EXPECT_TRUE(Window->RunUnsaved());

  Dialogs->Answer(TModalResult::Save);
  Dialogs->AnswerFile(Path("kept.qndr"));
  EXPECT_TRUE(Window->close());
  EXPECT_TRUE(Closed());
  EXPECT_EQ(std::filesystem::file_size(Path("kept.qndr")), 28 + 16 * points);
  // Every queued answer was used: one question and one file in each attempt.
  EXPECT_EQ(Dialogs->Unanswered(), 0u);
}

// Cancel at the question while a run waits in its refresh: the run records to its end.
TEST_F(UnsavedRun, CancelDuringARunLetsTheRunGoOn) {
  Start();
  // At sample 20 a zero-delay timer posts the close, so it runs from the event loop in the middle
  // of the run rather than inside the sample callback.
  FakeBoard::OnSample = [this](std::int64_t i) {
    if (i == 20) QTimer::singleShot(0, Window.get(), [this] { Window->close(); });
  };
  Dialogs->Answer(TModalResult::Cancel);
  Record(1.0);
  EXPECT_EQ(Asked(), (std::vector<std::string>{kQuestion}));
  // The full run was taken despite the close, and the board stayed open.
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), AcqNbPoints);
  EXPECT_EQ(FakeBoard::Count("CloseBoard"), 0);
  EXPECT_TRUE(Window->isVisible());
  EXPECT_FALSE(Window->btnTpsReel->isChecked());
}

TEST_F(UnsavedRun, NothingIsAskedWhenNoRunIsUnsaved) {
  const std::string file = Path("run.qndr");
  const struct {
    const char* Case;
    std::function<void()> Before;
  } cases[] = {
      {"nothing recorded", [] {}},
      {"recorded, then saved",
       [&] {
         Record();
         Dialogs->AnswerFile(file);
         Window->btnEnregistrer->click();
       }},
      {"recorded, then a run opened",
       [&] {
         Record();
         Dialogs->Answer(TModalResult::Discard);
         Dialogs->AnswerFile(file);
         Window->btnOuvrir->click();
       }},
  };
  for (const auto& c : cases) {
    Window.reset();
    FakeBoard::Reset();
    Dialogs.reset(); // the new one replaces the Qt dialogs, not the old script
    Dialogs = std::make_unique<TScriptedDialogs>();
    Start();
    c.Before();
    // Counted after Before, since the open case asks its own question first; only messages from
    // close would raise the count.
    const std::size_t before = Dialogs->Messages().size();
    EXPECT_FALSE(Window->RunUnsaved()) << c.Case;
    EXPECT_TRUE(Window->close()) << c.Case;
    EXPECT_EQ(Dialogs->Messages().size(), before) << c.Case;
    EXPECT_EQ(Dialogs->Unanswered(), 0u) << c.Case;
  }
}

TEST_F(UnsavedRun, OpenOverAnUnsavedRunAsksBeforeItsDialog) {
  Start();
  Record(0.3);
  const TDataArray recorded = LineX1Data;
  Dialogs->Answer(TModalResult::Cancel);
  Window->btnOuvrir->click();
  EXPECT_EQ(Asked(), (std::vector<std::string>{kQuestion}));
  EXPECT_EQ(FileDialogs(), 0);
  EXPECT_EQ(LineX1Data, recorded);
  EXPECT_EQ(Window->ActionCount["ChangeXValues"], 0) << "Cancel ends the command before anything";

  // Save, then the open dialog: the run is in a file before another replaces it.
  Dialogs->Answer(TModalResult::Save);
  // Three answers in the order they are asked: Save at the question, the save file's name, then
  // the open dialog.
  Dialogs->AnswerFile(Path("first.qndr"));
  Dialogs->AnswerFile(""); // the open dialog cancelled
  Window->btnOuvrir->click();
  const auto& asked = Dialogs->Asked();
  // asked[0] is the question cancelled above; the next three are the question, the save dialog and
  // then the open dialog.
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[1].Text, kQuestion);
  EXPECT_EQ(asked[2].File.Kind, TFileDialogKind::Save);
  EXPECT_EQ(asked[3].File.Kind, TFileDialogKind::Open);
  EXPECT_TRUE(std::filesystem::exists(Path("first.qndr")));
  // The run is now in first.qndr, so it no longer counts as unsaved, though no other run was
  // opened.
  EXPECT_FALSE(Window->RunUnsaved());
}

} // namespace

namespace {

const std::string kNewRunQuestion = "Save the recorded run before a new run replaces it?";

// The acquisition button and F5 alike: each answer does what it says before anything starts.
TEST_F(UnsavedRun, ANewRunOverAnUnsavedOneAsksFirst) {
  const struct {
    const char* Case;
    TModalResult Answer;
    // ByKey triggers the TpsReel1 action instead of clicking the button.
    bool ByKey;
  } cases[] = {{"Cancel", TModalResult::Cancel, true},
               {"Discard", TModalResult::Discard, false},
               {"Save", TModalResult::Save, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    Window.reset();
    FakeBoard::Reset();
    Dialogs.reset();
    Dialogs = std::make_unique<TScriptedDialogs>();
    Start();
    Record(0.3);
    const TDataArray first = LineX1Data;
    const int samples = FakeBoard::Count("MakeAcquisition");
    const std::string saved = Path((std::string(c.Case) + ".qndr").c_str());
    Dialogs->Answer(c.Answer);
    if (c.Answer == TModalResult::Save) Dialogs->AnswerFile(saved);
    RequestedTotalTime = 0.5;
    if (c.ByKey)
      Window->TpsReel1->trigger();
    else
      Window->btnTpsReel->click();
    AwaitRun();
    EXPECT_EQ(Asked(), (std::vector<std::string>{kNewRunQuestion}));
    EXPECT_EQ(Dialogs->Unanswered(), 0u);
    // In every case the button ends unchecked and a run is left unsaved: the untouched first run
    // after Cancel, otherwise the new one.
    EXPECT_FALSE(Window->btnTpsReel->isChecked());
    EXPECT_TRUE(Window->RunUnsaved());
    if (c.Answer == TModalResult::Cancel) {
      EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), samples) << "nothing started";
      EXPECT_EQ(LineX1Data, first);
      continue;
    }
    // Discard and Save each let exactly one full run through.
    EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), samples + AcqNbPoints);
    EXPECT_EQ(LineX1Data.size(), static_cast<std::size_t>(AcqNbPoints));
    EXPECT_EQ(FileDialogs(), c.Answer == TModalResult::Save ? 1 : 0);
    if (c.Answer == TModalResult::Save) {
      // The file holds the first run, sized by its point count and not the new run's.
      EXPECT_EQ(std::filesystem::file_size(saved), 28 + 16 * first.size());
    }
  }
}

} // namespace
