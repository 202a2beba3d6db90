// The real program with our board library under a virtual X server: the acquisition
// button is pressed as a person would press it, and the screenshot must show the curve.

#include "e2e/EndToEndFixture.h"

namespace {

TEST_F(EndToEnd, AcquisitionButtonDrawsTheRedCurveLive) {
  const QString window = StartProgram();
  ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";

  const QImage before = Screenshot("e2e_before.png");
  ASSERT_FALSE(before.isNull());
  const auto button = FindAcquisitionButton(before, ClientOrigin(window));
  ASSERT_TRUE(button.has_value()) << "no acquisition button in the toolbar";

  Click(button->x(), button->y());
  QThread::msleep(1200);
  const QImage after = Screenshot("e2e_window.png");
  ASSERT_FALSE(after.isNull());

  // About a second of a 10 s run: the curve covers a tenth of the work area's width.
  const int grown = CountRed(after, 90) - CountRed(before, 90);
  EXPECT_GT(grown, 60) << "the red curve did not grow; see " << Pictures.toStdString() << "/e2e_window.png";
  EXPECT_EQ(Program.state(), QProcess::Running) << "the program ended during the run";

  EXPECT_TRUE(QuitDiscarding(window)) << "Quit did not end the program during a run";
}

} // namespace
