// The view commands with the real program under a virtual X server: markers dragged, a
// zoom rectangle and back, the curve menu and a print to a PDF file, as a person does them.

#include "e2e/EndToEndFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace {

constexpr QRgb kCurveGreen = 0xFF00C800; // the colour of "Gain x20"

// Centre of the acquisition button's red wave.
std::optional<QPoint> AcquisitionButtonCentre(const QImage& shot, QPoint client) {
  const auto red = FindAcquisitionButton(shot, client);
  if (!red) return std::nullopt;
  int right = red->x();
  while (right + 1 < shot.width() && right < red->x() + 30) {
    bool any = false;
    for (int y = red->y() - 12; y < red->y() + 12; ++y) {
      const QColor c = shot.pixelColor(right + 1, y);
      any = any || (c.red() > 150 && c.green() < 60 && c.blue() < 60);
    }
    if (!any) break;
    ++right;
  }
  return QPoint((red->x() - 2 + right) / 2, red->y());
}

// First and last column holding the colour inside the area; (-1, -1) when none does.
std::pair<int, int> ColumnSpan(const QImage& shot, const QRect& area, QRgb colour) {
  std::pair<int, int> span{-1, -1};
  for (int x = area.left(); x <= area.right(); ++x)
    for (int y = area.top(); y <= area.bottom(); ++y)
      if (shot.pixel(x, y) == colour) {
        if (span.first < 0) span.first = x;
        span.second = x;
        break;
      }
  return span;
}

// The top row of the curve in column x, or -1.
int RedRow(const QImage& shot, int x) {
  for (int y = 0; y < shot.height(); ++y)
    if (shot.pixel(x, y) == kCurveRed) return y;
  return -1;
}

class ViewEndToEnd : public EndToEnd {
protected:
};

TEST_F(ViewEndToEnd, MarkersZoomCurveMenuAndPrintToPdf) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  // the print dialog offers a PDF file in the program's folder of work
  Env.insert("HOME", home.path());
  Program.setWorkingDirectory(home.path());
  const QString window = StartProgram();
  ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
  const QImage start = Screenshot("e2e_view_start.png").convertToFormat(QImage::Format_RGB32);
  const auto acquisition = AcquisitionButtonCentre(start, ClientOrigin(window));
  ASSERT_TRUE(acquisition.has_value()) << "no acquisition button in the toolbar";
  // open, save, print, acquisition, vertical and horizontal markers, grid, zoom, display all
  const std::vector<QPoint> tools = ToolbarPictures(start, *acquisition);
  ASSERT_EQ(tools.size(), 9u) << "the toolbar does not show its nine pictures";
  ASSERT_LE(std::abs(tools[3].x() - acquisition->x()), 3);
  const QPoint markersV = tools[4], zoom = tools[7], displayAll = tools[8];
  const auto found = FindWorkArea(start, acquisition->y() + 40);
  ASSERT_TRUE(found.has_value()) << "no work area on the screen";
  const QRect work = *found;

  // a short run, stopped by the button
  Click(acquisition->x(), acquisition->y());
  const QImage running = ShotWhen("e2e_view_run.png", [&](const QImage& s) {
    return ColumnSpan(s, work, kCurveRed).second > work.left() + work.width() / 8;
  });
  ASSERT_FALSE(running.isNull()) << "the run drew no curve";
  Click(acquisition->x(), acquisition->y());
  // stopped: the X axis then spans the time recorded, so the curve fills the width, and
  // the picture no longer changes
  QImage previous;
  const QImage stopped = ShotWhen("e2e_view_stopped.png", [&](const QImage& s) {
    const bool same = s.copy(work) == previous.copy(work);
    previous = s;
    return same && ColumnSpan(s, work, kCurveRed).second > work.right() - work.width() / 10;
  });
  ASSERT_FALSE(stopped.isNull()) << "the run did not stop";
  const auto curve = ColumnSpan(stopped, work, kCurveRed);
  ASSERT_GT(curve.second, curve.first);

  // the readouts sit above the chart: X1 at 4 ... 90, X2 at 100 ... 186 in the window
  const QPoint chart = work.topLeft() - QPoint(40, 25);
  const QRect x1Readout(chart + QPoint(4, -23), QSize(86, 18)), x2Readout(chart + QPoint(100, -23), QSize(86, 18));
  Click(markersV.x(), markersV.y());
  const QImage markers =
      ShotWhen("e2e_view_markers.png", [&](const QImage& s) { return s.copy(x1Readout) != stopped.copy(x1Readout); });
  ASSERT_FALSE(markers.isNull()) << "the marker button showed no readings";
  // a press at the work area's left edge takes the first marker, the nearer one, along to a
  // quarter of the width (it starts at a third)
  Drag(work.topLeft() + QPoint(2, work.height() / 2), work.topLeft() + QPoint(work.width() / 4, work.height() / 2));
  const QImage dragged = ShotWhen("e2e_view_marker_dragged.png",
                                  [&](const QImage& s) { return s.copy(x1Readout) != markers.copy(x1Readout); });
  EXPECT_FALSE(dragged.isNull()) << "dragging the first marker left X1 as it was";
  if (!dragged.isNull()) {
    EXPECT_EQ(dragged.copy(x2Readout), markers.copy(x2Readout)) << "the second marker moved too";
  }
  Click(markersV.x(), markersV.y()); // markers off, so the picture shows the curve alone
  ASSERT_FALSE(ShotWhen("e2e_view_markers_off.png", [&](const QImage& s) { return s.copy(work) == stopped.copy(work); })
                   .isNull())
      << "the markers stayed on the chart";

  // a rectangle across the whole height from a quarter to a half of the width: those
  // columns of the curve spread over the whole work area, the rows staying
  Click(zoom.x(), zoom.y());
  const int from = work.left() + work.width() / 4, to = work.left() + work.width() / 2;
  Drag(QPoint(from, work.top() - 5), QPoint(to, work.bottom() + 5));
  const auto near = [](int a, int b) { return a >= 0 && std::abs(a - b) <= 3; };
  const QImage zoomed = ShotWhen("e2e_view_zoomed.png", [&](const QImage& s) {
    return near(RedRow(s, work.left() + 1), RedRow(stopped, from)) &&
           near(RedRow(s, work.right() - 1), RedRow(stopped, to - 1));
  });
  ASSERT_FALSE(zoomed.isNull()) << "the zoom rectangle did not narrow the X axis to its columns";
  EXPECT_NEAR(RedRow(zoomed, work.left() + work.width() / 2), RedRow(stopped, (from + to) / 2), 3);

  Click(displayAll.x(), displayAll.y());
  const QImage all =
      ShotWhen("e2e_view_display_all.png", [&](const QImage& s) { return s.copy(work) == stopped.copy(work); });
  EXPECT_FALSE(all.isNull()) << "Display all did not bring the whole run back";

  // the curve menu, opened by the right button where the pointer is: Gain x20
  const QPoint menuAt = work.center();
  Click(menuAt.x(), menuAt.y(), 3);
  const QImage menu = ShotWhen("e2e_view_curve_menu.png", [&](const QImage& s) {
    return s.copy(QRect(menuAt, QSize(120, 50))) != stopped.copy(QRect(menuAt, QSize(120, 50)));
  });
  ASSERT_FALSE(menu.isNull()) << "the right button opened no menu";
  // the entry with the green swatch
  std::optional<QPoint> entry;
  for (int y = menuAt.y(); y < menuAt.y() + 80 && !entry; ++y)
    for (int x = menuAt.x(); x < menuAt.x() + 40 && !entry; ++x)
      if (const QColor c = menu.pixelColor(x, y); c.green() > 150 && c.red() < 90 && c.blue() < 90)
        entry = QPoint(x + 40, y);
  ASSERT_TRUE(entry.has_value()) << "no Gain x20 entry in the menu";
  Click(entry->x(), entry->y());
  const QImage both =
      ShotWhen("e2e_view_gain_x20.png", [&](const QImage& s) { return CountColour(s.copy(work), kCurveGreen) > 100; });
  EXPECT_FALSE(both.isNull()) << "Gain x20 did not show channel 2";

  // Print: the printer dialog, its PDF file accepted as offered
  Xdotool({"key", "--window", window, "ctrl+p"});
  const QString dialog = WaitForWindow("^Print$");
  ASSERT_FALSE(dialog.isEmpty()) << "no print dialog";
  Xdotool({"windowactivate", "--sync", dialog});
  Screenshot("e2e_view_print_dialog.png");
  Xdotool({"key", "Return"});
  const QString pdf = home.filePath("print.pdf");
  QElapsedTimer clock;
  clock.start();
  // the job is over once the file has its closing trailer
  const auto complete = [&] {
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 16) return false;
    f.seek(std::max<qint64>(0, f.size() - 64));
    return f.readAll().contains("%%EOF");
  };
  while (clock.elapsed() < 30000 && !complete()) QThread::msleep(200);
  ASSERT_TRUE(complete()) << "printing wrote no complete PDF file";
  if (!Have("pdftoppm")) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  const QString picture = Pictures + "/e2e_view_printed";
  RunTool("pdftoppm", {"-r", "150", "-png", "-singlefile", "-aa", "no", "-aaVector", "no", pdf, picture}, Env);
  const QImage printed = QImage(picture + ".png").convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(printed.isNull());
  EXPECT_GT(printed.width(), printed.height()) << "not landscape";
  EXPECT_GT(CountColour(printed, kCurveRed), 200) << "the printed page shows no red curve";
  EXPECT_GT(CountColour(printed, kCurveGreen), 200) << "the printed page shows no green curve";

  ASSERT_TRUE(QuitDiscarding(window));
  EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit) << "the program crashed on the way out";
  EXPECT_EQ(Program.exitCode(), 0);
}

} // namespace
