/*
 * Tests the main window's start-up against a fake board and scripted dialogs. The cases are a
 * board found at once, found after retries, ignored, aborted, and a damaged calibration file.
 * Later tests check the window's fixed layout, the group boxes' contents, the curves shown at
 * start, and a window shown maximized before its start-up ran. FakeBoard records each call by name
 * with its arguments, and the dialogs fake answers with the queued replies in order while keeping
 * every message it showed.
 */
#include "MainWindowFixture.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QToolBar>

#include <set>

namespace {

using Names = std::vector<std::string>;

// With the board answering at once, no box is shown and the start-up makes exactly these four
// board calls in this order. SetTimeStep is called once and SetAcqNbPts last, each with the
// argument checked here.
TEST_F(MainWindowTest, BoardPresentStartsWithoutAnyBox) {
  FakeBoard::Serial = 1234;
  Start();
  ASSERT_TRUE(Window->StartupDone());
  EXPECT_TRUE(Dialogs->Asked().empty());
  EXPECT_EQ(Window->MenuSN->text().toStdString(), "SN: 1234");
  EXPECT_EQ(FakeBoard::CallsOf("SetTimeStep").at(0).Args, std::vector<std::int32_t>{6250});
  EXPECT_EQ(FakeBoard::Count("SetTimeStep"), 1);
  EXPECT_EQ(FakeBoard::CallsOf("SetAcqNbPts").back().Args, std::vector<std::int32_t>{251});
  EXPECT_EQ(AcqNbPoints, 1004);
  EXPECT_EQ(Names(FakeBoard::Names()), (Names{"InitBoard", "GetSerialNumber", "SetTimeStep", "SetAcqNbPts"}));
  EXPECT_EQ(Window->ebxTotalTime->text().toStdString(), "10");
  EXPECT_EQ(LineX1Data.size(), 2048u);
  EXPECT_EQ(CalibTable, (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(MainWindowTest, AbsentThenPresentAfterTwoRetries) {
  // Each negative handle makes one InitBoard fail, and each failure asks once and takes the next
  // queued Retry. That gives two boxes, three InitBoard calls, and the board set up only once,
  // after the third succeeds.
  FakeBoard::InitHandles = {-1, -1};
  Dialogs->Answer(TModalResult::Retry);
  Dialogs->Answer(TModalResult::Retry);
  Start();
  ASSERT_TRUE(Window->StartupDone());
  ASSERT_EQ(Dialogs->Messages().size(), 2u);
  const auto box = Dialogs->Messages()[0];
  EXPECT_EQ(box.Type, TMsgDlgType::Information);
  EXPECT_EQ(box.Text, "QUINDRAL not found.\rCheck power supply and cables.");
  EXPECT_EQ(box.Buttons, (TMsgDlgButtons{TMsgDlgBtn::Abort, TMsgDlgBtn::Retry, TMsgDlgBtn::Ignore}));
  EXPECT_EQ(FakeBoard::Count("InitBoard"), 3);
  EXPECT_EQ(FakeBoard::Count("SetTimeStep"), 1);
}

TEST_F(MainWindowTest, IgnoreGoesOnWithoutBoard) {
  // After Ignore, InitBoard is not tried again, yet the time step and point count are still sent
  // once and the window is shown.
  FakeBoard::InitHandles = {-1};
  Dialogs->Answer(TModalResult::Ignore);
  Start();
  ASSERT_TRUE(Window->StartupDone());
  EXPECT_EQ(FakeBoard::Count("InitBoard"), 1);
  EXPECT_EQ(FakeBoard::Count("SetTimeStep"), 1);
  EXPECT_EQ(FakeBoard::Count("SetAcqNbPts"), 1);
  EXPECT_TRUE(Window->isVisible());
}

TEST_F(MainWindowTest, AbortClosesTheBoardAndCallsItNoMore) {
  // After Abort, CloseBoard follows the failed InitBoard and nothing else is called; the start-up
  // never completes and the window stays hidden.
  FakeBoard::InitHandles = {-1};
  Dialogs->Answer(TModalResult::Abort);
  Start();
  EXPECT_FALSE(Window->StartupDone());
  EXPECT_FALSE(Window->isVisible());
  EXPECT_EQ(Names(FakeBoard::Names()), (Names{"InitBoard", "CloseBoard"}));
}

TEST_F(MainWindowTest, DamagedCalibrationIsReportedAndStartUpGoesOn) {
  // The program folder is the test binary's; put a short file for the fake's serial there.
  FakeBoard::Serial = 987654;
  // The calibration file is looked up by the board's serial number with the .ETA extension in the
  // executable's folder. Here it holds only one four-byte integer, so reading further runs past
  // its end.
  const std::string path = ExtractFilePathOfExe() + "987654.ETA";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const std::int32_t n = 3;
    std::fwrite(&n, 4, 1, f);
    std::fclose(f);
  }
  Start();
  // The file is removed before any ASSERT can leave the test, so it never outlives the test.
  std::remove(path.c_str());
  ASSERT_TRUE(Window->StartupDone());
  ASSERT_EQ(Dialogs->Messages().size(), 1u);
  EXPECT_EQ(Dialogs->Messages()[0].Type, TMsgDlgType::Error);
  EXPECT_EQ(Dialogs->Messages()[0].Caption, "QUINDRAL");
  EXPECT_EQ(Dialogs->Messages()[0].Text,
            "The calibration file " + path +
                " is damaged (Read beyond end of file).\rThe calibration table was not loaded. Replace the file "
                "with the one delivered with the board.");
  // The table keeps its default two zeros, and the board is configured as if no file had been
  // read.
  EXPECT_EQ(CalibTable, (std::vector<float>{0.0f, 0.0f}));
  EXPECT_EQ(FakeBoard::CallsOf("SetTimeStep").at(0).Args, std::vector<std::int32_t>{6250});
  EXPECT_EQ(FakeBoard::CallsOf("SetAcqNbPts").back().Args, std::vector<std::int32_t>{251});
}

TEST_F(MainWindowTest, WindowLayout) {
  Start();
  EXPECT_EQ(Window->windowTitle().toStdString(), "Quindral");
  // These base sizes, an 800x600 frame with the chart at (0, 80) and 785x453, are what the
  // maximized test grows from.
  EXPECT_EQ(Window->frameGeometry().size(), QSize(800, 600));
  EXPECT_EQ(Graph().width(), 785);
  EXPECT_EQ(Graph().height(), 453);
  EXPECT_EQ(Graph().pos(), QPoint(0, 80));

  // Toolbar: ten buttons and three separators, in order.
  Names hints;
  // Only buttons with a tooltip are counted, so separators and other children drop out. section("
  // (", 0, 0) keeps the text before the bracketed key.
  for (QObject* child : Window->MainToolBar->children())
    if (auto* b = qobject_cast<QToolButton*>(child); b && !b->toolTip().isEmpty())
      hints.push_back(b->toolTip().section(" (", 0, 0).toStdString()); // the key follows in brackets
  EXPECT_EQ(hints, (Names{"Open file", "Save acquisition", "Print", "Continuous acquisition", "Vertical markers",
                          "Horizontal markers", "Grid", "Zoom", "Display all"}));
  // The four display toggles are checkable and the five one-shot buttons are not.
  for (QToolButton* toggle : {Window->btnTpsReel, Window->btnCursV, Window->btnCursH, Window->btnGrille})
    EXPECT_TRUE(toggle->isCheckable());
  for (QToolButton* push :
       {Window->btnOuvrir, Window->btnEnregistrer, Window->btnImprimer, Window->btnZoom, Window->btnUnZoom})
    EXPECT_FALSE(push->isCheckable());

  EXPECT_EQ(Window->gbxCurseurs->title().toStdString(), "Markers ");
  EXPECT_EQ(Window->gbxCurseurs->geometry(), QRect(1, 39, 520, 35));
  EXPECT_EQ(Window->ebxGroupFFT->geometry(), QRect(527, 39, 258, 35));
  EXPECT_EQ(Window->ebxTotalTime->geometry(), QRect(104, 11, 53, 21));

  // Menus.
  Names captions;
  // Hidden entries get a " (hidden)" suffix, so one list checks both the captions and their
  // visibility.
  for (QAction* a : Window->Exporter1->actions())
    captions.push_back(a->text().toStdString() + (a->isVisible() ? "" : " (hidden)"));
  EXPECT_EQ(captions, (Names{"CSV (Excel-Text file)", "Image Bitmap", "Image PNG", "Image SVG", "Regressi (hidden)",
                             "Synchronie (hidden)", "Excel (hidden)"}));
  EXPECT_EQ(Window->Releasev611->text().toStdString(), "Release v1.4");
  // Only the first curve is checked and the third is hidden, which matches the start-up signal
  // state checked in OnlyGainX1IsShownInRedAtStart.
  EXPECT_TRUE(Window->CurveEntry(0)->isChecked());
  EXPECT_FALSE(Window->CurveEntry(1)->isChecked());
  EXPECT_FALSE(Window->CurveEntry(2)->isVisible());

  // The eleven actions, named and categorised.
  const std::pair<QAction*, const char*> actions[] = {{Window->RefreshMainDisplay, "Affichage"},
                                                      {Window->InitMainGraph, "Affichage"},
                                                      {Window->StartRealTime, "Acquisition"},
                                                      {Window->SaveCCDLine, "File"},
                                                      {Window->OpenCCDLine, "File"},
                                                      {Window->PrintDisplayGraph, "File"},
                                                      {Window->DisplayMainConfig, "Affichage"},
                                                      {Window->DisplayTime, "Affichage"},
                                                      {Window->ChangeMainDisplay, "Affichage"},
                                                      {Window->ChangeXValues, "Affichage"},
                                                      {Window->SetAcqNbPoints, "Acquisition"}};
  // Each action's text equals its object name, and its "Category" property groups it as listed.
  for (auto [action, category] : actions) {
    EXPECT_EQ(action->text(), action->objectName());
    EXPECT_EQ(action->property("Category").toString().toStdString(), category);
  }
}

// Each box's caption sits in its frame's top edge; everything else lies inside the frame,
// below its top line and clear of its sides, at the window's own places.
TEST_F(MainWindowTest, GroupBoxesEncloseTheirContents) {
  // The style, not fixed numbers, gives the frame and caption rectangles. The caption must
  // straddle the frame's top edge, its top above it and its bottom below it.
  Start();
  EXPECT_EQ(Window->gbxCurseurs->toolTip().toStdString(), "Marker readings");
  for (QGroupBox* box : {Window->gbxCurseurs, Window->ebxGroupFFT}) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    const QRect frame = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, box);
    const QRect caption = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    EXPECT_LT(caption.top(), frame.top()) << box->objectName().toStdString();
    EXPECT_GT(caption.bottom(), frame.top()) << box->objectName().toStdString();
    const QRect inside = frame.adjusted(2, 2, -2, -2);
    for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // The space a child uses is its size hint grown to its minimum size but capped at its actual
      // size. A widget larger than it needs is not blamed for empty room. It must fit 2 px inside
      // the frame.
      const QRect used(child->pos(), child->sizeHint().expandedTo(child->minimumSize()).boundedTo(child->size()));
      EXPECT_TRUE(inside.contains(used)) << child->objectName().toStdString() << " at " << used.x() << "," << used.y()
                                         << " " << used.width() << "x" << used.height();
    }
  }
  EXPECT_EQ(Window->Bevel2->geometry(), QRect(271, 12, 2, 20));
  EXPECT_EQ(Window->Label10->pos(), QPoint(12, 16));
  EXPECT_EQ(Window->Label11->pos(), QPoint(163, 14));
  EXPECT_EQ(Window->lblDeltaY->pos(), QPoint(431, 18));
}

// The colours are compared as raw stored numbers; the unit texts are those of the started chart.
TEST_F(MainWindowTest, OnlyGainX1IsShownInRedAtStart) {
  Start();
  const TSignal& s = Graph().Signal();
  EXPECT_TRUE(s.GetCurveState(0));
  EXPECT_FALSE(s.GetCurveState(1));
  EXPECT_EQ(s.Color[0], 200u);
  EXPECT_EQ(s.Color[1], 51200u);
  EXPECT_EQ(Graph().Rules().HUnitText(), "s");
  EXPECT_EQ(Graph().Rules().VUnitText(), "%");
}

} // namespace

namespace {

// The window reaches the screen before the start-up, its chart area plain rather than a
// chart the start-up has not set up; the start-up then sets the chart up for the size the
// window is shown at, and the markers stay where it put them.
TEST_F(MainWindowTest, ShownMaximizedTheChartIsPlainUntilStartedForTheShownSize) {
  // The window is shown without AwaitStartup: the start-up waits for the first picture, so no
  // board call has been made yet.
  Window = std::make_unique<TfrmMain>();
  Window->showMaximized();
  EXPECT_FALSE(Window->StartupDone()) << "the start-up waits for the first picture";
  EXPECT_TRUE(FakeBoard::Names().empty());
  // A grab of the window is clipped to the chart area and sampled every third pixel in both
  // directions. It returns the number of distinct colours, where 1 means a plain fill.
  const auto chartColours = [&] {
    const QImage shot = Window->grab().toImage();
    const QRect area = QRect(Graph().mapTo(Window.get(), QPoint(0, 0)), Graph().size()) & shot.rect();
    std::set<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); y += 3)
      for (int x = area.left(); x <= area.right(); x += 3) colours.insert(shot.pixel(x, y));
    return colours.size();
  };
  EXPECT_EQ(chartColours(), 1u) << "a plain chart area at the first picture";
  AwaitStartup();
  ASSERT_TRUE(Window->StartupDone());
  EXPECT_GT(chartColours(), 2u) << "the started chart once the start-up is over";
  const QSize work = Window->screen()->availableGeometry().size();
  // The chart grows by exactly the work area's excess over the 800x600 frame. For example, a
  // 1920x1040 work area gives 785+1120 by 453+440, that is 1905x893. The auxiliary bitmap must
  // match that size.
  const QSize chart(785 + work.width() - 800, 453 + work.height() - 600);
  EXPECT_EQ(Graph().size(), chart);
  EXPECT_EQ(Graph().MyAuxBitmap->Width(), chart.width());
  EXPECT_EQ(Graph().MyAuxBitmap->Height(), chart.height());
  EXPECT_EQ(Graph().Rules().HUnitText(), "s"); // the started chart, not the stored one
  std::vector<int> placed;
  for (int k = 0; k < 4; ++k) placed.push_back(Graph().aCursor[k]->Position());

  // Pending events, such as later resizes, are run. The frame must then fill the work area while
  // the chart size and all four marker positions stay as the start-up set them.
  for (int k = 0; k < 20; ++k) QApplication::processEvents();
  EXPECT_EQ(Window->frameGeometry().size(), work);
  EXPECT_EQ(Graph().size(), chart);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Graph().aCursor[k]->Position(), placed[k]) << k;
  // 30 % and 50 % of the stored 512, placed on the shown work area's rows.
  const int rows = chart.height() - 25 - 50;
  EXPECT_NEAR(Graph().aCursor[2]->Value(), 30 * 100.0 / 512, 100.0 / rows);
  EXPECT_NEAR(Graph().aCursor[3]->Value(), 50 * 100.0 / 512, 100.0 / rows);
}

} // namespace
