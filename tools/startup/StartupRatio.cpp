// Start-up to the first painted window: the program against a bare Qt window with the same
// menu bar and toolbar, started alternately on the X display in DISPLAY, each timed from
// its start until the pixel in the middle of the screen changes; and the program again until
// that pixel changes once more, when its chart is drawn over the plain panel it shows first.
// Run it under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/startup_ratio build/quindral [starts]

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The program's menus and toolbar, with nothing behind them.
int BareWindow(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle("Quindral");
  QMenu* file = w.menuBar()->addMenu("&File");
  file->addAction("&Open");
  file->addAction("&Save ...");
  file->addMenu("Recent runs");
  QMenu* exports = file->addMenu("&Export ...");
  for (const char* e : {"CSV (Excel-Text file)", "Image Bitmap", "Image PNG", "Image SVG"}) exports->addAction(e);
  file->addSeparator();
  file->addAction("&Print");
  file->addSeparator();
  file->addAction("&Quit");
  QMenu* about = w.menuBar()->addMenu("?");
  about->addAction("--------------");
  about->addAction("Release");
  auto* bar = new QToolBar(&w);
  bar->setMovable(false);
  bar->setFixedHeight(33);
  bar->setIconSize(QSize(20, 20));
  const QStyle::StandardPixmap pictures[] = {QStyle::SP_DialogOpenButton,
                                             QStyle::SP_DialogSaveButton,
                                             QStyle::SP_FileIcon,
                                             QStyle::SP_MediaPlay,
                                             QStyle::SP_ArrowRight,
                                             QStyle::SP_ArrowDown,
                                             QStyle::SP_FileDialogDetailedView,
                                             QStyle::SP_ArrowUp,
                                             QStyle::SP_BrowserReload};
  int k = 0;
  for (QStyle::StandardPixmap p : pictures) {
    auto* b = new QToolButton(bar);
    b->setIcon(w.style()->standardIcon(p));
    b->setFixedSize(28, 26);
    b->setCheckable(k >= 3 && k <= 6);
    bar->addWidget(b);
    if (k == 2 || k == 3 || k == 6) {
      auto* gap = new QWidget(bar);
      gap->setFixedWidth(20);
      bar->addWidget(gap);
    }
    ++k;
  }
  w.addToolBar(bar);
  w.setCentralWidget(new QWidget(&w));
  // Without a window manager nobody maximizes it: it takes the screen as the program does.
  w.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
  w.showMaximized();
  return QApplication::exec();
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

unsigned long Pixel(Display* d, int x, int y) {
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return p;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct TStartTimes {
  double Window = -1, Chart = -1; // seconds; -1 for never
};

// Seconds from the start until the screen's middle pixel leaves `empty`, and, when `chart`,
// until it leaves the colour of that first picture too; -1 after 30 s.
TStartTimes TimeToPictures(Display* d, const std::vector<std::string>& command, const std::string& home,
                           unsigned long empty, bool chart) {
  const int x = DisplayWidth(d, DefaultScreen(d)) / 2, y = DisplayHeight(d, DefaultScreen(d)) / 2;
  const double start = Now();
  const pid_t pid = fork();
  if (pid == 0) {
    // A home of its own: no settings, no journal of an earlier run to offer.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : command) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  TStartTimes t;
  unsigned long first = empty;
  while (Now() - start < 30) {
    const unsigned long p = Pixel(d, x, y);
    if (t.Window < 0 && p != empty) {
      t.Window = Now() - start;
      first = p;
      if (!chart) break;
    } else if (t.Window >= 0 && p != first) {
      t.Chart = Now() - start;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  // the next start begins on an empty screen
  for (const double gone = Now(); Pixel(d, x, y) != empty && Now() - gone < 5;)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return t;
}

void Budget(const char* what, double value, double limit) {
  std::printf("  %-40s %8.3f s  budget <= %.3f s  %s\n", what, value, limit, value <= limit ? "within" : "OVER");
}

} // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--bare") return BareWindow(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [starts]\n", argv[0]);
    return 2;
  }
  const int starts = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 5;
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "%s: no X display; run it under xvfb-run\n", argv[0]);
    return 2;
  }
  char folder[] = "/tmp/startup-ratio-XXXXXX";
  if (!mkdtemp(folder)) return 2;
  const std::string self = std::string(argv[0]).find('/') == std::string::npos ? "/proc/self/exe" : argv[0];
  const std::vector<std::string> program = {argv[1]}, bare = {self, "--bare"};
  const int x = DisplayWidth(d, DefaultScreen(d)) / 2, y = DisplayHeight(d, DefaultScreen(d)) / 2;
  const unsigned long empty = Pixel(d, x, y);
  std::vector<double> ours, charts, bares;
  for (int k = 0; k < starts; ++k) {
    const TStartTimes a = TimeToPictures(d, program, folder, empty, true);
    const TStartTimes b = TimeToPictures(d, bare, folder, empty, false);
    std::printf("start %d: program %.3f s (chart drawn %.3f s), bare window %.3f s\n", k + 1, a.Window, a.Chart,
                b.Window);
    std::fflush(stdout);
    if (a.Window < 0 || a.Chart < 0 || b.Window < 0) {
      std::fprintf(stderr, "a window or the chart was not painted within 30 s\n");
      return 1;
    }
    ours.push_back(a.Window);
    charts.push_back(a.Chart);
    bares.push_back(b.Window);
  }
  const double mo = Median(ours), mc = Median(charts), mb = Median(bares);
  std::printf("median: program %.3f s, chart drawn %.3f s, bare window %.3f s, ratio %.2f\n", mo, mc, mb, mo / mb);
  // the window first, then the start-up's 200 ms wait for the board, then the chart
  Budget("first painted window", mo, 1.2 * mb);
  Budget("chart drawn", mc, 1.1 * (1.2 * mb + 0.2));
  std::system((std::string("rm -rf ") + folder).c_str());
  XCloseDisplay(d);
  return 0;
}
