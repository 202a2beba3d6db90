// The window as a user meets it: the real program under a virtual X server, driven
// from the keyboard and the mouse, its screen kept at start, during and after a run.

#include "e2e/EndToEndFixture.h"

#include <QElapsedTimer>

namespace {

// Where the chart and its parts lie on the screen, from the window's client area.
struct TChartPlace {
  QRect Chart;     // the control
  QRect Work;      // its work area
  QRect TimeAxis;  // the lane under the work area: ticks and time texts
  QRect TotalTime; // the total-time box
};

class WindowEndToEnd : public EndToEnd {
protected:
  // Starts the program and returns its window as soon as it is on screen.
  QString StartNow() {
    Program.setProcessEnvironment(Env);
    Program.setProcessChannelMode(QProcess::ForwardedChannels);
    Program.start(QUINDRAL_EXE, {});
    if (!Program.waitForStarted(10000)) return {};
    QString window;
    for (int k = 0; k < 500 && window.isEmpty(); ++k) {
      window = RunTool("xdotool", {"search", "--onlyvisible", "--name", "Quindral$"}, Env).section('\n', 0, 0);
      if (window.isEmpty()) QThread::msleep(20);
    }
    return window;
  }

  // Maximised by the window manager, the window's outer size is the screen's 1280 x 1024;
  // the chart is 15 narrower and 147 lower, at (0, 80) of the area below the menu bar.
  // Its white work area, 40 pixels in and 25 down, tells where that area starts.
  std::optional<TChartPlace> Place(const QImage& shot, const QString& window) {
    const QPoint client = ClientOrigin(window);
    const int x = client.x() + 400;
    // The first of 300 white rows in a column; the group boxes' frames have white lines too.
    const auto whiteFrom = [&](int y) {
      for (int k = 0; k < 300; ++k)
        if (shot.pixel(x, y + k) != 0xFFFFFFFF) return false;
      return true;
    };
    int top = client.y();
    while (top < shot.height() - 300 && !whiteFrom(top)) ++top;
    if (top >= shot.height() - 300) return std::nullopt;
    int left = x;
    while (left > client.x() && shot.pixel(left - 1, top) == 0xFFFFFFFF) --left;
    TChartPlace p;
    p.Work = QRect(left, top, 1280 - 15 - 55, 1024 - 147 - 75);
    p.Chart = QRect(p.Work.topLeft() - QPoint(40, 25), QSize(1280 - 15, 1024 - 147));
    p.TimeAxis = QRect(p.Work.left() - 20, p.Work.bottom() + 1, p.Work.width() + 35, 50);
    p.TotalTime = QRect(p.Chart.topLeft() + QPoint(527 + 104, 39 + 11 - 80), QSize(53, 21));
    return p;
  }

  // The rightmost column of the work area that holds the curve's red, the legend's red
  // sample in the top right corner left out.
  static int RightmostRed(const QImage& shot, const QRect& work) {
    const QRect legend(work.right() - 120, work.top(), 121, 60);
    for (int x = work.right(); x >= work.left(); --x)
      for (int y = work.top(); y <= work.bottom(); ++y)
        if (shot.pixel(x, y) == kCurveRed && !legend.contains(x, y)) return x;
    return -1;
  }

  // Waits until two screenshots a second apart show the same curve: the run is over.
  QImage WhenSettled(const QString& name, const QRect& work, int seconds) {
    QImage last = Screenshot(name);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
      QThread::msleep(1000);
      QImage now = Screenshot(name);
      if (!last.isNull() && now.copy(work) == last.copy(work)) return now;
      last = now;
    }
    return last;
  }
};

TEST_F(WindowEndToEnd, TypedTimeRunsForItsLengthAndEveryRunIsTheSame) {
  if (!Have("openbox"))
    GTEST_SKIP() << "the window is maximised by a window manager (scripts/setup.sh installs openbox)";
  const QString window = StartNow();
  ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
  QImage start = Screenshot("window_start.png");
  ASSERT_FALSE(start.isNull());
  auto found = Place(start, window);
  // The window is on screen before the start-up has set its chart up.
  for (int k = 0; k < 50 && !found; ++k) {
    QThread::msleep(200);
    start = Screenshot("window_start.png");
    found = Place(start, window);
  }
  ASSERT_TRUE(found.has_value()) << "no white work area in the window";
  const TChartPlace place = *found;

  // The first picture is there as soon as the window is: a white work area, not black.
  int white = 0;
  for (int y = place.Work.top(); y <= place.Work.bottom(); y += 7)
    for (int x = place.Work.left(); x <= place.Work.right(); x += 7) white += start.pixel(x, y) == 0xFFFFFFFF;
  const int samples = (place.Work.width() / 7 + 1) * (place.Work.height() / 7 + 1);
  EXPECT_GT(white, samples * 9 / 10) << "the chart was not drawn when the window appeared";

  // The focus is in the total-time box: typed keys go there without a click.
  Xdotool({"type", "--delay", "50", "2,5"});
  QThread::msleep(300);
  const QImage typed = Screenshot("window_typed.png");
  Xdotool({"key", "Return"});
  QThread::msleep(300);
  const QImage entered = Screenshot("window_entered.png");
  ASSERT_FALSE(typed.isNull());
  ASSERT_FALSE(entered.isNull());
  EXPECT_NE(typed.copy(place.TotalTime), start.copy(place.TotalTime)) << "the typed time did not reach the box";
  // Enter rewrites "2,5" with the program's separator, ".": the box changes again.
  EXPECT_NE(entered.copy(place.TotalTime), typed.copy(place.TotalTime)) << "the box does not show the time in effect";

  const auto button = FindAcquisitionButton(start, ClientOrigin(window));
  ASSERT_TRUE(button.has_value()) << "no acquisition button in the toolbar";
  Click(button->x(), button->y());
  QThread::msleep(1000);
  const QImage during = Screenshot("window_during.png");
  ASSERT_FALSE(during.isNull());
  const int grown = RightmostRed(during, place.Work) - place.Work.left();
  // About a second of a 2.5 s run: between a fifth and four fifths of the work area.
  EXPECT_GT(grown, place.Work.width() / 5) << "the run is longer than the 2.5 s typed";
  EXPECT_LT(grown, place.Work.width() * 4 / 5) << "the run is shorter than the 2.5 s typed";

  const QImage after = WhenSettled("window_after.png", place.Work, 10);
  EXPECT_GT(RightmostRed(after, place.Work), place.Work.right() - 3) << "the run did not fill the time axis";

  // A second run records as many samples as the first: its time axis is the same.
  Click(button->x(), button->y());
  QThread::msleep(500);
  const QImage second = WhenSettled("window_second_run.png", place.Work, 10);
  EXPECT_EQ(second.copy(place.TimeAxis), after.copy(place.TimeAxis)) << "the second run's length differs";
  EXPECT_EQ(Program.state(), QProcess::Running);

  EXPECT_TRUE(QuitDiscarding()) << "Quit did not end the program";
}

} // namespace
