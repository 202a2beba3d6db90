#include "MainWindowFixture.h"

#include "acquisition/Acquisition.h"
#include "shell/MarkerReadings.h"
#include "store/Signal.h"
#include "store/Zoom.h"
#include "support/SavePng.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace {

// A square wave of period 1 s sampled every 10 ms: channel 1 at 80 % then 20 %, channel 2
// at 100 % (clipped) then 10 %.
double Level(int curve, double t) {
  const bool high = std::fmod(t, 1.0) < 0.5;
  return curve == 0 ? (high ? 80 : 20) : (high ? 100 : 10);
}

TEST(MarkerReadings, TheCurvesReadTheNearestSampleAtEachMarker) {
  TZoom view;
  TSignal s(&view);
  s.SetNbCrv(2);
  s.SetNbPts(200);
  for (int i = 0; i < 200; ++i)
    for (int c = 0; c < 2; ++c) {
      s.SetXData(c, i, i * 0.01);
      s.SetYData(c, i, Level(c, i * 0.01));
    }
  s.SetCurveState(0, true);
  s.SetCurveState(1, true);

  const struct {
    double X;
    int Sample;
  } nearest[] = {{0.254, 25}, {1.756, 176}, {-5, 0}, {99, 199}, {0.496, 50}};
  for (const auto& n : nearest) EXPECT_EQ(NearestSample(s, 0, n.X), n.Sample) << n.X;

  const TMarkerReadings r = ReadAtMarkers(s, 0.254, 1.756);
  EXPECT_DOUBLE_EQ(r.DeltaX, 1.502);
  ASSERT_TRUE(r.Frequency.has_value());
  EXPECT_DOUBLE_EQ(*r.Frequency, 1 / 1.502);
  ASSERT_EQ(r.Curves.size(), 2U);
  const double want[2][3] = {{80, 20, -60}, {100, 10, -90}};
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(r.Curves[c].Curve, c);
    EXPECT_EQ(r.Curves[c].AtX1, want[c][0]);
    EXPECT_EQ(r.Curves[c].AtX2, want[c][1]);
    EXPECT_EQ(r.Curves[c].Delta, want[c][2]);
  }

  // hidden curves are left out; markers on one place have no inverse
  s.SetCurveState(0, false);
  const TMarkerReadings same = ReadAtMarkers(s, 0.5, 0.5);
  EXPECT_FALSE(same.Frequency.has_value());
  ASSERT_EQ(same.Curves.size(), 1U);
  EXPECT_EQ(same.Curves[0].Curve, 1);
  EXPECT_EQ(same.Curves[0].Delta, 0);
}

// During a run the store holds points not yet recorded: a marker past the last recorded sample
// reads nothing until a sample is there, rather than the last one's value.
TEST(MarkerReadings, DuringARunAMarkerPastTheRecordedSamplesReadsNone) {
  TZoom view;
  TSignal s(&view);
  s.SetNbCrv(1);
  s.SetNbPts(200);
  for (int i = 0; i < 200; ++i) {
    s.SetXData(0, i, i * 0.01);
    s.SetYData(0, i, i < 50 ? Level(0, i * 0.01) : 0.0);
  }
  s.SetCurveState(0, true);
  const struct {
    int Recorded;
    double X2;
    std::optional<double> AtX2;
  } cases[] = {{50, 0.3, 80.0},         {50, 0.494, 80.0}, {50, 0.496, std::nullopt},
               {50, 1.5, std::nullopt}, {1, 0.0, 80.0},    {1, 0.001, std::nullopt},
               {-1, 1.5, 0.0},          {200, 1.99, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Recorded << " recorded, X2 at " << c.X2);
    const TMarkerReadings r = ReadAtMarkers(s, 0.0, c.X2, c.Recorded);
    ASSERT_EQ(r.Curves.size(), 1U);
    EXPECT_EQ(r.Curves[0].AtX1, 80.0);
    EXPECT_EQ(r.Curves[0].AtX2, c.AtX2);
    EXPECT_EQ(r.Curves[0].Delta.has_value(), c.AtX2.has_value());
  }
  // before the first sample a shown curve keeps its row, with nothing in it
  const TMarkerReadings none = ReadAtMarkers(s, 0.0, 0.5, 0);
  ASSERT_EQ(none.Curves.size(), 1U);
  EXPECT_FALSE(none.Curves[0].AtX1 || none.Curves[0].AtX2 || none.Curves[0].Delta);
}

class MarkerReadingsWindowTest : public MainWindowTest {
protected:
  void SquareWaveRun() {
    const int n = Graph().Signal().NbPts();
    LineX1Data.assign(static_cast<std::size_t>(n), 0.0);
    LineX20Data.assign(static_cast<std::size_t>(n), 0.0);
    // one period over the whole run: high in its first half
    const double period = n * TimeStep;
    for (int i = 0; i < n; ++i) {
      LineX1Data[static_cast<std::size_t>(i)] = Level(0, i * TimeStep / period);
      LineX20Data[static_cast<std::size_t>(i)] = Level(1, i * TimeStep / period);
    }
    Window->Execute(Window->ChangeXValues);
    Graph().Signal().SetWidth(TimeStep * (n - 1));
    Window->Execute(Window->RefreshMainDisplay);
  }
};

TEST_F(MarkerReadingsWindowTest, MarkersStartAtTheThirdsAndThePanelReadsTheCurves) {
  Start();
  SquareWaveRun();
  Window->CurveEntry(1)->trigger(); // Gain x20 on as well
  Window->btnCursV->click();
  Window->btnCursH->click();
  const TAppearance& a = Graph().Appearance();
  const TMarkerThirds along = ThirdsAlong(a.WorkOrigin.X, a.WorkWidth), up = ThirdsUp(a.WorkOrigin.Y, a.WorkHeight);
  EXPECT_EQ(Graph().aCursor[0]->Position(), along.First);
  EXPECT_EQ(Graph().aCursor[1]->Position(), along.Second);
  EXPECT_EQ(Graph().aCursor[2]->Position(), up.First);
  EXPECT_EQ(Graph().aCursor[3]->Position(), up.Second);
  EXPECT_NEAR(Graph().aCursor[2]->Value(), 100.0 / 3, 1);
  EXPECT_NEAR(Graph().aCursor[3]->Value(), 200.0 / 3, 1);

  // a third and two thirds of the run: the high and the low half
  const double x1 = Graph().aCursor[0]->Value(), x2 = Graph().aCursor[1]->Value();
  ASSERT_TRUE(Window->pnlMarkerReadings->isVisible());
  const auto rows = Window->pnlMarkerReadings->Rows();
  ASSERT_EQ(rows.size(), 4U);
  const std::string dx = FloatToStrF(x2 - x1, TFloatFormat::ffFixed, 20, 2);
  const std::string f = FloatToStrF(1 / (x2 - x1), TFloatFormat::ffGeneral, 4, 0);
  EXPECT_EQ(rows[0][0], "X2-X1=" + dx + "s");
  EXPECT_EQ(rows[0][1], "1/(X2-X1)=" + f + "Hz");
  EXPECT_EQ(rows[2], (std::vector<std::string>{"Gain x1", "80.00%", "20.00%", "-60.00%"}));
  EXPECT_EQ(rows[3], (std::vector<std::string>{"Gain x20", "100.00%", "10.00%", "-90.00%"}));
  EXPECT_EQ(Text(Window->lblCursX1), "X1=" + FloatToStrF(x1, TFloatFormat::ffFixed, 20, 2) + "s");
  SavePng(Window->grab().toImage(), "main_window_marker_readings");

  // the user's places are kept when the pair is shown again; the close button hides the
  // panel until then
  Graph().aCursor[0]->SetPosition(along.First + 10);
  Window->btnCursV->click();
  Window->btnCursV->click();
  EXPECT_EQ(Graph().aCursor[0]->Position(), along.First + 10);
  Window->pnlMarkerReadings->findChild<QToolButton*>("btnCloseMarkerReadings")->click();
  Graph().Paint2D();
  EXPECT_FALSE(Window->pnlMarkerReadings->isVisible());
  Window->btnCursV->click();
  EXPECT_FALSE(Window->pnlMarkerReadings->isVisible());
  Window->btnCursV->click();
  EXPECT_TRUE(Window->pnlMarkerReadings->isVisible());

  // a marker on the work area's edge is brought back when the pair is shown again
  Window->btnCursV->click();
  Graph().aCursor[1]->SetPosition(10000);
  Window->btnCursV->click();
  EXPECT_EQ(Graph().aCursor[1]->Position(), along.Second);
  EXPECT_EQ(Graph().aCursor[0]->Position(), along.First + 10);
}

TEST_F(MarkerReadingsWindowTest, BackAndForwardFromTheKeyboardButBackspaceStaysWithTheTimeBox) {
  Start();
  SquareWaveRun();
  const TViewWindow whole = ViewOf(Graph().Zoom());
  const QPoint at(300, 150);
  QWheelEvent wheel(QPointF(at), QPointF(Graph().mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&Graph(), &wheel);
  const TViewWindow zoomed = ViewOf(Graph().Zoom());
  ASSERT_NE(zoomed, whole);

  EXPECT_TRUE(Window->ZoomBack1->shortcuts().contains(QKeySequence(Qt::ALT | Qt::Key_Left)));
  EXPECT_TRUE(Window->ZoomBack1->shortcuts().contains(QKeySequence(Qt::Key_Backspace)));
  EXPECT_TRUE(Window->ZoomForward1->shortcuts().contains(QKeySequence(Qt::ALT | Qt::Key_Right)));
  Window->ZoomBack1->trigger();
  EXPECT_EQ(ViewOf(Graph().Zoom()), whole);
  Window->ZoomForward1->trigger();
  EXPECT_EQ(ViewOf(Graph().Zoom()), zoomed);

  // with the keyboard in the total-time box, Backspace edits its text
  Window->ebxTotalTime->setText("25");
  Window->ebxTotalTime->setCursorPosition(2);
  QTest::keyClick(Window->ebxTotalTime, Qt::Key_Backspace);
  EXPECT_EQ(Window->ebxTotalTime->text().toStdString(), "2");
  EXPECT_EQ(ViewOf(Graph().Zoom()), zoomed);

  // Escape gives the armed zoom up; a new run's extent empties the history
  Window->btnZoom->click();
  Window->CancelGesture1->trigger();
  EXPECT_FALSE(Graph().Zoom().Active());
  Graph().Signal().SetWidth(5);
  Window->ZoomBack1->trigger();
  EXPECT_DOUBLE_EQ(Graph().Zoom().Width, 5);
}

} // namespace

namespace {

// The window reads only what the run has recorded: X2 at two thirds of a run a third done.
TEST_F(MarkerReadingsWindowTest, DuringARunTheMarkerPastTheSamplesRecordedReadsADash) {
  Start();
  Window->btnCursV->click();
  std::vector<std::vector<std::string>> during;
  FakeBoard::OnSample = [&](std::int64_t i) {
    if (i == 41) during = Window->pnlMarkerReadings->Rows();
  };
  RequestedTotalTime = 1.0;
  Window->btnTpsReel->click();
  AwaitRun();
  ASSERT_EQ(during.size(), 3U);
  EXPECT_EQ(during[2][0], "Gain x1");
  EXPECT_NE(during[2][1], "-") << "X1, at a third, has its sample";
  EXPECT_EQ(during[2][2], "-");
  EXPECT_EQ(during[2][3], "-");
  const auto after = Window->pnlMarkerReadings->Rows();
  ASSERT_EQ(after.size(), 3U);
  EXPECT_NE(after[2][2], "-") << "the run's end has a sample there";
}

} // namespace

namespace {

// A mouse event to a widget at a point of its parent, as the pointer would bring it.
void SendAt(QWidget& w, QEvent::Type type, QPoint inParent, Qt::MouseButton button, Qt::MouseButtons held) {
  const QPoint local = inParent - w.pos();
  QMouseEvent e(type, QPointF(local), QPointF(w.mapToGlobal(local)), button, held, Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

// The curves along the top of the work area: the panel starts in a bottom corner, clear of them,
// moves by its title, stays inside the work area, and stays where the user left it.
TEST_F(MarkerReadingsWindowTest, ThePanelStartsWhereItHidesNoCurveAndMovesByItsTitle) {
  Start();
  const int n = Graph().Signal().NbPts();
  LineX1Data.assign(static_cast<std::size_t>(n), 97.0);
  LineX20Data.assign(static_cast<std::size_t>(n), 96.0);
  Window->CurveEntry(1)->trigger();
  Window->Execute(Window->ChangeXValues);
  Graph().Signal().SetWidth(TimeStep * (n - 1));
  Window->Execute(Window->RefreshMainDisplay);
  Window->btnCursV->click();
  TMarkerReadingsPanel& panel = *Window->pnlMarkerReadings;
  ASSERT_TRUE(panel.isVisible());
  const TAppearance& a = Graph().Appearance();
  const QRect work(Graph().pos() + QPoint(a.WorkOrigin.X, a.WorkOrigin.Y), QSize(a.WorkWidth, a.WorkHeight));
  EXPECT_GT(panel.y(), work.center().y()) << "over the curves at the top";
  EXPECT_TRUE(work.contains(panel.geometry()));
  SavePng(Window->grab().toImage(), "main_window_readings_first_place");

  const QPoint title = panel.pos() + QPoint(panel.width() / 3, 3);
  SendAt(panel, QEvent::MouseButtonPress, title, Qt::LeftButton, Qt::LeftButton);
  SendAt(panel, QEvent::MouseMove, title + QPoint(150, -100), Qt::NoButton, Qt::LeftButton);
  const QPoint moved = panel.pos();
  EXPECT_EQ(moved, title + QPoint(150, -100) - QPoint(panel.width() / 3, 3));
  SendAt(panel, QEvent::MouseMove, title + QPoint(5000, 5000), Qt::NoButton, Qt::LeftButton);
  SendAt(panel, QEvent::MouseButtonRelease, title + QPoint(5000, 5000), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(panel.geometry().bottomRight(), work.bottomRight()) << "kept inside the work area";
  const QPoint left = panel.pos();
  Window->Execute(Window->RefreshMainDisplay);
  EXPECT_EQ(panel.pos(), left);
  // a press below its title drags nothing
  const QPoint body = panel.pos() + QPoint(10, panel.height() - 4);
  SendAt(panel, QEvent::MouseButtonPress, body, Qt::LeftButton, Qt::LeftButton);
  SendAt(panel, QEvent::MouseMove, body - QPoint(100, 100), Qt::NoButton, Qt::LeftButton);
  SendAt(panel, QEvent::MouseButtonRelease, body - QPoint(100, 100), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(panel.pos(), left);
  SendAt(panel, QEvent::MouseButtonPress, panel.pos() + QPoint(10, 3), Qt::LeftButton, Qt::LeftButton);
  SendAt(panel, QEvent::MouseMove, work.topLeft() + QPoint(200, 150), Qt::NoButton, Qt::LeftButton);
  SendAt(panel, QEvent::MouseButtonRelease, work.topLeft() + QPoint(200, 150), Qt::LeftButton, Qt::NoButton);
  SavePng(Window->grab().toImage(), "main_window_readings_moved");
}

// A click on a curve's name in the legend shows or hides it as the curve menu's entry does.
TEST_F(MarkerReadingsWindowTest, TheLegendShowsAndHidesTheCurveClicked) {
  Start();
  SquareWaveRun();
  const TRect legend = Graph().LegendRect();
  ASSERT_GT(legend.Bottom, legend.Top);
  const QPoint second(legend.Left + 20, legend.Bottom - 6);
  const double x1 = Graph().aCursor[0]->Value();
  for (const bool shown : {true, false}) {
    SendAt(Graph(), QEvent::MouseButtonPress, Graph().pos() + second, Qt::LeftButton, Qt::LeftButton);
    SendAt(Graph(), QEvent::MouseButtonRelease, Graph().pos() + second, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Graph().Signal().GetCurveState(1), shown);
    EXPECT_EQ(Window->CurveEntry(1)->isChecked(), shown);
    EXPECT_TRUE(Graph().Signal().GetCurveState(0));
    if (shown) SavePng(Window->grab().toImage(), "main_window_legend_clicked");
  }
  EXPECT_EQ(Graph().aCursor[0]->Value(), x1);
}

} // namespace
