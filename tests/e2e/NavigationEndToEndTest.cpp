// Finding one's way in a run with the real program: a wheel zoom at a point, a pan with the
// middle button, Back twice and Forward once, then the markers, their readings, the legend
// and the clipped x20 curve.

#include "e2e/EndToEndFixture.h"

#include <vector>

namespace {

constexpr QRgb kGreen = 0xFF00C800; // "Gain x20"

class NavigationEndToEnd : public EndToEnd {};

TEST_F(NavigationEndToEnd, WheelPanBackForwardThenMarkersReadingsAndLegend) {
  const QString window = StartProgram();
  ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
  const QImage start = Screenshot("e2e_nav_start.png").convertToFormat(QImage::Format_RGB32);
  const auto red = FindAcquisitionButton(start, ClientOrigin(window));
  ASSERT_TRUE(red.has_value());
  const QPoint acquisition = *red + QPoint(6, 0);
  const std::vector<QPoint> tools = ToolbarPictures(start, acquisition);
  ASSERT_EQ(tools.size(), 9u) << "the toolbar does not show its nine pictures";
  const auto found = FindWorkArea(start, acquisition.y() + 40);
  ASSERT_TRUE(found.has_value()) << "no work area on the screen";
  const QRect work = *found;
  const QRect inner = work.adjusted(2, 2, -2, -2);

  // record a moment, then stop
  Click(acquisition.x(), acquisition.y());
  QThread::msleep(2500);
  Click(acquisition.x(), acquisition.y());
  QImage previous;
  const QImage stopped = ShotWhen("e2e_nav_stopped.png", [&](const QImage& s) {
    const bool same = s.copy(inner) == previous.copy(inner);
    previous = s;
    return same && CountColour(s.copy(inner), kCurveRed) > 300;
  });
  ASSERT_FALSE(stopped.isNull()) << "the run drew no curve or did not stop";

  // two notches forward at a third of the width
  const QPoint at(work.left() + work.width() / 3, work.center().y());
  Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "4", "click", "4"});
  const QImage wheeled = ShotWhen("e2e_nav_wheel.png", [&](const QImage& s) {
    return s.copy(inner) != stopped.copy(inner) && CountColour(s.copy(inner), kCurveRed) > 100;
  });
  ASSERT_FALSE(wheeled.isNull()) << "the wheel did not zoom";
  QThread::msleep(500);
  const QImage wheeledStill = Screenshot("e2e_nav_wheel.png").convertToFormat(QImage::Format_RGB32);

  Drag(work.center(), work.center() - QPoint(200, 0), 2);
  const QImage panned = ShotWhen("e2e_nav_pan.png", [&](const QImage& s) {
    return s.copy(inner) != wheeledStill.copy(inner) && CountColour(s.copy(inner), kCurveRed) > 100;
  });
  ASSERT_FALSE(panned.isNull()) << "the middle button did not pan";
  QThread::msleep(500);

  // Back twice: before the pan, before the wheel; Forward once: the wheel's view again
  Xdotool({"key", "--window", window, "alt+Left"});
  QThread::msleep(300);
  Xdotool({"key", "--window", window, "alt+Left"});
  const QImage back =
      ShotWhen("e2e_nav_back_twice.png", [&](const QImage& s) { return s.copy(inner) == stopped.copy(inner); });
  EXPECT_FALSE(back.isNull()) << "Back twice did not return to the whole run";
  Xdotool({"key", "--window", window, "alt+Right"});
  const QImage forward =
      ShotWhen("e2e_nav_forward_once.png", [&](const QImage& s) { return s.copy(inner) == wheeledStill.copy(inner); });
  EXPECT_FALSE(forward.isNull()) << "Forward did not return to the wheel's view";

  // the markers at their first show, with the readings panel over the top-left corner
  Click(tools[4].x(), tools[4].y());
  Click(tools[5].x(), tools[5].y());
  const QRect panelCorner(work.topLeft() + QPoint(8, 8), QSize(60, 30));
  const QImage markers = ShotWhen("e2e_nav_markers_first_show.png", [&](const QImage& s) {
    return CountColour(s.copy(panelCorner), 0xFFFFFFFF) < panelCorner.width() * panelCorner.height() - 20;
  });
  ASSERT_FALSE(markers.isNull()) << "no readings panel";
  // the first time marker near a third of the width: a dotted black column there
  int dots = 0;
  for (int x = work.left() + work.width() / 3 - 4; x <= work.left() + work.width() / 3 + 4; ++x)
    for (int y = work.center().y(); y < work.bottom() - 10; ++y) dots += markers.pixel(x, y) == 0xFF000000;
  EXPECT_GT(dots, 20) << "X1 is not at a third of the width";

  // Gain x20 on: clipped at 100 %, it shows on the row under the work area's top
  Click(work.center().x(), work.center().y() + 60, 3);
  QThread::msleep(600);
  const QImage menu = Screenshot("e2e_nav_curve_menu.png").convertToFormat(QImage::Format_RGB32);
  std::optional<QPoint> entry;
  const QPoint menuAt(work.center().x(), work.center().y() + 60);
  for (int y = menuAt.y(); y < menuAt.y() + 80 && !entry; ++y)
    for (int x = menuAt.x(); x < menuAt.x() + 40 && !entry; ++x)
      if (const QColor c = menu.pixelColor(x, y); c.green() > 150 && c.red() < 90 && c.blue() < 90)
        entry = QPoint(x + 40, y);
  ASSERT_TRUE(entry.has_value()) << "no Gain x20 entry in the menu";
  Click(entry->x(), entry->y());
  const QImage x20 = ShotWhen("e2e_nav_legend_and_x20.png", [&](const QImage& s) {
    int row = 0;
    for (int x = work.left(); x <= work.right(); ++x) row += s.pixel(x, work.top() + 1) == kGreen;
    return row > 30;
  });
  EXPECT_FALSE(x20.isNull()) << "the clipped x20 curve is not on the row under the top";

  ASSERT_TRUE(QuitDiscarding(window));
  EXPECT_EQ(Program.exitCode(), 0);
}

} // namespace
