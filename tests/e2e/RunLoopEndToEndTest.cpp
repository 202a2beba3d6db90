// The run goes on from the event loop: a second click on the acquisition button, the
// pointer resting where it pressed the first, stops the run; the title and the status line
// say what the window holds.

#include "e2e/EndToEndFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

TEST_F(EndToEnd, ASecondClickWithThePointerRestingStopsTheRun) {
  QTemporaryDir folder;
  const QString run = folder.filePath("ramp.qndr");
  // The next run takes its 60 s: xdotool's synced move onto the place the pointer already
  // has waits for a motion that never comes, seconds long, and the run must outlast it.
  WriteRunFile(run, 6000, 20.0, 0.1);
  const QString window = StartProgram({run});
  ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
  ASSERT_TRUE(WaitFor(
      [&] {
        return Xdotool({"getwindowname", window}) == "ramp.qndr - Quindral";
      },
      5000))
      << Xdotool({"getwindowname", window}).toStdString();
  const QPoint client = ClientOrigin(window);
  const QImage opened = Screenshot("title_file_name.png");
  const auto button = FindAcquisitionButton(opened, client);
  ASSERT_TRUE(button.has_value()) << "no acquisition button in the toolbar";

  Click(button->x(), button->y());
  QThread::msleep(1500);
  const QImage recording = Screenshot("status_recording.png");
  EXPECT_EQ(Xdotool({"getwindowname", window}), "New run* - Quindral");

  // The pointer has not left the button: the move changes nothing, the click stops the run.
  QElapsedTimer moving;
  moving.start();
  Xdotool({"mousemove", "--sync", QString::number(button->x()), QString::number(button->y())});
  std::printf("the synced move onto the resting pointer took %lld ms\n", static_cast<long long>(moving.elapsed()));
  Xdotool({"click", "1"});
  QThread::msleep(800); // the stop comes at the next refresh, 0.2 s at most
  const QImage stopped = Screenshot("status_stopped.png");
  QThread::msleep(1500);
  const QImage later = Screenshot("title_unsaved_mark.png");
  const int top = client.y() + 90;
  EXPECT_GT(CountRed(stopped, top), 60) << "the run recorded nothing";
  EXPECT_EQ(CountRed(later, top), CountRed(stopped, top)) << "the second click did not stop the run";
  EXPECT_EQ(Xdotool({"getwindowname", window}), "New run* - Quindral");
  EXPECT_EQ(Program.state(), QProcess::Running);
  EXPECT_TRUE(QuitDiscarding(window)) << "Quit did not end the program";
}

} // namespace
