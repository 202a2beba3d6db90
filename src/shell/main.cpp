#include "acquisition/QuindralUSB.h"
#include "acquisition/RunJournal.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "shell/BoardDialog.h"
#include "shell/CommandLine.h"
#include "shell/FMain.h"
#include "shell/Translations.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
  // Batch work (--export, --help, ...) needs no window and no board: it ends here.
  if (WantsCommandLine(argc, argv)) return RunCommandLine(argc, argv);
  QApplication app(argc, argv);
  // The window speaks the system's language (LANG), English where it has no translation.
  InstallTranslations();
  // The title is the application's name, under which its data and settings live.
  Application.SetTitle("QUINDRAL");
  // Checked before the board is opened: a library without all eight operations ends here,
  // named, rather than at the first call of the one it lacks.
  const TBoardLibraryFault board = CheckBoardLibrary();
  if (!board.Operation.empty()) {
    const std::string text =
        QCoreApplication::translate("main",
                                    "The board library %1 has no operation %2.\rThe program cannot use this library.")
            .arg(QString::fromStdString(board.Library), QString::fromStdString(board.Operation))
            .toStdString();
    std::fprintf(stderr, "quindral: %s has no operation %s\n", board.Library.c_str(), board.Operation.c_str());
    MessageDlg(text, TMsgDlgType::Error, {TMsgDlgBtn::OK});
    return 1;
  }
  ApplyStoredBoardChoice(); // the device the start-up opens
  TfrmMain frmMain;
  frmMain.SetJournalPath(RunJournalPath());
  frmMain.showMaximized();
  // A run named on the command line (as a file manager starts us) opens once the window
  // has started; Qt has taken its own options out of the arguments. Abort at the board's
  // box closes the window, which ends the program.
  frmMain.OpenOnceStarted(CommandLineNames(argc, argv));
  return QApplication::exec();
}
