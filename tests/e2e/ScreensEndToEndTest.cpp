#include "e2e/EndToEndFixture.h"

#include <algorithm>

namespace {

// Of the curve's pixels, the share whose neighbour in a pair of columns differs, for the
// pairing where that is least: a picture enlarged twice repeats each column in its pair.
double UnpairedShare(const QImage& shot, QRect area) {
  double least = 1;
  for (int phase = 0; phase < 2; ++phase) {
    int red = 0, unpaired = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left() + phase; x + 1 <= area.right(); x += 2) {
        const bool a = shot.pixel(x, y) == kCurveRed, b = shot.pixel(x + 1, y) == kCurveRed;
        red += a + b;
        unpaired += a != b;
      }
    if (red > 0) least = std::min(least, static_cast<double>(unpaired) / red);
  }
  return least;
}

class ScaledScreenEndToEnd : public EndToEnd {
protected:
  ScaledScreenEndToEnd() { ScreenSize = "1920x1080x24"; }

  // The window's place and size on the screen, as the X server has them (xdotool counts the
  // frame's offset twice for a window the manager framed).
  QRect WindowGeometry(const QString& window) {
    QRect r;
    for (const QString& line : RunTool("xwininfo", {"-id", window}, Env).split('\n')) {
      const QString field = line.trimmed();
      const int value = field.section(':', 1).trimmed().toInt();
      if (field.startsWith("Absolute upper-left X:")) r.moveLeft(value);
      if (field.startsWith("Absolute upper-left Y:")) r.moveTop(value);
      if (field.startsWith("Width:")) r.setWidth(value);
      if (field.startsWith("Height:")) r.setHeight(value);
    }
    return r;
  }
};

} // namespace

// On a 1920 x 1080 screen scaled by 2 the whole window is on the screen, and the curve
// recorded is drawn in the screen's own pixels.
TEST_F(ScaledScreenEndToEnd, WindowFitsAndTheCurveIsCrisp) {
  if (!Have("xwininfo")) GTEST_SKIP() << "xwininfo is not installed (scripts/setup.sh installs it)";
  Env.insert("QT_SCALE_FACTOR", "2");
  const QString window = StartProgram();
  ASSERT_FALSE(window.isEmpty());
  const QRect placed = WindowGeometry(window);
  EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(placed))
      << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
  const QPoint client = ClientOrigin(window);
  const std::optional<QPoint> button = FindAcquisitionButton(Screenshot("e2e_scaled_start.png"), client);
  ASSERT_TRUE(button.has_value());
  Click(button->x(), button->y() + 4);
  QThread::msleep(4000);
  const QImage shot = Screenshot("e2e_scaled_2x.png");
  ASSERT_EQ(shot.size(), QSize(1920, 1080));
  // below the toolbar and the boxes, which end 80 logical pixels under the menu bar
  const QRect chart =
      QRect(placed.left(), placed.top() + 2 * 110, placed.width(), placed.height() - 2 * 110) & QRect(0, 0, 1920, 1080);
  EXPECT_GT(CountRed(shot, chart.top()), 500);
  EXPECT_GT(UnpairedShare(shot, chart), 0.05);
}

// LANG=fr_FR.UTF-8: the window in French, kept for a person to check that nothing is cut.
TEST_F(EndToEnd, FrenchWindow) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) Env.remove(name);
  Env.insert("LANG", "fr_FR.UTF-8");
  const QString window = StartProgram();
  ASSERT_FALSE(window.isEmpty());
  Screenshot("e2e_french_window.png");
  // the File menu, "Fichier", opened from its mnemonic
  Xdotool({"key", "--window", window, "alt+f"});
  QThread::msleep(800);
  Screenshot("e2e_french_menu.png");
  Xdotool({"key", "Escape"});
}
