#include "platform/Application.h"
#include "shell/FMain.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Application.SetTitle("QUINDRAL");
  TfrmMain frmMain;
  frmMain.showMaximized();
  return QApplication::exec();
}
