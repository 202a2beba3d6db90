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
#include "shell/StatusText.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

#include <algorithm>
#include <iterator>

#include <dlfcn.h>

namespace {

QString Seconds(double s) {
  std::string text;
  AppendFixed(text, s, 2, 15);
  return QString::fromStdString(text);
}

// Stand-ins for the numbers while a pattern is cut: private characters no text holds.
constexpr char16_t kNumberMark = 0xe000;

// The file the board's operations were found in: the library beside the program, or
// whatever stands in for it.
QString BoardLibraryFile() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&QUINDRAL_InitBoard), &info) == 0 || !info.dli_fname) return {};
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

// The status text's place in the status line. A run changes the text at every refresh: a label of
// fixed size takes it without laying out the status line and the whole window again, so the
// line lays out this place and the label takes the place's size.
class TStatusPlace : public QWidget {
public:
  explicit TStatusPlace(QWidget* parent) : QWidget(parent) {}
  QLabel* Text = nullptr;
  QSize sizeHint() const override { return Text ? Text->sizeHint() : QSize(); }
  // as high as a line of text, and as narrow as the window lets it be: a long text is cut, never
  // widening the window
  QSize minimumSizeHint() const override { return {0, Text ? Text->minimumSizeHint().height() : 0}; }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (Text) Text->setFixedSize(size());
  }
};

} // namespace

void TfrmMain::CreateStatusLine() {
  auto* place = new TStatusPlace(this);
  lblStatus = new TStatusText(place);
  lblStatus->setObjectName("lblStatus");
  place->Text = lblStatus;
  lblNoBoard = new QLabel(tr("No board: runs record zeros"), this);
  lblNoBoard->setObjectName("lblNoBoard");
  lblNoBoard->setStyleSheet("color: white; background: #b00000; padding: 0px 6px; font-weight: bold");
  lblNoBoard->setVisible(false);
  statusBar()->setObjectName("StatusBar");
  statusBar()->setSizeGripEnabled(false);
  statusBar()->addWidget(place, 1);
  lblDevice = new QLabel(this);
  lblDevice->setObjectName("lblDevice");
  lblDevice->setVisible(false);
  statusBar()->addPermanentWidget(lblNoBoard);
  statusBar()->addPermanentWidget(lblDevice);
}

void TfrmMain::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) FRunText = {};
  QMainWindow::changeEvent(event);
}

// What tr(...).arg(elapsed, total).arg(taken) gives, the pattern looked up and cut once: the
// places of its numbers are found by arg itself.
QString TfrmMain::RunText(int taken) {
  const QString elapsed = Seconds(taken > 0 ? (taken - 1) * TimeStep : 0.0);
  TRunTextPlan& plan = FRunText;
  if (plan.Total != TotalTime || plan.Separator != FormatSettings().DecimalSeparator || plan.TotalText.isEmpty()) {
    plan.Total = TotalTime;
    plan.Separator = FormatSettings().DecimalSeparator;
    plan.TotalText = Seconds(TotalTime);
  }
  if (!plan.Known) {
    plan.Known = true;
    plan.Pattern = tr("Recording: %1 s of %2 s, %3 samples");
    const QString& pattern = plan.Pattern;
    const QChar marks[] = {QChar(kNumberMark), QChar(kNumberMark + 1), QChar(kNumberMark + 2)};
    // a localized number, or a pattern that holds the stand-ins, is left to arg
    plan.Cut = !pattern.contains(QStringLiteral("%L")) &&
               std::none_of(std::begin(marks), std::end(marks), [&](QChar m) { return pattern.contains(m); });
    if (plan.Cut) {
      const QString marked = pattern.arg(QString(marks[0]), QString(marks[1])).arg(QString(marks[2]));
      plan.Pieces = {QString()};
      for (const QChar c : marked) {
        const int k = c.unicode() - kNumberMark;
        if (k >= 0 && k < 3) {
          plan.Numbers.push_back(k);
          plan.Pieces.push_back(QString());
        } else {
          plan.Pieces.back() += c;
        }
      }
    }
  }
  if (!plan.Cut) return plan.Pattern.arg(elapsed, plan.TotalText).arg(taken);
  const QString count = QString::number(taken);
  const QString* numbers[] = {&elapsed, &plan.TotalText, &count};
  QString text = plan.Pieces[0];
  for (std::size_t k = 0; k < plan.Numbers.size(); ++k) {
    text += *numbers[plan.Numbers[k]];
    text += plan.Pieces[static_cast<qsizetype>(k) + 1];
  }
  return text;
}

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
  lblStatus->SetStatus(text);
  lblNoBoard->setVisible(FNoBoard);
  if (!RunInProgress()) {
    // a real instrument in place of the simulated board is named; a plain board library names nothing
    const QString device = QString::fromStdString(BoardDeviceInUse());
    if (lblDevice->text() != device) lblDevice->setText(device);
    lblDevice->setVisible(!device.isEmpty() && !FNoBoard);
  }

  QString title = QStringLiteral("Quindral");
  if (!FRunFileName.empty())
    title = QFileInfo(QString::fromStdString(FRunFileName)).fileName() + QStringLiteral("[*] - ") + title;
  else if (FRunUnsaved || RunInProgress())
    title =
        (FRunSource == TRunSource::Recovered ? tr("Recovered run") : tr("New run")) + QStringLiteral("[*] - ") + title;
  if (windowTitle() != title) setWindowTitle(title);
  if (isWindowModified() != FRunUnsaved) setWindowModified(FRunUnsaved);
}

void TfrmMain::TellUser(const QString& text) {
  FLastNote = text;
  statusBar()->showMessage(text, 8000);
}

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
