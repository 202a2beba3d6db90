// The real program as a desktop sees it: the question before an unsaved run is closed, a
// run named on the command line, and the installed menu entry with the run file's type.

#include "e2e/EndToEndFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <functional>

namespace {

class DesktopEndToEnd : public EndToEnd {
protected:
  void KeyTo(const QString& window, const QString& key) {
    Xdotool({"windowactivate", "--sync", window});
    Xdotool({"key", key});
  }
};

TEST_F(DesktopEndToEnd, ClosingAnUnsavedRunAsksAndCancelKeepsTheRunGoing) {
  const QString window = StartProgram();
  ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
  const QPoint client = ClientOrigin(window);
  const auto button = FindAcquisitionButton(Screenshot("e2e_unsaved_start.png"), client);
  ASSERT_TRUE(button.has_value()) << "no acquisition button in the toolbar";
  Click(button->x(), button->y());
  QThread::msleep(1000);

  // The window manager's close, as the title bar's close box sends it.
  KeyTo(window, "alt+F4");
  const QString question = WaitForWindow("^Confirm$");
  ASSERT_FALSE(question.isEmpty()) << "closing asked nothing about the unsaved run";
  QThread::msleep(500);
  const QImage asked = Screenshot("e2e_unsaved_question.png");
  ASSERT_FALSE(asked.isNull());

  KeyTo(question, "Escape"); // Cancel
  ASSERT_TRUE(WaitFor([&] { return VisibleWindow("^Confirm$").isEmpty(); }, 5000)) << "the question stayed";
  QThread::msleep(1500);
  EXPECT_EQ(Program.state(), QProcess::Running) << "Cancel closed the program";
  EXPECT_FALSE(VisibleWindow("Quindral$").isEmpty()) << "Cancel closed the window";
  const QImage after = Screenshot("e2e_unsaved_cancelled.png");
  EXPECT_GT(CountRed(after, client.y() + 90), CountRed(asked, client.y() + 90) + 60) << "the run did not go on";

  // Quit asks the same; Discard ends the program without a save dialog.
  KeyTo(window, "ctrl+q");
  const QString again = WaitForWindow("^Confirm$");
  ASSERT_FALSE(again.isEmpty()) << "Quit asked nothing";
  QThread::msleep(300);
  DiscardAtQuestion(again);
  EXPECT_TRUE(Program.waitForFinished(15000)) << "Discard did not end the program";
  EXPECT_TRUE(VisibleWindow("^Save As$").isEmpty());
}

// A run file given as the program's argument is on the chart once the window is up;
// nothing about it is unsaved, so Quit asks nothing.
TEST_F(DesktopEndToEnd, ARunNamedOnTheCommandLineIsShown) {
  QTemporaryDir folder;
  const QString run = folder.filePath("ramp.qndr");
  WriteRunFile(run, 500, 10.0, 0.15);
  const QString window = StartProgram({run});
  ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
  QThread::msleep(1000);
  const QImage shown = Screenshot("e2e_command_line_run.png");
  EXPECT_GT(CountRed(shown, ClientOrigin(window).y() + 90), 300) << "the run named on the command line is not shown";
  KeyTo(window, "ctrl+q");
  EXPECT_TRUE(Program.waitForFinished(15000)) << "Quit asked about a run just opened";
}

// Installed into a home of its own, the menu entry is valid and the run file's type opens
// with the program.
TEST_F(DesktopEndToEnd, TheInstalledEntryDeclaresTheRunFileType) {
  for (const char* tool : {"desktop-file-validate", "update-desktop-database", "update-mime-database", "xdg-mime"})
    if (!Have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
  QTemporaryDir home;
  const QString share = home.filePath(".local/share");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home.path());
  env.insert("XDG_DATA_HOME", share);
  env.insert("XDG_DATA_DIRS", share + ":/usr/share");
  env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
  env.remove("XDG_CURRENT_DESKTOP");
  QProcess install;
  install.setProcessEnvironment(env);
  install.start(QUINDRAL_CMAKE, {"--install", QUINDRAL_BUILD_DIR, "--prefix", home.filePath(".local")});
  ASSERT_TRUE(install.waitForFinished(60000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

  const QString entry = share + "/applications/quindral.desktop";
  QProcess validate;
  validate.start("desktop-file-validate", {entry});
  ASSERT_TRUE(validate.waitForFinished(20000));
  EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
  EXPECT_TRUE(QFile(share + "/mime/packages/quindral.xml").exists());

  RunTool("update-mime-database", {share + "/mime"}, env);
  RunTool("update-desktop-database", {share + "/applications"}, env);
  QFile globs(share + "/mime/globs2");
  ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
  EXPECT_TRUE(globs.readAll().contains("application/x-quindral-run:*.qndr"));
  EXPECT_EQ(RunTool("xdg-mime", {"query", "default", "application/x-quindral-run"}, env), "quindral.desktop");
}

} // namespace
