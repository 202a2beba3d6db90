/*
 * Checks how failures reach the user. ErrorReportText ends a message with a full stop, and the
 * guarded runners catch whatever a handler throws and show it as one error box. TScriptedDialogs
 * stands in for the real dialogs: it records each request and hands back queued answers. The guard
 * tests read the boxes recorded by the fixture's TScriptedDialogs, so that object must live for
 * the whole test. The last test shows that constructing one installs it as the program's dialogs,
 * and destroying it puts the previous ones back.
 */
#include "fakes/ScriptedDialogs.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "support/WidgetApp.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

namespace {

// Only a trailing full stop counts as one: a question mark still gets a full stop after it, and an
// empty message becomes a lone full stop.
TEST(ErrorReport, AppendsAFullStopOnlyWhenTheTextHasNone) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Read beyond end of file", "Read beyond end of file."},
      {"Old file format.", "Old file format."},
      {"'99999999999' is not a valid integer value", "'99999999999' is not a valid integer value."},
      {"Release v1.4 found", "Release v1.4 found."},
      {"Why?", "Why?."},
      {"", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorReportText(c.message), c.shown) << '"' << c.message << '"';
}

class GuardTest : public ::testing::Test {
protected:
  // The error box takes its caption from this title, as the caption check below expects.
  void SetUp() override { Application.SetTitle("QUINDRAL"); }
  TScriptedDialogs Scripted;
};

TEST_F(GuardTest, AnExceptionEndsTheHandlerAndReachesTheReport) {
  bool after = false;
  EXPECT_FALSE(RunGuarded([&] {
    throw EInOutError(100, "Read beyond end of file");
    // This line is never reached, so the flag staying false proves that the throw ended the
    // handler.
    after = true;
  }));
  EXPECT_FALSE(after);
  ASSERT_EQ(Scripted.Asked().size(), 1u);
  const auto& box = Scripted.Asked()[0];
  EXPECT_EQ(box.Kind, TScriptedDialogs::TAskKind::Message);
  EXPECT_EQ(box.Type, TMsgDlgType::Error);
  EXPECT_EQ(box.Caption, "QUINDRAL");
  EXPECT_EQ(box.Text, "Read beyond end of file.");
  EXPECT_EQ(box.Buttons, TMsgDlgButtons{TMsgDlgBtn::OK});

  // The program goes on: the next command runs as usual and shows nothing.
  int runs = 0;
  EXPECT_TRUE(Guarded([&] { ++runs; }));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Scripted.Asked().size(), 1u);
}

TEST_F(GuardTest, ExceptionsOfAnyTypeAreReported) {
  EXPECT_FALSE(Guarded([] { throw std::out_of_range("vector"); }));
  EXPECT_FALSE(Guarded([] { throw 42; }));
  ASSERT_EQ(Scripted.Messages().size(), 2u);
  EXPECT_EQ(Scripted.Messages()[0].Text, "vector.");
  EXPECT_EQ(Scripted.Messages()[1].Text, "Unknown error.");
}

TEST_F(GuardTest, NothingCrossesQtsEventLoop) {
  EnsureWidgetApp();
  QEventLoop loop;
  bool later = false;
  // The first timer's handler throws inside Guarded. The second timer only runs, and only quits
  // the loop, if nothing escaped into Qt's event loop.
  QTimer::singleShot(0, [] { Guarded([] { throw ERangeError("TChart2D error"); }); });
  QTimer::singleShot(0, [&] {
    later = true;
    loop.quit();
  });
  loop.exec();
  EXPECT_TRUE(later);
  ASSERT_EQ(Scripted.Messages().size(), 1u);
  EXPECT_EQ(Scripted.Messages()[0].Text, "TChart2D error.");
}

TEST(ScriptedDialogs, InstallsItselfAndAnswersInOrder) {
  IDialogs* before = &::Dialogs();
  {
    TScriptedDialogs scripted;
    EXPECT_EQ(&::Dialogs(), &scripted);
    scripted.Answer(TModalResult::Retry);
    scripted.Answer(TModalResult::Ignore);
    const TMsgDlgButtons ari{TMsgDlgBtn::Abort, TMsgDlgBtn::Retry, TMsgDlgBtn::Ignore};
    EXPECT_EQ(MessageDlg("QUINDRAL not found.\rCheck power supply and cables.", TMsgDlgType::Information, ari),
              TModalResult::Retry);
    EXPECT_EQ(MessageDlg("again", TMsgDlgType::Information, ari), TModalResult::Ignore);
    // Once the two queued answers are used up, a further box raises instead of waiting for a user.
    EXPECT_THROW(MessageDlg("unscripted", TMsgDlgType::Warning, ari), std::logic_error);
    EXPECT_EQ(scripted.Messages()[0].Caption, "Information");
    EXPECT_EQ(scripted.Messages()[0].Buttons, ari);

    TFileDialog save;
    save.Kind = TFileDialogKind::Save;
    save.FileName = "*.qndr";
    // An empty file answer stands for a cancelled dialog: Execute returns false and FileName keeps
    // its pattern.
    scripted.AnswerFile("");
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(save.FileName, "*.qndr");
    scripted.AnswerFile("/tmp/run.qndr");
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, "/tmp/run.qndr");
    EXPECT_EQ(scripted.Asked().back().File.Kind, TFileDialogKind::Save);
  }
  EXPECT_EQ(&::Dialogs(), before);
}

} // namespace
