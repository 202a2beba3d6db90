#include "MainWindowFixture.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

void PressEnter(QLineEdit* box) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(box, &press);
}

// A time extent of 7.29 s over 730 columns is 100 pixels a second, and 377 % over 378
// rows one pixel a percent, so marker values survive the trip through pixels exactly.
void ExactScales(TChart2D& graph) {
  graph.Signal().SetWidth(7.29);
  graph.Signal().SetHeight(377);
  graph.Paint2D();
  graph.aCursor[0]->SetValue(1.5);
  graph.aCursor[1]->SetValue(2.25);
  graph.aCursor[2]->SetValue(30);
  graph.aCursor[3]->SetValue(50);
}

TEST_F(MainWindowTest, ReadoutsShowDashesUntilTheirPairIsOn) {
  Start();
  ExactScales(Graph());
  for (QLabel* l : {Window->lblCursX1, Window->lblCursX2, Window->lblDeltaX, Window->lblCursY1, Window->lblCursY2,
                    Window->lblDeltaY})
    EXPECT_EQ(Text(l), "-");

  Window->btnCursV->click();
  EXPECT_EQ(Text(Window->lblCursX1), "X1=1.50s");
  EXPECT_EQ(Text(Window->lblCursX2), "X2=2.25s");
  EXPECT_EQ(Text(Window->lblDeltaX), "X2-X1=0.75s");
  EXPECT_EQ(Text(Window->lblCursY1), "-");

  Window->btnCursH->click();
  EXPECT_EQ(Text(Window->lblCursY1), "Y1=30.00%");
  EXPECT_EQ(Text(Window->lblCursY2), "Y2=50.00%");
  EXPECT_EQ(Text(Window->lblDeltaY), "Y2-Y1=20.00%");

  SetDecimalSeparator(',');
  Window->btnCursV->click(); // off
  EXPECT_EQ(Text(Window->lblCursX1), "-");
  Graph().Paint2D();
  EXPECT_EQ(Text(Window->lblCursX1), "-");
  EXPECT_EQ(Text(Window->lblCursY1), "Y1=30,00%");

  Graph().aCursor[0]->SetValue(2.25);
  Graph().aCursor[1]->SetValue(1.5);
  Window->btnCursV->click(); // on again
  EXPECT_EQ(Text(Window->lblDeltaX), "X2-X1=-0,75s");
}

TEST_F(MainWindowTest, EnterSetsTheClampedTotalTime) {
  Start();
  const struct {
    const char* Text;
    double Total;
    const char* Shown;
  } cases[] = {{"10", 10.0, "10"}, {"0,5", 1.0, "1"}, {"3000", 2500.0, "2500"}, {"-20", 1.0, "1"},
               {"abc", 1.0, "1"},  {"", 1.0, "1"},    {"2.75", 2.75, "2.75"},   {"2,75", 2.75, "2.75"}};
  for (const auto& c : cases) {
    TotalTime = 42;
    Window->ebxTotalTime->setText(c.Text);
    PressEnter(Window->ebxTotalTime);
    EXPECT_EQ(TotalTime, 42) << c.Text << ": the run in memory keeps its length";
    EXPECT_EQ(RequestedTotalTime, c.Total) << c.Text;
    // The box shows the time in effect, selected, so the next typing replaces it.
    EXPECT_EQ(Window->ebxTotalTime->text().toStdString(), c.Shown) << c.Text;
    EXPECT_EQ(Window->ebxTotalTime->selectedText().toStdString(), c.Shown) << c.Text;
  }
  SetDecimalSeparator(',');
  Window->ebxTotalTime->setText("2.5");
  PressEnter(Window->ebxTotalTime);
  EXPECT_EQ(Window->ebxTotalTime->text().toStdString(), "2,5");
  SetDecimalSeparator('.');
  RequestedTotalTime = 42;
  Window->ebxTotalTime->setText("99999999999");
  PressEnter(Window->ebxTotalTime);
  EXPECT_EQ(RequestedTotalTime, 42);
  ASSERT_EQ(Dialogs->Messages().size(), 1u);
  EXPECT_EQ(Dialogs->Messages()[0].Text, "'99999999999' is not a valid integer value.");
}

TEST_F(MainWindowTest, ReleasingTheButtonEndsTheRunAtTheNextRefresh) {
  Start();
  FakeBoard::OnSample = [this](std::int64_t i) {
    if (i == 40) QTimer::singleShot(0, Window.get(), [this] { Window->btnTpsReel->click(); });
  };
  Window->btnTpsReel->click();
  AwaitRun();
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 41);
  EXPECT_DOUBLE_EQ(TotalTime, 0.4);
  EXPECT_FALSE(Window->btnTpsReel->isChecked());
  EXPECT_EQ(Graph().Signal().NbPts(), 41);
  // The refresh copies the channels into the chart.
  EXPECT_EQ(Graph().Signal().YData[0][20], LineX1Data[20]);
}

// Typed but not entered, the text is still what the user means for the run.
TEST_F(MainWindowTest, ARunTakesATimeTypedWithoutEnter) {
  Start();
  Window->ebxTotalTime->selectAll();
  QKeyEvent one(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, "1");
  QApplication::sendEvent(Window->ebxTotalTime, &one);
  ASSERT_EQ(Window->ebxTotalTime->text().toStdString(), "1");
  Window->btnTpsReel->click();
  AwaitRun();
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 104);
  EXPECT_EQ(Window->ebxTotalTime->text().toStdString(), "1");
  EXPECT_DOUBLE_EQ(TotalTime, 1.03);

  // A typed number too large for the entry is reported as Enter reports it, and no run starts.
  Window->ebxTotalTime->selectAll();
  for (QChar c : QString("99999999999")) {
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, c);
    QApplication::sendEvent(Window->ebxTotalTime, &key);
  }
  Window->btnTpsReel->click();
  AwaitRun();
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 104);
  EXPECT_FALSE(Window->btnTpsReel->isChecked());
  ASSERT_EQ(Dialogs->Messages().size(), 1u);
  EXPECT_EQ(Dialogs->Messages()[0].Text, "'99999999999' is not a valid integer value.");
}

// The recorded length never feeds the next plan, nor does an early stop.
TEST_F(MainWindowTest, RunsKeepTheTimeAskedFor) {
  Start();
  Window->btnTpsReel->click();
  AwaitRun();
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 1004);
  FakeBoard::OnSample = [this](std::int64_t i) {
    if (i == 20) QTimer::singleShot(0, Window.get(), [this] { Window->btnTpsReel->click(); });
  };
  Dialogs->Answer(TModalResult::Discard); // each run gives up the one before
  Window->btnTpsReel->click();
  AwaitRun();
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 1004 + 21);
  EXPECT_DOUBLE_EQ(TotalTime, 0.2);
  FakeBoard::OnSample = nullptr;
  Dialogs->Answer(TModalResult::Discard);
  Window->btnTpsReel->click();
  AwaitRun();
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 1004 + 21 + 1004);
  EXPECT_DOUBLE_EQ(TotalTime, 10.03);
  EXPECT_EQ(Window->ebxTotalTime->text().toStdString(), "10");
}

TEST_F(MainWindowTest, AWholeRunShowsTheRedCurve) {
  Start();
  FakeBoard::Sample = [](std::int64_t, std::uint16_t* w) { w[0] = 2048; };
  RequestedTotalTime = 1.0;
  Window->btnTpsReel->click();
  AwaitRun();
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 104);
  // Row of 50 % in the middle of the work area holds the curve's colour somewhere.
  const TBitmap& picture = *Graph().MyBitmap;
  int red = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) red += picture.Pixel(x, y) == 200u;
  EXPECT_GT(red, 100);
}

TEST_F(MainWindowTest, ClosingDuringARunClosesTheBoardThenStopsIt) {
  Start();
  FakeBoard::OnSample = [this](std::int64_t i) {
    if (i == 20) QTimer::singleShot(0, Window.get(), [this] { Window->close(); });
  };
  Dialogs->Answer(TModalResult::Discard); // the run is not saved
  Window->btnTpsReel->click();
  AwaitRun();
  const auto names = FakeBoard::Names();
  const auto close = std::find(names.begin(), names.end(), "CloseBoard");
  ASSERT_NE(close, names.end());
  EXPECT_EQ(std::find(close, names.end(), "MakeAcquisition"), names.end());
  EXPECT_EQ(names.back(), "StopAcquisition");
  EXPECT_EQ(FakeBoard::Count("MakeAcquisition"), 21);
  EXPECT_FALSE(Window->isVisible());
}

} // namespace
