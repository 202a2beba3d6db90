#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "chart/Signal.h"
#include "chart/Zoom.h"
#include "shell/Global.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <thread>

// Until the main window lands: opens the board, plans the default run and lets the
// user record it.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("QUINDRAL");
  AppPath = QCoreApplication::applicationDirPath().toStdString() + "/";

  TZoom view;
  TSignal signal(&view);
  signal.SetNbCrv(2);

  QMainWindow window;
  window.setWindowTitle("Quindral");
  window.setMinimumSize(800, 600);
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  auto* status = new QLabel;
  auto* button = new QPushButton("Continuous acquisition");
  button->setCheckable(true);
  layout->addWidget(button);
  layout->addWidget(status);
  layout->addStretch();
  window.setCentralWidget(central);

  const bool present = BoardInit() == 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  BoardReadSerial();
  BoardSetTimeStep(6250);
  PlanAcquisition();
  status->setText(present ? QString("SN: %1").arg(SerialNumber) : QString("No board"));

  TRunActions actions;
  actions.SetAcqNbPoints = [] { PlanAcquisition(); };
  actions.RefreshMainDisplay = [&] {
    CopyChannelsToSignal(signal);
    const int n = signal.NbPts();
    status->setText(QString("%1 samples, channel 1: %2 %").arg(n - 1).arg(n > 1 ? LineX1Data[n - 2] : 0.0, 0, 'f', 2));
    QCoreApplication::processEvents();
  };
  actions.StartRealTime = [&] { StartRealTime(signal, actions); };
  actions.SetTpsReelDown = [&](bool down) { button->setChecked(down); };
  QObject::connect(button, &QPushButton::clicked, [&](bool down) { TpsReelClick(down, actions); });
  QObject::connect(&app, &QApplication::aboutToQuit, [] {
    bAcquiring = false;
    BoardClose();
  });

  window.show();
  return QApplication::exec();
}
