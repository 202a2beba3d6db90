#include "acquisition/RunJournal.h"
#include "platform/Application.h"
#include "shell/FMain.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Application.SetTitle("QUINDRAL");
  TfrmMain frmMain;
  frmMain.SetJournalPath(RunJournalPath());
  frmMain.showMaximized();
  // Abort at the board's box ends the program before the window is shown.
  if (!frmMain.isVisible()) return 0;
  return QApplication::exec();
}
