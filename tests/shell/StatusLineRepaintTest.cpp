// After each refresh of a run the screen must show what a repaint of the whole window shows:
// nothing left behind by the status line or the chart, on a scaled screen too (the same cases
// again under QT_SCALE_FACTOR=2) and in French.

#include "MainWindowFixture.h"
#include "shell/Translations.h"
#include "support/SavePng.h"

#include <QBackingStore>
#include <QImage>
#include <QStyleHints>

namespace {

// The smallest rectangle holding every pixel where two pictures of one size differ.
QRect Differing(const QImage& a, const QImage& b) {
  QRect d;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) d |= QRect(x, y, 1, 1);
  return d;
}

class StatusLine : public MainWindowTest {
protected:
  // The entry's blinking cursor would change the screen between a refresh and the repaint.
  void SetUp() override {
    MainWindowTest::SetUp();
    Flash = QGuiApplication::styleHints()->cursorFlashTime();
    QGuiApplication::styleHints()->setCursorFlashTime(0);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    RemoveTranslations();
    QGuiApplication::styleHints()->setCursorFlashTime(Flash);
  }
  int Flash = 0;

  // What the window's screen holds: its backing store's picture.
  QImage Screen() {
    QPaintDevice* device = Window->backingStore()->paintDevice();
    if (!device || device->devType() != QInternal::Image) return {};
    return static_cast<QImage*>(device)->copy();
  }

  // Every widget of the window painted again whole: the window's own repaint leaves out what
  // paints itself opaquely and has not changed.
  void RepaintWhole() {
    for (QWidget* w : Window->findChildren<QWidget*>()) w->update();
    Window->repaint();
  }

  // A run of the window's own refreshes, each painted as a run paints it; after each, the picture
  // on the screen is compared with a repaint of the whole window. Returns the refreshes seen.
  int RunComparingEachRefresh(double seconds, const char* picture) {
    Start();
    RequestedTotalTime = seconds;
    TSignal& signal = Window->MainGraph->Signal();
    int refreshes = 0, differing = 0;
    QString firstDiffering;
    QRect where;
    TRunActions actions;
    actions.SetAcqNbPoints = [] { PlanAcquisition(); };
    actions.RefreshMainDisplay = [&] {
      Window->Execute(Window->RefreshMainDisplay);
      const QImage incremental = Screen();
      RepaintWhole();
      const QImage whole = Screen();
      ++refreshes;
      if (incremental != whole && differing++ == 0) {
        firstDiffering = Window->lblStatus->text();
        where = incremental.size() == whole.size() ? Differing(incremental, whole) : QRect();
        SavePng(incremental, std::string(picture) + "_incremental");
        SavePng(whole, std::string(picture) + "_whole");
      }
    };
    actions.StartRealTime = [&] { StartRealTime(signal, actions); };
    actions.SetTpsReelDown = [](bool) {};
    TpsReelClick(true, actions);
    EXPECT_EQ(differing, 0) << "first at \"" << firstDiffering.toStdString() << "\", in " << where.x() << ","
                            << where.y() << " " << where.width() << "x" << where.height();
    EXPECT_FALSE(Screen().isNull());
    return refreshes;
  }
};

// 12.5 s: every digit of the time and of the count turns over, and both grow by a digit.
TEST_F(StatusLine, EachRefreshShowsWhatARepaintOfTheWholeWindowShows) {
  EXPECT_EQ(RunComparingEachRefresh(12.5, "status_line_run"), 65);
}

TEST_F(StatusLine, InFrenchToo) {
  ASSERT_TRUE(InstallTranslations(QLocale(QLocale::French, QLocale::France)));
  SetDecimalSeparator(',');
  EXPECT_EQ(RunComparingEachRefresh(1.2, "status_line_run_fr"), 9);
  EXPECT_EQ(Window->lblStatus->text(), QString::fromUtf8("Enregistrement : 1,23 s sur 1,23 s, 124 échantillons"));
}

} // namespace
