#include "MainWindowFixture.h"

#include "platform/Printer.h"
#include "shell/ChartAnalysis.h"
#include "shell/Translations.h"
#include "support/SavePng.h"

#include <QClipboard>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

namespace {

constexpr TColor kFitColour = TChartOverlay{}.Color;

class AnalysisWindowTest : public MainWindowTest {
protected:
  // A discharge restarting every 5 s, as the simulated board's decay gives it without noise;
  // the vertical markers on the second one.
  void StartWithDischarges(double x1, double x2) {
    Start();
    for (std::size_t i = 0; i < LineX1Data.size(); ++i) {
      const double t = static_cast<double>(i) * TimeStep;
      LineX1Data[i] = 95 * std::exp(-std::fmod(t, 5.0) / 0.6) + 2;
    }
    Window->Execute(Window->ChangeXValues);
    Graph().Signal().SetWidth(TimeStep * (Graph().Signal().NbPts() - 1));
    Window->Execute(Window->RefreshMainDisplay);
    Graph().aCursor[0]->SetValue(x1);
    Graph().aCursor[1]->SetValue(x2);
    Window->btnCursV->click();
  }
  // The board's sine (a period of 2 s) with a little uneven noise, and no decay.
  void StartWithSine() {
    Start();
    for (std::size_t i = 0; i < LineX1Data.size(); ++i) {
      const double t = static_cast<double>(i) * TimeStep;
      LineX1Data[i] = 40 * std::sin(3.141592653589793 * t) + 50 + 0.1 * static_cast<double>(i % 7);
    }
    Window->Execute(Window->ChangeXValues);
    Graph().Signal().SetWidth(TimeStep * (Graph().Signal().NbPts() - 1));
    Window->Execute(Window->RefreshMainDisplay);
  }
  TChartAnalysis& Analysis() { return *Window->Analysis; }
  int FitPixels() const {
    const TBitmap& b = *Window->MainGraph->MyBitmap;
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == kFitColour;
    return n;
  }
  void ReleaseOnChart() {
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(300, 100), QPointF(Graph().mapToGlobal(QPoint(300, 100))),
                  Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&Graph(), &e);
    QApplication::processEvents();
  }
};

TEST_F(AnalysisWindowTest, ADecayFitIsDrawnWithItsBoxFollowsTheMarkersAndGoes) {
  StartWithDischarges(5.2, 7.5);
  Analysis().ShowFit(TFitModel::ExpDecay);
  ASSERT_TRUE(Analysis().CurrentFit().has_value());
  const TCurveFit& fit = *Analysis().CurrentFit();
  ASSERT_TRUE(fit.Result.Ok) << fit.Result.Error;
  EXPECT_NEAR(fit.Result.Params[1], 0.6, 1e-9);
  EXPECT_NEAR(fit.Result.Params[2], 2, 1e-9);
  // counted from the stretch's first point: A is the level there
  EXPECT_NEAR(fit.Result.Params[0], 95 * std::exp(-(fit.Origin - 5) / 0.6), 1e-7);
  EXPECT_GE(fit.Origin, Graph().aCursor[0]->Value());
  ASSERT_EQ(Graph().Overlays.size(), 1u);
  const std::vector<std::string>& box = Graph().Overlays[0].BoxLines;
  ASSERT_GE(box.size(), 6u);
  EXPECT_EQ(box[0], "Exponential decay (Gain x1)");
  EXPECT_EQ(box[1], "y = A·e^(−(t − t₁)/τ) + B");
  EXPECT_EQ(box[3].rfind("τ = 0.6 ± ", 0), 0u) << box[3];
  EXPECT_EQ(box[3].substr(box[3].size() - 2), " s");
  EXPECT_GT(FitPixels(), 200);
  SavePng(Graph().MyBitmap->Image(), "analysis_decay_fit");

  const int before = fit.Count;
  Graph().aCursor[1]->SetValue(6.5);
  Graph().Paint2D(); // the marker's value from its pixel, as a drag leaves it
  ReleaseOnChart();
  EXPECT_LT(Analysis().CurrentFit()->Count, before);
  EXPECT_NEAR(Analysis().CurrentFit()->Range.To, Graph().aCursor[1]->Value(), 1e-12);

  Analysis().RemoveFit();
  EXPECT_TRUE(Graph().Overlays.empty());
  EXPECT_EQ(FitPixels(), 0);
}

// A release that moved no marker (the end of a zoom) keeps the fit as it is; new points
// between the markers are fitted again. The overlay's width tells a kept fit from a new one.
TEST_F(AnalysisWindowTest, AReleaseRefitsOnlyWhenThePointsBetweenTheMarkersChanged) {
  StartWithDischarges(5.2, 7.5);
  Analysis().ShowFit(TFitModel::ExpDecay);
  ASSERT_EQ(Graph().Overlays.size(), 1u);
  const int drawn = Graph().Overlays[0].Width;
  Graph().Overlays[0].Width = drawn + 3;
  ReleaseOnChart();
  ASSERT_EQ(Graph().Overlays.size(), 1u);
  EXPECT_EQ(Graph().Overlays[0].Width, drawn + 3) << "refitted though nothing moved";

  for (double& v : LineX1Data) v += 1;
  Window->Execute(Window->ChangeXValues);
  Window->Execute(Window->RefreshMainDisplay);
  ReleaseOnChart();
  ASSERT_EQ(Graph().Overlays.size(), 1u);
  EXPECT_EQ(Graph().Overlays[0].Width, drawn);
  ASSERT_TRUE(Analysis().CurrentFit()->Result.Ok);
  EXPECT_NEAR(Analysis().CurrentFit()->Result.Params[2], 3, 1e-9);
}

// A save keeps the points and the fit; other points in their place (an opened run, a new
// one) take the fit away, where it would describe a curve no longer on screen.
TEST_F(AnalysisWindowTest, AFitGoesWithThePointsItWasMadeTo) {
  StartWithDischarges(5.2, 7.5);
  QTemporaryDir folder;
  const std::string file = folder.filePath("discharges.qndr").toStdString();
  Analysis().ShowFit(TFitModel::ExpDecay);
  Dialogs->AnswerFile(file);
  Window->Execute(Window->SaveCCDLine);
  EXPECT_EQ(Graph().Overlays.size(), 1u) << "a save dropped the fit";
  EXPECT_TRUE(Analysis().CurrentFit().has_value());

  Dialogs->AnswerFile(file);
  Window->Execute(Window->OpenCCDLine);
  EXPECT_TRUE(Graph().Overlays.empty()) << "an opened run kept the fit";
  EXPECT_FALSE(Analysis().CurrentFit().has_value());
  EXPECT_EQ(FitPixels(), 0);

  Analysis().ShowFit(TFitModel::ExpDecay);
  ASSERT_EQ(Graph().Overlays.size(), 1u);
  RequestedTotalTime = 1.0;
  Window->btnTpsReel->click();
  AwaitRun();
  EXPECT_TRUE(Graph().Overlays.empty()) << "a new run kept the fit";
  EXPECT_EQ(FitPixels(), 0);
}

TEST_F(AnalysisWindowTest, AFitThatCannotBeMadeSaysSoInItsBoxAndDrawsNoCurve) {
  StartWithDischarges(5.2, 5.2);
  Analysis().ShowFit(TFitModel::ExpDecay);
  ASSERT_EQ(Graph().Overlays.size(), 1u);
  EXPECT_TRUE(Graph().Overlays[0].X.empty());
  ASSERT_EQ(Graph().Overlays[0].BoxLines.size(), 2u);
  EXPECT_EQ(Graph().Overlays[0].BoxLines[1], "No fit: too few points for this model");
}

// The copied text pastes into a spreadsheet: tab-separated rows, a row per shown curve.
// Without the markers the whole shown window is analysed.
TEST_F(AnalysisWindowTest, ResultsCopyAsTabSeparatedRows) {
  StartWithDischarges(0, 10.03);
  std::fill(LineX1Data.begin(), LineX1Data.end(), 40.0);
  Window->btnCursV->click(); // off
  Window->Execute(Window->RefreshMainDisplay);
  Analysis().ShowFit(TFitModel::Affine);
  Analysis().CopyResults();
  const QStringList rows = QApplication::clipboard()->text().split('\n');
  ASSERT_GE(rows.size(), 5);
  const TSignal& store = Graph().Signal();
  const QString end = QString::number(TimeStep * (store.NbPts() - 1));
  EXPECT_TRUE(rows[0].startsWith("Shown window\t0\t" + end + "\ts")) << rows[0].toStdString();
  EXPECT_TRUE(rows[1].startsWith("Curve\tPoints\tMean (%)\tMin (%)\tt at min (s)")) << rows[1].toStdString();
  // gain x20 is hidden at start: one curve row
  EXPECT_EQ(rows[2].split('\t').mid(0, 4), (QStringList{"Gain x1", QString::number(store.NbPts()), "40", "40"}));
  EXPECT_TRUE(rows[3].isEmpty());
  EXPECT_TRUE(rows[4].startsWith("Fit\tStraight line\tGain x1")) << rows[4].toStdString();
  EXPECT_TRUE(QApplication::clipboard()->text().contains("\na\t0\t"))
      << QApplication::clipboard()->text().toStdString();
}

// A damped sine fitted to a sine that does not decay: its period is found, its time constant
// is not, and the box, the copied text and the printed page say so in words beside the numbers.
TEST_F(AnalysisWindowTest, AFitTheDataDoNotDetermineSaysSoInWords) {
  for (const bool french : {false, true}) {
    SCOPED_TRACE(french ? "French" : "English");
    if (french) {
      ASSERT_TRUE(InstallTranslations(QLocale(QLocale::French, QLocale::France)));
    }
    StartWithSine();
    Analysis().ShowFit(TFitModel::DampedSine);
    const TCurveFit& fit = *Analysis().CurrentFit();
    ASSERT_TRUE(fit.Result.Ok) << fit.Result.Error;
    EXPECT_NEAR(fit.Result.Params[2], 2, 1e-3);
    EXPECT_EQ(fit.Result.Undetermined, std::vector<std::size_t>{1});
    const std::vector<std::string>& box = Graph().Overlays.at(0).BoxLines;
    ASSERT_EQ(box.size(), 11u);
    const std::string words = french ? "Les données ne déterminent pas cet ajustement : l’erreur de τ dépasse sa valeur"
                                     : "The data do not determine this fit: the error of τ exceeds its value";
    EXPECT_EQ(box[2 + 5], words);
    EXPECT_EQ(box[2 + 1].rfind("τ = ", 0), 0u) << box[3];
    SavePng(Graph().MyBitmap->Image(), french ? "analysis_undetermined_fit_fr" : "analysis_undetermined_fit");
    Analysis().CopyResults();
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QString::fromStdString(words)));
    Analysis().FillPageNotes({});
    EXPECT_NE(std::find(Graph().PageNotes.Lines.begin(), Graph().PageNotes.Lines.end(), words),
              Graph().PageNotes.Lines.end());
    Window.reset();
    RemoveTranslations();
  }
}

TEST_F(AnalysisWindowTest, ThePrintedPageCarriesHeaderReadingsAndTheFitAsText) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
    GTEST_SKIP() << "poppler-utils are not installed";
  StartWithDischarges(5.2, 7.5);
  SerialNumber = 4321;
  Analysis().PageTitle = "Discharge of a capacitor";
  Analysis().ShowFit(TFitModel::ExpDecay);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TPrinter paper;
  struct TInstalled {
    TPrinter* Previous;
    ~TInstalled() { SetPrinter(Previous); }
  } installed{SetPrinter(&paper)};
  const QString pdf = folder.filePath("page.pdf");
  paper.SetOutputFileName(pdf.toStdString());
  Dialogs->AnswerPrinter(true);
  Window->btnImprimer->click();

  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString page = QString::fromUtf8(text.readAllStandardOutput());
  for (const QString& expected :
       {QString("Discharge of a capacitor"), QString("Board serial number: 4321"), QString("run not saved"),
        Window->lblCursX1->text(), Window->lblDeltaX->text(), QString("Exponential decay (Gain x1)"),
        QString("RMSE = "), QString::fromUtf8("τ = 0.6")})
    EXPECT_TRUE(page.contains(expected)) << expected.toStdString() << "\n" << page.toStdString();

  const QString picture = folder.filePath("page");
  QProcess ppm;
  ppm.start("pdftoppm", {"-r", "100", "-png", "-singlefile", pdf, picture});
  ASSERT_TRUE(ppm.waitForFinished(30000));
  const QImage image(picture + ".png");
  ASSERT_FALSE(image.isNull());
  SavePng(image, "analysis_printed_page");
}

} // namespace
