// What lies over the chart, with the real program under a virtual X server: a new run asked
// about before it replaces an unsaved one, a click that closes a menu, the legend's names,
// and the marker readings moved by their title.

#include "e2e/EndToEndFixture.h"

#include <QThread>

#include <optional>
#include <utility>

namespace {

constexpr QRgb kCurveGreen = 0xFF00C800; // the colour of "Gain x20"

// The smallest rectangle inside the area holding every pixel of that colour outside the one
// left out; empty for none.
QRect Bounds(const QImage& shot, const QRect& area, QRgb colour, const QRect& leftOut = {}) {
  QRect r;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (shot.pixel(x, y) == colour && !leftOut.contains(x, y)) r |= QRect(x, y, 1, 1);
  return r;
}

// The top-left corner of the fit's box: the first row with a long run of its blue frame.
std::optional<QPoint> FitBoxTop(const QImage& shot, const QRect& area) {
  constexpr QRgb kFitBlue = 0xFF0000C0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    int run = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
      run = shot.pixel(x, y) == kFitBlue ? run + 1 : 0;
      if (run == 80) return QPoint(x - 79, y);
    }
  }
  return std::nullopt;
}

class OverlaysEndToEnd : public EndToEnd {
protected:
  // The program up, a short run recorded and stopped, and the places on its screen.
  void SetUpRun() {
    Window = StartProgram();
    ASSERT_FALSE(Window.isEmpty()) << "the main window did not appear";
    const QImage start = Screenshot("e2e_overlays_start.png").convertToFormat(QImage::Format_RGB32);
    const auto red = FindAcquisitionButton(start, ClientOrigin(Window));
    ASSERT_TRUE(red.has_value()) << "no acquisition button in the toolbar";
    Acquisition = *red + QPoint(6, 0);
    Tools = ToolbarPictures(start, Acquisition);
    ASSERT_EQ(Tools.size(), 9u) << "the toolbar does not show its nine pictures";
    const auto found = FindWorkArea(start, Acquisition.y() + 40);
    ASSERT_TRUE(found.has_value()) << "no work area on the screen";
    Work = *found;
    Inner = Work.adjusted(2, 2, -2, -2);
    Record(1500);
  }
  // A run stopped by the button after that long; the shot once the picture holds still.
  QImage Record(int ms) {
    Click(Acquisition.x(), Acquisition.y());
    QThread::msleep(static_cast<unsigned long>(ms));
    Click(Acquisition.x(), Acquisition.y());
    QImage previous;
    return ShotWhen("e2e_overlays_recorded.png", [&](const QImage& s) {
      const bool same = s.copy(Inner) == previous.copy(Inner);
      previous = s;
      return same && CountColour(s.copy(Inner), kCurveRed) > 300;
    });
  }
  // The shot once the chart holds still; the rest of the screen may not (the box's caret blinks).
  QImage Still(const QString& name) {
    QImage previous;
    // the chart and the marker readouts above it, left of the total-time box
    const QRect chart = Work.adjusted(-40, -5, 20, 40), markers(Work.left() - 40, Work.top() - 60, 520, 50);
    return ShotWhen(name, [&](const QImage& s) {
      const bool same =
          !previous.isNull() && s.copy(chart) == previous.copy(chart) && s.copy(markers) == previous.copy(markers);
      previous = s;
      return same;
    });
  }

  QString Window;
  QPoint Acquisition;
  std::vector<QPoint> Tools;
  QRect Work, Inner;
};

// F5 over an unsaved run asks first; Cancel leaves the run and starts nothing, Discard starts.
TEST_F(OverlaysEndToEnd, ANewRunAsksBeforeItReplacesTheUnsavedOne) {
  SetUpRun();
  const QImage before = Still("e2e_new_run_before.png");
  Xdotool({"key", "--window", Window, "F5"});
  const QString question = WaitForWindow("^Confirm$");
  ASSERT_FALSE(question.isEmpty()) << "F5 asked nothing about the unsaved run";
  QThread::msleep(400);
  Screenshot("e2e_new_run_question.png");
  Xdotool({"windowactivate", "--sync", question});
  Xdotool({"key", "Escape"}); // Cancel
  ASSERT_TRUE(WaitFor([&] { return VisibleWindow("^Confirm$").isEmpty(); }, 5000));
  QThread::msleep(1200);
  const QImage kept = Still("e2e_new_run_cancelled.png");
  EXPECT_EQ(kept.copy(Inner), before.copy(Inner)) << "Cancel started a run or changed the recorded one";

  Xdotool({"key", "--window", Window, "F5"});
  const QString again = WaitForWindow("^Confirm$");
  ASSERT_FALSE(again.isEmpty());
  QThread::msleep(300);
  DiscardAtQuestion(again);
  const QImage started =
      ShotWhen("e2e_new_run_discarded.png", [&](const QImage& s) { return s.copy(Inner) != before.copy(Inner); });
  EXPECT_FALSE(started.isNull()) << "Discard started no run";
  ASSERT_TRUE(QuitDiscarding(Window));
}

// The click that closes the curve menu leaves the markers; a click on a curve's name shows
// the curve; the readings panel follows its title and stays inside the work area.
TEST_F(OverlaysEndToEnd, MenuClicksTheLegendAndTheMovedPanel) {
  SetUpRun();
  Click(Tools[4].x(), Tools[4].y()); // the vertical markers
  QThread::msleep(600);
  const QImage markers = Still("e2e_overlays_markers.png");
  ASSERT_FALSE(markers.isNull());
  const QPoint chart = Work.topLeft() - QPoint(40, 25);
  const QRect readouts(chart + QPoint(4, -23), QSize(182, 18)); // X1 and X2

  const QPoint menuAt = Work.center();
  Click(menuAt.x(), menuAt.y(), 3);
  const QImage menu = ShotWhen("e2e_overlays_menu.png", [&](const QImage& s) {
    return s.copy(QRect(menuAt, QSize(120, 50))) != markers.copy(QRect(menuAt, QSize(120, 50)));
  });
  ASSERT_FALSE(menu.isNull()) << "the right button opened no menu";
  const QPoint away(Work.left() + Work.width() * 7 / 8, Work.center().y());
  Click(away.x(), away.y()); // closes the menu, and only that
  const QImage closed = ShotWhen("e2e_overlays_menu_closed.png", [&](const QImage& s) {
    return s.copy(QRect(menuAt, QSize(120, 50))) != menu.copy(QRect(menuAt, QSize(120, 50)));
  });
  ASSERT_FALSE(closed.isNull()) << "the menu stayed open";
  QThread::msleep(500);
  EXPECT_EQ(Screenshot("e2e_overlays_menu_closed.png").convertToFormat(QImage::Format_RGB32).copy(readouts),
            markers.copy(readouts))
      << "the click that closed the menu moved a marker";

  // the legend's second name, its swatch an outline in green while the curve is hidden
  const QRect corner(Work.right() - 160, Work.top(), 160, 60);
  const QRect swatch = Bounds(markers, corner, kCurveGreen);
  ASSERT_FALSE(swatch.isEmpty()) << "no Gain x20 in the legend";
  EXPECT_LT(CountColour(markers.copy(Work), kCurveGreen), 100) << "Gain x20 shown before the click";
  Click(swatch.right() + 25, swatch.center().y());
  const QImage shown = ShotWhen("e2e_overlays_legend_click.png",
                                [&](const QImage& s) { return CountColour(s.copy(Work), kCurveGreen) > 400; });
  EXPECT_FALSE(shown.isNull()) << "the legend's click did not show Gain x20";

  // the panel: the window's grey inside the white work area
  const QImage base = Still("e2e_overlays_panel.png");
  const QRgb grey = base.pixel(Work.left() - 20, Work.bottom() + 40);
  const QRect legend = Bounds(base, corner, 0xFF808080); // its text has the grey too
  const QRect panel = Bounds(base, Inner, grey, legend);
  ASSERT_GT(panel.width(), 100) << "no readings panel on the work area";
  const QPoint title = panel.topLeft() + QPoint(panel.width() / 3, 4);
  const QPoint to = Work.center() - QPoint(panel.width() / 2, panel.height() / 2) + QPoint(panel.width() / 3, 4);
  Drag(title, to);
  const QImage moved = Still("e2e_overlays_panel_moved.png");
  const QRect there = Bounds(moved, Inner, grey, legend);
  EXPECT_NEAR(there.left() - panel.left(), to.x() - title.x(), 2) << "the panel did not follow its title";
  EXPECT_NEAR(there.top() - panel.top(), to.y() - title.y(), 2);
  Drag(to, to + QPoint(3000, 3000));
  const QImage kept = Still("e2e_overlays_panel_kept_inside.png");
  const QRect inside = Bounds(kept, Work, grey, legend);
  EXPECT_TRUE(Work.contains(inside)) << "the panel left the work area";
  EXPECT_NEAR(inside.right(), Work.right(), 3);
  EXPECT_NEAR(inside.bottom(), Work.bottom(), 3);

  // a fit between the markers (Analysis > Fit a model, its first model): its box by its title
  Xdotool({"windowactivate", "--sync", Window});
  Xdotool({"mousemove", "1200", "1000"});
  for (const char* key : {"alt+n", "f", "Return"}) {
    Xdotool({"key", key});
    QThread::msleep(300);
  }
  const auto boxOf = [&](const QImage& shot) { return FitBoxTop(shot, Inner); };
  const QImage fitted = ShotWhen("e2e_overlays_fit.png", [&](const QImage& s) { return boxOf(s).has_value(); });
  ASSERT_FALSE(fitted.isNull()) << "no fit box drawn";
  const QPoint box = *boxOf(fitted);
  const QPoint grip = box + QPoint(12, 6), drop = Work.center() - QPoint(60, 40);
  Drag(grip, drop);
  std::optional<QPoint> last; // the box where the last shot had it: the drag is over once it holds
  const QImage fitMoved = ShotWhen("e2e_overlays_fit_moved.png", [&](const QImage& s) {
    const auto at = boxOf(s);
    const bool still = at && *at != box && last == at;
    last = at;
    return still;
  });
  ASSERT_FALSE(fitMoved.isNull()) << "the fit box did not follow its title";
  const QPoint boxThere = *boxOf(fitMoved);
  EXPECT_NEAR(boxThere.x() - box.x(), drop.x() - grip.x(), 2);
  EXPECT_NEAR(boxThere.y() - box.y(), drop.y() - grip.y(), 2);
  EXPECT_EQ(Screenshot("e2e_overlays_fit_moved.png").convertToFormat(QImage::Format_RGB32).copy(readouts),
            markers.copy(readouts))
      << "the box's drag moved a marker";
  ASSERT_TRUE(QuitDiscarding(Window));
}

} // namespace
