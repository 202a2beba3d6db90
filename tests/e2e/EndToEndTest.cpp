// The real program with our board library under a virtual X server: the acquisition
// button is pressed as a person would press it, and the screenshot must show the curve.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

constexpr QRgb kCurveRed = 0xFFC80000; // the colour of "Gain x1"

bool Have(const char* tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }

QString RunTool(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  p.waitForFinished(20000);
  return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

class EndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!Have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
    Server.setProgram("Xvfb");
    // -displayfd: the server picks a free display and writes its number on stdout.
    Server.setArguments({"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    Server.start();
    ASSERT_TRUE(Server.waitForStarted(10000));
    for (int k = 0; k < 100 && Display.isEmpty(); ++k) {
      Server.waitForReadyRead(100);
      Display = QString::fromLocal8Bit(Server.readAllStandardOutput()).trimmed();
    }
    ASSERT_FALSE(Display.isEmpty()) << "Xvfb gave no display";
    Env = QProcessEnvironment::systemEnvironment();
    Env.insert("DISPLAY", ":" + Display);
    Env.remove("QT_QPA_PLATFORM");
    Env.insert("QUINDRAL_SIM_WAVEFORM", "sine");
  }

  void TearDown() override {
    if (Program.state() != QProcess::NotRunning) {
      Program.terminate();
      if (!Program.waitForFinished(5000)) Program.kill();
    }
    if (Server.state() != QProcess::NotRunning) {
      Server.terminate();
      Server.waitForFinished(5000);
    }
  }

  QImage Screenshot(const QString& path) {
    RunTool("import", {"-display", ":" + Display, "-window", "root", path}, Env);
    return QImage(path);
  }

  QProcess Server, Program;
  QString Display;
  QProcessEnvironment Env;
};

int CountRed(const QImage& shot, int fromY) {
  int n = 0;
  for (int y = fromY; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) n += shot.pixel(x, y) == kCurveRed;
  return n;
}

// The acquisition button is the first toolbar button with red in its picture.
std::optional<QPoint> FindAcquisitionButton(const QImage& shot) {
  for (int x = 0; x < shot.width(); ++x)
    for (int y = 0; y < 90 && y < shot.height(); ++y) {
      const QColor c = shot.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 60 && c.blue() < 60) return QPoint(x + 2, y);
    }
  return std::nullopt;
}

TEST_F(EndToEnd, AcquisitionButtonDrawsTheRedCurveLive) {
  Program.setProcessEnvironment(Env);
  Program.setProcessChannelMode(QProcess::ForwardedChannels);
  Program.start(QUINDRAL_EXE, {});
  ASSERT_TRUE(Program.waitForStarted(10000));

  QString window;
  for (int k = 0; k < 100 && window.isEmpty(); ++k) {
    QThread::msleep(200);
    window = RunTool("xdotool", {"search", "--onlyvisible", "--name", "^Quindral$"}, Env).section('\n', 0, 0);
  }
  ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
  QThread::msleep(1500); // the start-up sequence waits 200 ms for the board and paints

  const QString pictures = QString(QUINDRAL_PICTURES_DIR);
  QDir().mkpath(pictures);
  const QImage before = Screenshot(pictures + "/e2e_before.png");
  ASSERT_FALSE(before.isNull());
  const auto button = FindAcquisitionButton(before);
  ASSERT_TRUE(button.has_value()) << "no acquisition button in the toolbar";

  RunTool("xdotool", {"mousemove", QString::number(button->x()), QString::number(button->y()), "click", "1"}, Env);
  QThread::msleep(1200);
  const QImage after = Screenshot(pictures + "/e2e_window.png");
  ASSERT_FALSE(after.isNull());

  // About a second of a 10 s run: the curve covers a tenth of the work area's width.
  const int grown = CountRed(after, 90) - CountRed(before, 90);
  EXPECT_GT(grown, 60) << "the red curve did not grow; see " << pictures.toStdString() << "/e2e_window.png";
  EXPECT_EQ(Program.state(), QProcess::Running) << "the program ended during the run";

  RunTool("xdotool", {"key", "--window", window, "ctrl+q"}, Env);
  EXPECT_TRUE(Program.waitForFinished(15000)) << "Quit did not end the program during a run";
}

} // namespace
