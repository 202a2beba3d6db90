#pragma once

// The real program with our board library under a virtual X server and a window
// manager, driven with xdotool as a person would drive it.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

inline bool Have(const char* tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }

// Polls until done() holds or ms have passed; false on the timeout.
inline bool WaitFor(const std::function<bool()>& done, int ms = 15000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QThread::msleep(100);
  }
  return true;
}

inline QString RunTool(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  p.waitForFinished(20000);
  return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

inline constexpr QRgb kCurveRed = 0xFFC80000; // the colour of "Gain x1"

inline int CountRed(const QImage& shot, int fromY) {
  int n = 0;
  for (int y = fromY; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) n += shot.pixel(x, y) == kCurveRed;
  return n;
}

// The acquisition button is the first toolbar button with red in its picture; the
// search starts at the client area's top, below the window manager's title bar.
inline std::optional<QPoint> FindAcquisitionButton(const QImage& shot, QPoint client = {}) {
  for (int x = client.x(); x < shot.width(); ++x)
    for (int y = client.y(); y < client.y() + 90 && y < shot.height(); ++y) {
      const QColor c = shot.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 60 && c.blue() < 60) return QPoint(x + 2, y);
    }
  return std::nullopt;
}

// Centres of the toolbar's pictures along the row through the acquisition button, left to
// right: columns that differ from the toolbar's background (taken in the gap before that
// button), gaps of a few pixels inside one picture bridged.
inline std::vector<QPoint> ToolbarPictures(const QImage& shot, QPoint acquisition) {
  const int y = acquisition.y();
  const QColor background = shot.pixelColor(acquisition.x() - 18, y);
  const auto ink = [&](int x) {
    for (int dy = -9; dy <= 9; ++dy) {
      const QColor c = shot.pixelColor(x, y + dy);
      if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
              std::abs(c.blue() - background.blue()) >
          60)
        return true;
    }
    return false;
  };
  std::vector<QPoint> centres;
  int start = -1, last = -10;
  for (int x = std::max(acquisition.x() - 125, 0); x < acquisition.x() + 250 && x < shot.width(); ++x) {
    if (!ink(x)) continue;
    if (x - last > 4) {
      if (start >= 0) centres.emplace_back((start + last) / 2, y);
      start = x;
    }
    last = x;
  }
  if (start >= 0) centres.emplace_back((start + last) / 2, y);
  return centres;
}

// The chart's white work area: its top-left corner and size on the screen.
inline std::optional<QRect> FindWorkArea(const QImage& shot, int fromY) {
  for (int y = fromY; y < shot.height(); ++y) {
    int run = 0;
    for (int x = 0; x < shot.width(); ++x) {
      run = shot.pixel(x, y) == 0xFFFFFFFF ? run + 1 : 0;
      if (run == 500) {
        const int left = x - 499;
        int right = x;
        while (right + 1 < shot.width() && shot.pixel(right + 1, y) == 0xFFFFFFFF) ++right;
        int bottom = y;
        while (bottom + 1 < shot.height() && shot.pixel(left + 5, bottom + 1) == 0xFFFFFFFF) ++bottom;
        // a group box's etched frame has a white line too
        if (bottom - y >= 100) return QRect(QPoint(left, y), QPoint(right, bottom));
        break;
      }
    }
  }
  return std::nullopt;
}

inline int CountColour(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
  return n;
}

// A run file of n points as the program writes them: gain x1 a ramp from first by slope a
// sample, gain x20 at 50 %.
inline void WriteRunFile(const QString& path, qint32 n, double first, double slope) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const qint32 version = 3, serial = 7;
  const double step = 0.01, total = (n - 1) * step;
  file.write(reinterpret_cast<const char*>(&version), 4);
  file.write(reinterpret_cast<const char*>(&n), 4);
  file.write(reinterpret_cast<const char*>(&step), 8);
  file.write(reinterpret_cast<const char*>(&total), 8);
  file.write(reinterpret_cast<const char*>(&serial), 4);
  for (int channel = 0; channel < 2; ++channel)
    for (int i = 0; i < n; ++i) {
      const double v = channel == 0 ? first + slope * i : 50.0;
      file.write(reinterpret_cast<const char*>(&v), 8);
    }
}

class EndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!Have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
    Server.setProgram("Xvfb");
    // -displayfd: the server picks a free display and writes its number on stdout.
    Server.setArguments({"-displayfd", "1", "-screen", "0", ScreenSize, "-nolisten", "tcp"});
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
    const QString lsan = Env.value("LSAN_OPTIONS");
    Env.insert("LSAN_OPTIONS", (lsan.isEmpty() ? "" : lsan + ":") + "suppressions=" QUINDRAL_LSAN_SUPPRESSIONS);
    // The run journal of each test in a folder of its own: a program ended by the test
    // leaves a journal that would otherwise be offered to the next one.
    Env.insert("XDG_DATA_HOME", DataHome.path());
    // Its settings (recent runs, dialog folders) likewise, and never the user's own.
    Env.insert("XDG_CONFIG_HOME", ConfigHome.path());
    if (Have("openbox")) {
      WindowManager.setProcessEnvironment(Env);
      WindowManager.start("openbox", {});
      WindowManager.waitForStarted(5000);
      QThread::msleep(300);
    }
    Pictures = QString(QUINDRAL_PICTURES_DIR);
    QDir().mkpath(Pictures);
  }

  void TearDown() override {
    for (QProcess* p : {&Program, &WindowManager, &Server})
      if (p->state() != QProcess::NotRunning) {
        p->terminate();
        if (!p->waitForFinished(5000)) p->kill();
      }
  }

  // Starts the program and waits for its main window; "" when it never appeared.
  QString StartProgram(const QStringList& args = {}) {
    Program.setProcessEnvironment(Env);
    Program.setProcessChannelMode(QProcess::ForwardedChannels);
    Program.start(QUINDRAL_EXE, args);
    if (!Program.waitForStarted(10000)) return {};
    QString window;
    for (int k = 0; k < 100 && window.isEmpty(); ++k) {
      QThread::msleep(200);
      window = RunTool("xdotool", {"search", "--onlyvisible", "--name", "Quindral$"}, Env).section('\n', 0, 0);
    }
    if (!window.isEmpty()) QThread::msleep(1500); // the start-up sequence waits for the board and paints
    return window;
  }

  // Top-left of the window's client area on the screen.
  QPoint ClientOrigin(const QString& window) {
    QPoint origin;
    for (const QString& line : Xdotool({"getwindowgeometry", "--shell", window}).split('\n')) {
      if (line.startsWith("X=")) origin.setX(line.mid(2).toInt());
      if (line.startsWith("Y=")) origin.setY(line.mid(2).toInt());
    }
    return origin;
  }

  QString Xdotool(const QStringList& args) { return RunTool("xdotool", args, Env); }

  // The first visible window of that title, or "".
  QString VisibleWindow(const QString& title) {
    return Xdotool({"search", "--onlyvisible", "--name", title}).section('\n', 0, 0);
  }
  // The same, waited for; "" when none shows within the wait.
  QString WaitForWindow(const QString& title) {
    QString found;
    WaitFor([&] { return !(found = VisibleWindow(title)).isEmpty(); });
    return found;
  }
  // Keys through the display's keyboard to the window made active, as a person types
  // them; an opened menu gets them too.
  void Press(const QString& window, const QStringList& keys) {
    Xdotool({"windowactivate", "--sync", window});
    Xdotool({"mousemove", "1200", "1000"}); // a pointer over a menu would choose for the keys
    for (const QString& key : keys) {
      Xdotool({"key", key});
      QThread::msleep(250);
    }
  }
  void Click(int x, int y, int button = 1) {
    Xdotool({"mousemove", QString::number(x), QString::number(y), "click", QString::number(button)});
  }

  QImage Screenshot(const QString& name) {
    const QString path = Pictures + "/" + name;
    RunTool("import", {"-display", ":" + Display, "-window", "root", path}, Env);
    return QImage(path);
  }

  // Screenshots until the condition holds; the last one, or a null picture after the timeout.
  QImage ShotWhen(const QString& name, const std::function<bool(const QImage&)>& condition, int timeoutMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
      const QImage shot = Screenshot(name).convertToFormat(QImage::Format_RGB32);
      if (!shot.isNull() && condition(shot)) return shot;
      if (clock.elapsed() > timeoutMs) return {};
      QThread::msleep(150);
    }
  }

  // A drag in four moves, so that the program sees the pointer travel.
  void Drag(QPoint from, QPoint to, int button = 1) {
    const QString b = QString::number(button);
    Xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", b});
    for (int k = 1; k <= 4; ++k) {
      const QPoint p = from + (to - from) * k / 4;
      Xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
    }
    Xdotool({"mouseup", b});
  }

  // The question before an unsaved run is lost: Discard, by its own key, whichever button
  // has the focus.
  void DiscardAtQuestion(const QString& question) {
    Xdotool({"windowactivate", "--sync", question});
    // sent to the box itself, so that no key goes to the window it came from
    Xdotool({"key", "--window", question, "alt+d"}); // no wait after it: the quit's figure starts here
  }

  // The same with the mouse, for a box that a loaded machine left deaf to keys sent to it:
  // Discard is the middle one of the three buttons centred at the box's foot.
  void ClickDiscardAtQuestion(const QString& question) {
    const QRegularExpressionMatch size =
        QRegularExpression("Geometry: (\\d+)x(\\d+)").match(Xdotool({"getwindowgeometry", question}));
    if (!size.hasMatch()) return;
    const int x = size.captured(1).toInt() / 2, y = size.captured(2).toInt() - 22;
    Xdotool({"mousemove", "--window", question, QString::number(x), QString::number(y), "click", "1"});
  }

  // Quit through its shortcut; the question about an unsaved run is answered Discard.
  // True once the program has ended, waited for as long as it takes up to a minute, whatever
  // the machine's load. On a loaded machine a key sent while a dialog was still closing, or
  // before the question had the focus, can be lost: each step is tried again. The quit's
  // figure is printed: how long the process lived at most after its main window was last seen.
  bool QuitDiscarding(const QString& window = {}) {
    // A step seen to have no effect for this long is tried again; sooner, on a loaded machine,
    // a second Ctrl+Q would reach a question still opening, or a second answer move the focus.
    constexpr qint64 RetryAfterMs = 8000;
    const QStringList quit =
        window.isEmpty() ? QStringList{"key", "ctrl+q"} : QStringList{"key", "--window", window, "ctrl+q"};
    const QString pid = QString::number(Program.processId());
    Xdotool(quit);
    bool answered = false;
    QElapsedTimer clock, sinceTry, windowSeen;
    clock.start();
    sinceTry.start();
    windowSeen.start();
    while (clock.elapsed() < 60000) {
      if (!Xdotool({"search", "--all", "--onlyvisible", "--pid", pid, "--name", "Quindral$"}).isEmpty())
        windowSeen.restart();
      if (Program.waitForFinished(20)) {
        const qint64 ms = windowSeen.elapsed();
        RecordProperty("quit_ms_after_window", static_cast<int>(ms));
        std::printf("quit: the process ended at most %lld ms after its main window was last seen\n",
                    static_cast<long long>(ms));
        return true;
      }
      // A Tab lost on a loaded machine makes the answer Save: its dialog is cancelled, which
      // keeps the window, and the quit is asked again.
      if (const QString save = Xdotool({"search", "--onlyvisible", "--name", "^Save As$"}).section('\n', 0, 0);
          !save.isEmpty()) {
        Xdotool({"key", "--window", save, "Escape"});
        answered = false;
        sinceTry.restart();
        QThread::msleep(500);
        Xdotool(quit);
        continue;
      }
      const QString question = Xdotool({"search", "--onlyvisible", "--name", "^Confirm$"}).section('\n', 0, 0);
      if (!question.isEmpty() && (!answered || sinceTry.elapsed() >= RetryAfterMs)) {
        // A box just shown on a loaded machine may not have put the focus on its first button
        // yet: a Tab before that would make the answer Save.
        QThread::msleep(800);
        if (answered)
          ClickDiscardAtQuestion(question);
        else
          DiscardAtQuestion(question);
        windowSeen.restart(); // the window stays at least until the answer's last key
        answered = true;
        sinceTry.restart();
      } else if (question.isEmpty() && sinceTry.elapsed() >= RetryAfterMs) {
        Xdotool(quit);
        sinceTry.restart();
      }
    }
    Screenshot("e2e_quit_failed.png"); // what stood in the way
    return false;
  }

  QString ScreenSize = "1280x1024x24"; // a fixture may set another before SetUp
  QTemporaryDir DataHome, ConfigHome;
  QProcess Server, WindowManager, Program;
  QString Display, Pictures;
  QProcessEnvironment Env;
};
