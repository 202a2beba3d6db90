// The Analysis menu: statistics and fits between the markers, and the printed page's notes.

#include "shell/FMain.h"

#include "analysis/FitModels.h"
#include "global/Curves.h"
#include "platform/Application.h"
#include "shell/ChartAnalysis.h"

#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>

// Needs MainGraph and N3 built first: the analysis object works on the chart, and this menu goes
// into the menu bar just before N3's entry.
void TfrmMain::CreateAnalysisMenu() {
  Analysis = new TChartAnalysis(*MainGraph, this);
  Analyse1 = new QMenu(tr("A&nalysis"), this);
  Analyse1->setObjectName("Analyse1");
  menuBar()->insertMenu(N3->menuAction(), Analyse1);
  // Builds every entry of this menu. Several entries share one object name. The triggered signal
  // runs the handler through Guarded.
  const auto entry = [this](QMenu* menu, const char* name, const QString& caption, auto handler) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [handler] { Guarded(handler); });
    return a;
  };
  entry(Analyse1, "menStatistics", tr("&Statistics between the markers"), [this] { Analysis->ShowStatistics(); });
  QMenu* fits = Analyse1->addMenu(tr("&Fit a model"));
  fits->setObjectName("menFitModels");
  // One entry per row of the model table. The model is copied into the handler and also kept as
  // the action's data, so an entry can be found by its model.
  for (const TFitModelRow& row : FitModels()) {
    const TFitModel model = row.Model;
    QAction* a = entry(fits, "menFitModel", ModelName(model), [this, model] { Analysis->ShowFit(model); });
    a->setData(static_cast<int>(model));
  }
  QMenu* curves = Analyse1->addMenu(tr("Fitted &curve"));
  curves->setObjectName("menFitCurves");
  auto* group = new QActionGroup(curves);
  // c starts at -1, so the first entry, checked at start, stands for the first shown curve. The
  // following entries carry the curve's index, which is what goes into FitCurveChoice. With three
  // curves there are four entries, with data -1, 0, 1 and 2. The action group lets only one be
  // checked.
  for (int c = -1; c < CurveCount(); ++c) {
    const QString caption = c < 0 ? tr("First shown curve") : QString(Curves()[static_cast<std::size_t>(c)].Caption);
    QAction* a = entry(curves, "menFitCurve", caption, [this, c] { Analysis->FitCurveChoice = c; });
    a->setData(c);
    a->setCheckable(true);
    a->setChecked(c < 0);
    group->addAction(a);
  }
  entry(Analyse1, "menRemoveFit", tr("&Remove the fit"), [this] { Analysis->RemoveFit(); });
  Analyse1->addSeparator();
  entry(Analyse1, "menCopyResults", tr("&Copy the results"), [this] { Analysis->CopyResults(); });
  // Cancel leaves the title as it was. OK with an empty box sets an empty title.
  entry(Analyse1, "menPageTitle", tr("Page &title ..."), [this] {
    bool ok = false;
    const QString title = QInputDialog::getText(this, tr("Page title"), tr("Title printed above the chart:"),
                                                QLineEdit::Normal, QString::fromStdString(Analysis->PageTitle), &ok);
    if (ok) Analysis->PageTitle = title.toStdString();
  });
}

void TfrmMain::FillPageNotes() {
  std::vector<std::string> lines;
  // A pair whose first label reads "-" adds no line; SetMarkerPair puts that text in while a pair
  // shows no reading. Otherwise the pair adds one line: its three readouts joined by four spaces,
  // as in "X1=...    X2=...    X2-X1=...".
  const auto join = [&](QLabel* a, QLabel* b, QLabel* delta) {
    if (a->text() != "-")
      lines.push_back((QStringList{a->text(), b->text(), delta->text()}.join("    ")).toStdString());
  };
  join(lblCursX1, lblCursX2, lblDeltaX);
  join(lblCursY1, lblCursY2, lblDeltaY);
  // A run that no file holds must name no file on the page, so the name of a file opened earlier
  // is cleared before the notes are filled.
  if (RunUnsaved()) Analysis->RunFile.clear();
  Analysis->FillPageNotes(lines);
}
