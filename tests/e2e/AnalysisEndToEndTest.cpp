// A discharge analysed with the real program: a run of the simulated board's decay, the
// markers on its first discharge, the exponential decay fitted through the Analysis menu,
// drawn with its box, then printed to a PDF file whose page carries the header, the readings
// and the fit.

#include "e2e/EndToEndFixture.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr QRgb kFitBlue = 0xFF0000C0; // the fitted curve and its box

// The top row of the red curve in column x inside the area, or -1.
int RedTop(const QImage& shot, const QRect& area, int x) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    if (shot.pixel(x, y) == kCurveRed) return y;
  return -1;
}

class AnalysisEndToEnd : public EndToEnd {};

TEST_F(AnalysisEndToEnd, ADischargeFittedBetweenTheMarkersIsDrawnAndPrinted) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  Env.insert("HOME", home.path()); // the print dialog offers print.pdf there
  Env.insert("QUINDRAL_SIM_WAVEFORM", "decay");
  Program.setWorkingDirectory(home.path());
  const QString window = StartProgram();
  ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
  const QImage start = Screenshot("e2e_decay_start.png").convertToFormat(QImage::Format_RGB32);
  const auto red = FindAcquisitionButton(start, ClientOrigin(window));
  ASSERT_TRUE(red.has_value()) << "no acquisition button in the toolbar";
  const QPoint acquisition = *red + QPoint(6, 0);
  const std::vector<QPoint> tools = ToolbarPictures(start, acquisition);
  ASSERT_EQ(tools.size(), 9u) << "the toolbar does not show its nine pictures";
  const auto found = FindWorkArea(start, acquisition.y() + 40);
  ASSERT_TRUE(found.has_value()) << "no work area on the screen";
  const QRect work = *found, inner = work.adjusted(2, 2, -2, -2);

  // a discharge every 5 s: six and a half seconds hold the first whole and the second's start
  Click(acquisition.x(), acquisition.y());
  QThread::msleep(6500);
  Click(acquisition.x(), acquisition.y());
  QImage previous;
  const QImage stopped = ShotWhen("e2e_decay_stopped.png", [&](const QImage& s) {
    const bool same = s.copy(inner) == previous.copy(inner);
    previous = s;
    return same && CountColour(s.copy(inner), kCurveRed) > 300;
  });
  ASSERT_FALSE(stopped.isNull()) << "the run drew no curve or did not stop";
  // the second discharge: the first column past the middle third where the curve is back at the top
  const int high = work.top() + work.height() / 5;
  int second = -1;
  for (int x = work.left() + work.width() / 2; x < inner.right() && second < 0; ++x)
    if (const int top = RedTop(stopped, inner, x); top >= 0 && top < high) second = x;
  ASSERT_GT(second, 0) << "no second discharge on the chart";

  // markers on (at a third and two thirds), then X1 to the run's start and X2 just before the second discharge
  Click(tools[4].x(), tools[4].y());
  QThread::msleep(500);
  const QImage markers = Screenshot("e2e_decay_markers.png").convertToFormat(QImage::Format_RGB32);
  Drag(QPoint(work.left() + 2, work.center().y()), QPoint(work.left() + 4, work.center().y()));
  QThread::msleep(500);
  Drag(QPoint(work.left() + work.width() * 2 / 3, work.center().y()), QPoint(second - 8, work.center().y()));
  const QImage placed =
      ShotWhen("e2e_decay_markers_placed.png", [&](const QImage& s) { return s.copy(inner) != markers.copy(inner); });
  ASSERT_FALSE(placed.isNull()) << "the markers did not move";

  // Alt+N opens the Analysis menu; Fit a model, its fifth entry: Exponential decay.
  Xdotool({"windowactivate", "--sync", window});
  Xdotool({"mousemove", "1200", "1000"});
  for (const char* key : {"alt+n", "f", "Down", "Down", "Down", "Down", "Return"}) {
    Xdotool({"key", key});
    QThread::msleep(300);
  }
  const QImage fitted = ShotWhen("e2e_decay_fit.png", [&](const QImage& s) {
    return CountColour(s.copy(inner), kFitBlue) > 400; // the curve and the box's frame
  });
  ASSERT_FALSE(fitted.isNull()) << "no fitted curve drawn";
  // the fit lies on the discharge, from X1 to X2 and not beyond; below the box (top right),
  // and with half the columns enough, as the tail runs along the zero line
  const int belowBox = work.top() + work.height() / 3;
  int blueColumns = 0, beyond = 0;
  for (int x = work.left() + 10; x < second - 12; ++x) {
    bool blue = false;
    for (int y = belowBox; y <= work.bottom() && !blue; ++y) blue = fitted.pixel(x, y) == kFitBlue;
    blueColumns += blue;
  }
  for (int x = second + 2; x < inner.right(); ++x)
    for (int y = belowBox; y <= work.bottom(); ++y) beyond += fitted.pixel(x, y) == kFitBlue;
  EXPECT_GT(blueColumns, (second - 22 - work.left()) / 2) << "the fitted curve does not follow the discharge";
  EXPECT_EQ(beyond, 0) << "the fitted curve goes past the second marker";

  // Print: the printer dialog, its PDF file accepted as offered
  Xdotool({"key", "--window", window, "ctrl+p"});
  const QString dialog = WaitForWindow("^Print$");
  ASSERT_FALSE(dialog.isEmpty()) << "no print dialog";
  Xdotool({"windowactivate", "--sync", dialog});
  Xdotool({"key", "Return"});
  const QString pdf = home.filePath("print.pdf");
  const auto complete = [&] {
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 16) return false;
    f.seek(std::max<qint64>(0, f.size() - 64));
    return f.readAll().contains("%%EOF");
  };
  ASSERT_TRUE(WaitFor(complete, 30000)) << "printing wrote no complete PDF file";
  if (!Have("pdftoppm") || !Have("pdftotext")) GTEST_SKIP() << "poppler-utils is not installed";
  const QString picture = Pictures + "/e2e_decay_fit_printed";
  RunTool("pdftoppm", {"-r", "150", "-png", "-singlefile", "-aa", "no", "-aaVector", "no", pdf, picture}, Env);
  const QImage printed = QImage(picture + ".png").convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(printed.isNull());
  EXPECT_GT(CountColour(printed, kCurveRed), 200) << "the printed page shows no red curve";

  const QString text = RunTool("pdftotext", {"-layout", pdf, "-"}, Env);
  EXPECT_TRUE(text.contains("Recording")) << text.toStdString();
  EXPECT_TRUE(text.contains(QDate::currentDate().toString("yyyy-MM-dd")));
  EXPECT_TRUE(text.contains("run not saved"));
  EXPECT_TRUE(text.contains("Board serial number: 1234"));
  EXPECT_TRUE(text.contains("X1=") && text.contains("X2=") && text.contains("X2-X1=")) << "no marker readings";
  EXPECT_TRUE(text.contains("Exponential decay (Gain x1)"));
  // the simulated discharge has τ = 0.6 s and falls to the zero level
  const QRegularExpressionMatch tau = QRegularExpression("τ = ([0-9.]+)").match(text);
  ASSERT_TRUE(tau.hasMatch()) << "no time constant on the page";
  EXPECT_NEAR(tau.captured(1).toDouble(), 0.6, 0.03);
  const QRegularExpressionMatch level = QRegularExpression("B = (-?[0-9.Ee+-]+)").match(text);
  ASSERT_TRUE(level.hasMatch()) << "no final level on the page";
  EXPECT_NEAR(level.captured(1).toDouble(), 0, 1);
  EXPECT_TRUE(text.contains("RMSE = "));

  ASSERT_TRUE(QuitDiscarding(window));
  EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit) << "the program crashed on the way out";
  EXPECT_EQ(Program.exitCode(), 0);
}

} // namespace
