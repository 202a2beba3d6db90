// The run file and the exports of the main window.

#include "shell/FMain.h"

#include "acquisition/AcquisitionRun.h"
#include "chart/Chart2D.h"
#include "files/OpenSaveExport.h"
#include "global/Curves.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "shell/ChartAnalysis.h"
#include "shell/RecentRuns.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <cstdio>

namespace {

// Marked for translation under the TfrmMain context. MayReplaceRun translates them through tr()
// when it asks.
const char* const SaveBeforeClosing = QT_TRANSLATE_NOOP("TfrmMain", "Save the recorded run before closing?");
const char* const SaveBeforeNewRun =
    QT_TRANSLATE_NOOP("TfrmMain", "Save the recorded run before a new run replaces it?");

// The first local file dropped whose name ends exactly with the run file's extension.
QString DroppedRunFile(const QMimeData* data) {
  // Null data, or data without URLs, gives an empty string, which both drag handlers read as "no
  // run file". The extension test is case sensitive, so a name ending in ".QNDR" is not taken.
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile() && url.toLocalFile().endsWith(QStringLiteral(".qndr"))) return url.toLocalFile();
  return {};
}

} // namespace

// With nothing unsaved it returns true and asks nothing. Save runs the save action through
// Execute, and its success shows only as RunFileInMemory clearing FRunUnsaved. Discard removes the
// journal so that it is not offered again. Cancel, or any other answer, returns false.
bool TfrmMain::MayReplaceRun(bool byNewRun) {
  if (!FRunUnsaved) return true;
  switch (MessageDlg(tr(byNewRun ? SaveBeforeNewRun : SaveBeforeClosing).toStdString(), TMsgDlgType::Confirmation,
                     {TMsgDlgBtn::Save, TMsgDlgBtn::Discard, TMsgDlgBtn::Cancel})) {
  case TModalResult::Save:
    Execute(SaveCCDLine);
    return !FRunUnsaved; // a cancelled or refused save keeps the window and the run
  case TModalResult::Discard:
    ForgetJournal();
    return true;
  default:
    return false;
  }
}

// Shared end of an open and a save. It records the source and the file name, adds the file to the
// recent runs and rebuilds that menu. An opened file drops any fit, while a saved one keeps it and
// removes the journal.
void TfrmMain::RunFileInMemory(const std::string& path, bool saved) {
  FRunUnsaved = false;
  FRunSource = saved ? TRunSource::Saved : TRunSource::Opened;
  FRunFileName = path;
  ShowRunState();
  RecentRuns::Add(QString::fromStdString(path));
  Analysis->RunFile = path;
  if (!saved) Analysis->ForgetFit();
  FillRecentRuns();
  if (saved) ForgetJournal();
}

void TfrmMain::ForgetJournal() {
  // The result of std::remove is not checked, so a journal file that is already gone is no error.
  if (!FJournalPath.empty() && !RunInProgress()) std::remove(FJournalPath.c_str());
}

// Callbacks for the open code, in this order: new sample times, the display set-up from the opened
// file, then the file recorded as opened.
TOpenActions TfrmMain::OpenActions() {
  return {[this] { Execute(ChangeXValues); }, [this] { Execute(DisplayMainConfig); },
          [this](const std::string& path) { RunFileInMemory(path, false); }};
}

void TfrmMain::SaveCCDLineExecute() {
  // What is saved is the run as it ends: a run going on is taken to its stop first.
  FinishRun();
  // Only a save that reports success marks the run as saved, under the dialog's file name.
  if (SaveAcquisitionFile(SaveDialog, *MainGraph)) RunFileInMemory(SaveDialog.FileName, true);
}

void TfrmMain::ExportChart(int kind) {
  const TExportWritten w = ExportChartData(SaveDialog, kind, *MainGraph);
  // An export that wrote nothing tells the user nothing.
  if (!w.Written) return;
  QStringList curves;
  // A curve index past the end of the table is named by its one-based number: index 5 with five
  // curves reads "curve 6".
  for (int c : w.Curves)
    curves << (c < CurveCount()
                   ? QCoreApplication::translate("TCurveRow", Curves()[static_cast<std::size_t>(c)].Caption)
                   : tr("curve %1").arg(c + 1));
  TellUser(tr("%1 written: %2 of %3 points, %4, %5.")
               .arg(QFileInfo(QString::fromStdString(w.FileName)).fileName())
               .arg(w.Points)
               .arg(w.Of)
               .arg(w.Zoomed ? tr("the zoomed window") : tr("the whole run"))
               .arg(curves.isEmpty() ? tr("no curve shown") : curves.join(QStringLiteral(", "))));
}

void TfrmMain::OpenCCDLineExecute() {
  // The question comes first, so Cancel leaves the run in memory untouched and no dialog opens.
  if (!MayReplaceRun()) return;
  OpenAcquisitionFile(OpenDialog, *MainGraph, OpenActions());
}

void TfrmMain::OpenRunFile(const std::string& path) {
  if (!MayReplaceRun()) return;
  OpenNamedAcquisitionFile(path, *MainGraph, OpenActions());
}

void TfrmMain::OpenFromArguments(const std::vector<std::string>& arguments) {
  // Only the first argument is used, and nothing opens after Abort.
  if (arguments.empty() || FAborted) return;
  OpenRunFile(arguments.front());
}

std::vector<std::string> CommandLineNames(int argc, char** argv) {
  // argv[0] is the program's own name, so an argc of 0 or 1 gives an empty list. The bytes are
  // copied as given, with no conversion.
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

// The menu is rebuilt from scratch each time and numbered from 1 for the accelerator keys. Each
// handler keeps its own copy of the path. With no runs the submenu is disabled.
void TfrmMain::FillRecentRuns() {
  RecentRuns1->clear();
  const QStringList runs = RecentRuns::List();
  for (int i = 0; i < runs.size(); ++i) {
    const QFileInfo file(runs[i]);
    QAction* entry = RecentRuns1->addAction(
        QStringLiteral("&%1 %2  (%3)").arg(i + 1).arg(file.fileName(), QDir::toNativeSeparators(file.path())));
    entry->setData(runs[i]);
    const std::string path = runs[i].toStdString();
    connect(entry, &QAction::triggered, this, [this, path] { Guarded([&] { OpenRunFile(path); }); });
  }
  RecentRuns1->menuAction()->setEnabled(!runs.isEmpty());
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
  // Leaving the proposed action unaccepted when no run file is among the URLs makes the window
  // refuse the drag.
  if (!DroppedRunFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
  const QString file = DroppedRunFile(event->mimeData());
  if (file.isEmpty()) return;
  event->acceptProposedAction();
  const std::string path = file.toStdString();
  // The open runs inside Guarded, as the menu handlers' opens do.
  Guarded([&] { OpenRunFile(path); });
}
