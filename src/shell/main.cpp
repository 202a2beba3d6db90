#include "acquisition/RunJournal.h"
#include "platform/Application.h"
#include "shell/FMain.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The title is the application's name, under which its data and settings live.
  Application.SetTitle("QUINDRAL");
  TfrmMain frmMain;
  frmMain.SetJournalPath(RunJournalPath());
  frmMain.showMaximized();
  // Abort at the board's box ends the program before the window is shown.
  if (!frmMain.isVisible()) return 0;
  // A run named on the command line (as a file manager starts us) opens once the window
  // is up; Qt has taken its own options out of the arguments.
  const std::vector<std::string> arguments = CommandLineNames(argc, argv);
  QTimer::singleShot(0, &frmMain, [&] { Guarded([&] { frmMain.OpenFromArguments(arguments); }); });
  return QApplication::exec();
}
