/*
 * Tests of the main window's chart as a user drives it: the grid, zoom and unzoom buttons, the
 * right-click curve menu, marker drags, showing and hiding each channel, and printing. Mouse and
 * Drag send synthesized events straight to the chart, and sendEvent delivers them at once, so each
 * check can follow its gesture directly. CountOf counts the pixels of one colour in the chart's
 * bitmap, which lets the tests judge what was drawn without comparing images.
 */
#include "MainWindowFixture.h"

#include "platform/Printer.h"
#include "support/SavePng.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>

namespace {

class MainWindowViewTest : public MainWindowTest {
protected:
  void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint at) {
    // A release reports no held button, while a press or move reports the given button as held.
    // Drag's move passes Qt::NoButton, so it carries no held button.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // The global point comes from the chart's own mapping, so it matches where a pointer at that
    // chart point would be.
    QMouseEvent e(type, QPointF(at), QPointF(Graph().mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&Graph(), &e);
  }
  void Drag(QPoint from, QPoint to) {
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, from);
    Mouse(QEvent::MouseMove, Qt::NoButton, to);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, to);
  }
  // Only exact colour matches count, over every pixel of the bitmap.
  int CountOf(TColor c) const {
    const TBitmap& b = *Window->MainGraph->MyBitmap;
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == c;
    return n;
  }
};

TEST_F(MainWindowViewTest, GridFollowsTheButtonAtOnce) {
  Start();
  const TColor grid = Graph().Grid().PenColor();
  const int before = CountOf(grid);
  Window->btnGrille->click();
  EXPECT_TRUE(Graph().Grid().Active());
  // More than 500 extra grid-coloured pixels, then exactly the earlier count, show that each click
  // repaints before it returns.
  EXPECT_GT(CountOf(grid), before + 500);
  SavePng(Graph().MyBitmap->Image(), "main_window_grid");
  Window->btnGrille->click();
  EXPECT_FALSE(Graph().Grid().Active());
  EXPECT_EQ(CountOf(grid), before);
}

TEST_F(MainWindowViewTest, ZoomArmsOneRectangleAndDisplayAllLeavesIt) {
  Start();
  const double width = Graph().Signal().Width();
  Window->btnZoom->click();
  // Two clicks still leave exactly one rectangle armed, and the width is unchanged until a drag.
  Window->btnZoom->click();
  EXPECT_TRUE(Graph().Zoom().Active());
  EXPECT_EQ(Graph().Zoom().Width, width); // no repaint, no change yet
  // The drag spans 300 px across, so the new width must fall below half of the full width.
  Drag({140, 100}, {440, 300});
  EXPECT_FALSE(Graph().Zoom().Active());
  const double zoomed = Graph().Zoom().Width;
  EXPECT_LT(zoomed, width / 2);
  EXPECT_GT(Graph().Zoom().OffsetX, 0);
  // the second press of the button armed nothing more
  Drag({200, 100}, {300, 200});
  EXPECT_EQ(Graph().Zoom().Width, zoomed);

  Window->btnUnZoom->click();
  EXPECT_EQ(Graph().Zoom().Width, width);
  EXPECT_EQ(Graph().Zoom().OffsetX, 0);
  EXPECT_EQ(Graph().Zoom().Height, Graph().Signal().Height());
}

TEST_F(MainWindowViewTest, TheRightButtonOpensTheCurveMenuWhereThePointerIs) {
  Start();
  Window->btnCursV->click();
  Mouse(QEvent::MouseButtonPress, Qt::RightButton, {300, 120});
  Mouse(QEvent::MouseButtonRelease, Qt::RightButton, {300, 120});
  ASSERT_TRUE(Window->popDisplayCurves->isVisible());
  // The menu must open within 2 px (Manhattan distance) of the pointer's global position.
  EXPECT_LE((Window->popDisplayCurves->pos() - Graph().mapToGlobal(QPoint(300, 120))).manhattanLength(), 2);
  Window->popDisplayCurves->close();
  // every other release reaches the chart, which ends the marker drag; the second marker
  // starts at two thirds of the width, nearer to the press than the first
  const QPoint press(Graph().aCursor[1]->Position() - 20, 120);
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, press);
  EXPECT_TRUE(Graph().IsLeftButtonPushed());
  // The press moves the second marker to the press's x, because it is nearer to that marker.
  EXPECT_EQ(Graph().aCursor[1]->Position(), press.x());
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, press);
  EXPECT_FALSE(Graph().IsLeftButtonPushed());
  EXPECT_FALSE(Window->popDisplayCurves->isVisible());
}

TEST_F(MainWindowViewTest, TheCurveMenuShowsAndHidesEachChannel) {
  Start();
  // both channels on the same row: the one drawn last covers the other
  std::fill(LineX1Data.begin(), LineX1Data.end(), 50.0);
  std::fill(LineX20Data.begin(), LineX20Data.end(), 50.0);
  Window->Execute(Window->ChangeXValues);
  Graph().Signal().SetWidth(TimeStep * (Graph().Signal().NbPts() - 1));
  Window->Execute(Window->RefreshMainDisplay);
  EXPECT_TRUE(Window->CurveEntry(0)->isChecked());
  EXPECT_FALSE(Window->CurveEntry(1)->isChecked());
  // With only the first entry checked, colour 200 must show in more than 300 pixels and colour
  // 51200 in none.
  EXPECT_GT(CountOf(200), 300);
  EXPECT_EQ(CountOf(51200), 0);

  // ActionCount records handler calls, so one trigger must cause exactly one refresh.
  const int refreshes = Window->ActionCount["RefreshMainDisplay"];
  Window->CurveEntry(1)->trigger();
  EXPECT_TRUE(Window->CurveEntry(1)->isChecked());
  EXPECT_EQ(Window->ActionCount["RefreshMainDisplay"], refreshes + 1);
  EXPECT_GT(CountOf(51200), 300);
  EXPECT_LT(CountOf(200), 20);
  SavePng(Graph().MyBitmap->Image(), "main_window_gain_x20_on_top");

  Window->CurveEntry(0)->trigger();
  Window->CurveEntry(1)->trigger();
  EXPECT_FALSE(Window->CurveEntry(0)->isChecked());
  EXPECT_FALSE(Window->CurveEntry(1)->isChecked());
  EXPECT_EQ(CountOf(200), 0);
  EXPECT_EQ(CountOf(51200), 0);
  // switched on again, gain x1 goes on top
  Window->CurveEntry(1)->trigger();
  Window->CurveEntry(0)->trigger();
  EXPECT_GT(CountOf(200), 300);
}

TEST_F(MainWindowViewTest, PrintAsksForThePrinterAndPrintsTheChartInLandscape) {
  Start();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TPrinter paper;
  // put back even when an assertion ends the test early
  struct TInstalled {
    TPrinter* Previous;
    ~TInstalled() { SetPrinter(Previous); }
  } installed{SetPrinter(&paper)};
  const std::string pdf = folder.filePath("chart.pdf").toStdString();
  paper.SetOutputFileName(pdf);
  // The printer starts in portrait, so a landscape result proves the click set it.
  paper.SetOrientation(TPrinterOrientation::poPortrait);

  // Even when the printer dialog is refused, the orientation is already landscape and no PDF is
  // written.
  Dialogs->AnswerPrinter(false);
  Window->btnImprimer->click();
  EXPECT_EQ(paper.Orientation(), TPrinterOrientation::poLandscape);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(pdf)));

  Dialogs->AnswerPrinter(true);
  Window->btnImprimer->click();
  EXPECT_EQ(paper.Title(), "QUINDRAL - VARKO");
  EXPECT_FALSE(paper.Printing());
  EXPECT_GT(QFileInfo(QString::fromStdString(pdf)).size(), 1000);
  // After printing, the chart draws on its bitmap's canvas again.
  EXPECT_EQ(Graph().MyCanvas, &Graph().MyBitmap->Canvas());
  ASSERT_EQ(Dialogs->Asked().size(), 2u);
  EXPECT_EQ(Dialogs->Asked()[1].Kind, TScriptedDialogs::TAskKind::PrinterSetup);
}

} // namespace
