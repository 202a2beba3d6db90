// What the window says of itself: the status line, the title and the About box.

#include "shell/FMain.h"

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "acquisition/BoardDevices.h"
#include "acquisition/QuindralUSB.h"
#include "chart/Chart2D.h"
#include "global/Global.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

#include <dlfcn.h>

namespace {

// Formats seconds in fixed notation with two decimals, the form every time in the status line and
// the run text takes.
QString Seconds(double s) { return QString::fromStdString(FloatToStrF(s, TFloatFormat::ffFixed, 15, 2)); }

// The file the board's operations were found in: the library beside the program, or
// whatever stands in for it.
QString BoardLibraryFile() {
  // dladdr asks the dynamic loader which loaded file holds the board's init function; a zero
  // return or a missing file name gives an empty string, which ShowAbout shows as unknown.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&QUINDRAL_InitBoard), &info) == 0 || !info.dli_fname) return {};
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

} // namespace

// Builds the status bar: a stretching status label on the left, then the no-board and device
// labels as permanent widgets on the right, both hidden until ShowRunState sets them.
void TfrmMain::CreateStatusLine() {
  lblStatus = new QLabel(this);
  lblStatus->setObjectName("lblStatus");
  // a long text is cut, never widening the window
  lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lblNoBoard = new QLabel(tr("No board: runs record zeros"), this);
  lblNoBoard->setObjectName("lblNoBoard");
  lblNoBoard->setStyleSheet("color: white; background: #b00000; padding: 0px 6px; font-weight: bold");
  lblNoBoard->setVisible(false);
  statusBar()->setObjectName("StatusBar");
  statusBar()->setSizeGripEnabled(false);
  statusBar()->addWidget(lblStatus, 1);
  lblDevice = new QLabel(this);
  lblDevice->setObjectName("lblDevice");
  lblDevice->setVisible(false);
  statusBar()->addPermanentWidget(lblNoBoard);
  statusBar()->addPermanentWidget(lblDevice);
}

// Elapsed time counts the steps between samples, not the samples: 5 taken with TimeStep 0.01 gives
// (5 - 1) × 0.01 = 0.04 s, and zero or fewer taken gives 0.
QString TfrmMain::RunText(int taken) {
  const QString elapsed = Seconds(taken > 0 ? (taken - 1) * TimeStep : 0.0);
  return tr("Recording: %1 s of %2 s, %3 samples").arg(elapsed, Seconds(TotalTime)).arg(taken);
}

// Rebuilds the status text, the banners, the title and the modified mark from the run's state on
// each call, and does nothing before CreateStatusLine has made the labels.
void TfrmMain::ShowRunState() {
  if (!lblStatus) return;
  const TSignal& signal = MainGraph->Signal();
  QString text;
  if (RunInProgress()) {
    text = RunText(RunSamplesTaken());
  } else {
    const QString file = QFileInfo(QString::fromStdString(FRunFileName)).fileName();
    switch (FRunSource) {
    case TRunSource::None:
      text = tr("Ready");
      break;
    case TRunSource::Recorded:
      text =
          (FRunStopped ? tr("Stopped early: %1 s, %2 samples, not saved") : tr("Recorded: %1 s, %2 samples, not saved"))
              .arg(Seconds(TotalTime))
              .arg(signal.NbPts());
      // A recorded run with no points replaces the stopped or recorded text.
      if (signal.NbPts() == 0) text = tr("Stopped before the first sample: nothing recorded");
      break;
    case TRunSource::Recovered:
      text = tr("Recovered after a crash: %1 samples, not saved").arg(signal.NbPts());
      break;
    case TRunSource::Opened:
      text = tr("Opened %1: %2 s, %3 samples").arg(file, Seconds(TotalTime)).arg(signal.NbPts());
      break;
    case TRunSource::Saved:
      text = tr("Saved as %1: %2 s, %3 samples").arg(file, Seconds(TotalTime)).arg(signal.NbPts());
      break;
    }
  }
  lblStatus->setText(text);
  lblNoBoard->setVisible(FNoBoard);
  // The device label is changed only outside a run, so it stays as it was while recording.
  if (!RunInProgress()) {
    // a real instrument in place of the simulated board is named; a plain board library names nothing
    const QString device = QString::fromStdString(BoardDeviceInUse());
    if (lblDevice->text() != device) lblDevice->setText(device);
    lblDevice->setVisible(!device.isEmpty() && !FNoBoard);
  }

  // The title leads with the file's name when there is one, else with a new or recovered run's
  // name while unsaved or recording; "[*]" is where Qt shows the modified mark that
  // setWindowModified sets.
  QString title = QStringLiteral("Quindral");
  if (!FRunFileName.empty())
    title = QFileInfo(QString::fromStdString(FRunFileName)).fileName() + QStringLiteral("[*] - ") + title;
  else if (FRunUnsaved || RunInProgress())
    title =
        (FRunSource == TRunSource::Recovered ? tr("Recovered run") : tr("New run")) + QStringLiteral("[*] - ") + title;
  if (windowTitle() != title) setWindowTitle(title);
  if (isWindowModified() != FRunUnsaved) setWindowModified(FRunUnsaved);
}

// The note is kept in FLastNote and shown for 8000 ms, unless a later message replaces it sooner.
void TfrmMain::TellUser(const QString& text) {
  FLastNote = text;
  statusBar()->showMessage(text, 8000);
}

// The About text joins the version, the release action's text, the board library's path, the
// serial-number menu text and the no-board note; the device line is added only when one is in use.
void TfrmMain::ShowAbout() {
  const QString library = BoardLibraryFile();
  QString text =
      tr("Quindral %1\r%2\r\rThe program of the Quindral acquisition board: two 12-bit channels, "
         "one sample every 10 ms.\r\rBoard library: %3\r%4%5")
          .arg(QStringLiteral(QUINDRAL_VERSION), Releasev611->text(), library.isEmpty() ? tr("unknown") : library,
               MenuSN->text(), FNoBoard ? tr(" (no board: runs record zeros)") : QString());
  const QString device = QString::fromStdString(BoardDeviceInUse());
  if (!device.isEmpty()) text += tr("\rDevice: %1").arg(device);
  Dialogs().MessageBox(TMsgDlgType::Information, tr("About Quindral").toStdString(), text.toStdString(),
                       {TMsgDlgBtn::OK});
}
