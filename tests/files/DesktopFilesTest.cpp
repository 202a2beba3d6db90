// Runs opened from the desktop: the command line, a drop on the window, the recent runs;
// and the file dialogs' folders, kept across a restart.

#include "shell/MainWindowFixture.h"

#include "files/FilesFixture.h"
#include "files/OpenSaveExport.h"
#include "platform/Settings.h"
#include "shell/RecentRuns.h"
#include "support/PipeGuard.h"

#include <QAction>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

void SetSettingsPath(const QString& folder) {
  for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, folder);
}

// A window whose settings live in a folder of the test's own.
class DesktopFiles : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(Settings.isValid());
    SetSettingsPath(Settings.path());
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    SetSettingsPath(qEnvironmentVariable("QUINDRAL_TEST_SETTINGS"));
  }
  std::string Path(const std::string& name) { return Folder.filePath(QString::fromStdString(name)).toStdString(); }
  std::string Write(const std::string& name, const std::string& bytes) {
    WriteBytes(Path(name), bytes);
    return Path(name);
  }
  void Restart() {
    Window.reset();
    Start();
  }
  // Drops the files on the window as a file manager does; true when the window took them.
  bool Drop(const std::vector<std::string>& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& f : files) urls << QUrl::fromLocalFile(QString::fromStdString(f));
    data.setUrls(urls);
    const QPoint at = Window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window.get(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window.get(), &drop);
    return drop.isAccepted();
  }
  std::vector<std::string> RecentEntries() {
    emit Window->RecentRuns1->aboutToShow();
    std::vector<std::string> paths;
    for (QAction* a : Window->RecentRuns1->actions()) paths.push_back(a->data().toString().toStdString());
    return paths;
  }
  // The run in memory is the file's, bit for bit, and shown.
  void ExpectRunOf(const std::string& bytes, const char* path) {
    std::int32_t n = 0;
    std::memcpy(&n, bytes.data() + 4, 4);
    ASSERT_EQ(Graph().Signal().NbPts(), n) << path;
    ASSERT_EQ(LineX1Data.size(), static_cast<std::size_t>(n)) << path;
    EXPECT_EQ(std::memcmp(LineX1Data.data(), bytes.data() + 28, n * 8), 0) << path;
    EXPECT_EQ(std::memcmp(LineX20Data.data(), bytes.data() + 28 + 8 * n, n * 8), 0) << path;
    EXPECT_EQ(Graph().Signal().YData[1][n - 1], LineX20Data[n - 1]) << path;
    EXPECT_FALSE(Window->RunUnsaved()) << path;
  }

  QTemporaryDir Folder, Settings;
};

TEST_F(DesktopFiles, TheCommandLineAndADropOpenASavedRun) {
  Start();
  RequestedTotalTime = 0.4;
  Window->btnTpsReel->click();
  AwaitRun();
  Dialogs->AnswerFile(Path("saved.qndr"));
  Window->btnEnregistrer->click();
  const std::string saved = Slurp(Path("saved.qndr"));

  Restart();
  Window->OpenFromArguments({Path("saved.qndr")});
  ExpectRunOf(saved, "command line");
  EXPECT_EQ(Window->ebxTotalTime->text().toStdString(),
            FloatToStrF((LineX1Data.size() - 1) * 0.01, TFloatFormat::ffGeneral, 4, 0));

  const std::string other = RunFile(30, 3.0);
  Write("other.qndr", other);
  EXPECT_FALSE(Drop({Path("notes.txt")})) << "only run files are taken";
  EXPECT_TRUE(Drop({Path("notes.txt"), Path("other.qndr")}));
  ExpectRunOf(other, "drop");
  EXPECT_TRUE(Dialogs->Messages().empty());
}

// A name that is no UTF-8 text, as an older system or a copied disk leaves it, reached the
// reader replaced by its locale's reading ("No such file or directory").
TEST_F(DesktopFiles, ALatin1NameOnTheCommandLineOpensItsFile) {
  const std::string bytes = RunFile(7, 2.0);
  const std::string name = Folder.path().toStdString() + "/latin\xe9.qndr"; // no QString could hold it
  WriteBytes(name, bytes);
  std::string program = "quindral";
  std::vector<char*> argv = {program.data(), const_cast<char*>(name.c_str()), nullptr};
  const std::vector<std::string> names = CommandLineNames(2, argv.data());
  ASSERT_EQ(names, std::vector<std::string>{name});
  Start();
  Window->OpenFromArguments(names);
  ExpectRunOf(bytes, "Latin-1 name");
  EXPECT_TRUE(Dialogs->Messages().empty());
  std::filesystem::remove(name);
}

// Each desktop path reports a file it cannot read as Open reports it, and then leaves the
// run and its display as they were.
TEST_F(DesktopFiles, AFileThatCannotBeReadIsReportedAndChangesNothing) {
  std::string old = RunFile(5, 1.0);
  old[0] = 2;
  const struct {
    const char* Case;
    std::string Bytes; // none: no file
    const char* Reported;
  } files[] = {
      {"missing", "", "missing.qndr"},
      {"truncated", RunFile(40, 1.0).substr(0, 28 + 16 * 40 - 1), "The file is damaged"},
      {"announcing too many samples", RunFile(40, 1.0).substr(0, 100), "The file is damaged"},
      {"old format", old, "Old file format."},
  };
  Start();
  RequestedTotalTime = 0.3;
  Window->btnTpsReel->click();
  AwaitRun();
  const TDataArray x1 = LineX1Data;
  const std::string box = Window->ebxTotalTime->text().toStdString();
  const int refreshes = Window->ActionCount["DisplayMainConfig"];
  int path = 0;
  for (const auto& f : files)
    for (const char* how : {"command line", "drop", "recent runs"}) {
      const std::string name =
          f.Bytes.empty() ? Path("missing.qndr") : Write(std::to_string(path++) + ".qndr", f.Bytes);
      if (how == std::string("recent runs")) {
        ApplicationSettings()->setValue("RecentRuns", QStringList{QString::fromStdString(name)});
        if (RecentEntries().empty()) {
          EXPECT_TRUE(f.Bytes.empty()) << "only a file that is gone leaves the list";
          continue;
        }
      }
      const std::size_t asked = Dialogs->Messages().size();
      Dialogs->Answer(TModalResult::Discard); // the unsaved run is asked about first
      if (f.Reported == std::string("Old file format.")) Dialogs->Answer(TModalResult::Ignore);
      if (how == std::string("command line"))
        Window->OpenFromArguments({name});
      else if (how == std::string("drop"))
        Drop({name});
      else
        Window->RecentRuns1->actions().front()->trigger();
      const auto boxes = Dialogs->Messages();
      ASSERT_EQ(boxes.size(), asked + 2) << f.Case << ", " << how;
      EXPECT_EQ(boxes[asked].Text, "Save the recorded run before closing?");
      EXPECT_NE(boxes.back().Text.find(f.Reported), std::string::npos)
          << f.Case << ", " << how << ": " << boxes.back().Text;
      EXPECT_EQ(LineX1Data, x1) << f.Case << ", " << how;
      EXPECT_EQ(Graph().Signal().NbPts(), static_cast<int>(x1.size())) << f.Case << ", " << how;
      EXPECT_EQ(Window->ebxTotalTime->text().toStdString(), box) << f.Case << ", " << how;
      EXPECT_EQ(Window->ActionCount["DisplayMainConfig"], refreshes) << f.Case << ", " << how;
      EXPECT_TRUE(Window->RunUnsaved()) << f.Case << ", " << how;
    }
}

// A pipe with no writer once held the open, and the window with it, for good. Each open path
// refuses a pipe, a folder or a device at once, names it, and changes nothing.
TEST_F(DesktopFiles, APipeAFolderOrADeviceIsRefusedOnEveryOpenPath) {
  Start();
  RequestedTotalTime = 0.3;
  Window->btnTpsReel->click();
  AwaitRun();
  const TDataArray x1 = LineX1Data;
  const std::string box = Window->ebxTotalTime->text().toStdString();
  for (const auto& k : NotAFileCases)
    for (const char* how : {"open dialog", "command line", "drop", "recent runs"}) {
      const std::string name = Path(std::string(k.Kind) + "-" + how + ".qndr");
      if (how == std::string("recent runs")) {
        // the list shows only files, so the file becomes something else after the menu was filled
        WriteBytes(name, RunFile(5, 1.0));
        ApplicationSettings()->setValue("RecentRuns", QStringList{QString::fromStdString(name)});
        ASSERT_EQ(RecentEntries(), std::vector<std::string>{name});
        std::filesystem::remove(name);
      }
      k.Make(name);
      const std::size_t asked = Dialogs->Messages().size();
      Dialogs->Answer(TModalResult::Discard);
      TPipeGuard guard(name);
      if (how == std::string("open dialog")) {
        Dialogs->AnswerFile(name);
        Window->btnOuvrir->click();
      } else if (how == std::string("command line")) {
        Window->OpenFromArguments({name});
      } else if (how == std::string("drop")) {
        Drop({name});
      } else {
        Window->RecentRuns1->actions().front()->trigger();
      }
      EXPECT_FALSE(guard.Fired()) << k.Kind << ", " << how << ": the open blocked";
      const auto boxes = Dialogs->Messages();
      ASSERT_EQ(boxes.size(), asked + 2) << k.Kind << ", " << how;
      EXPECT_EQ(boxes.back().Text, "Cannot open " + name + ": " + k.Reason + ".") << k.Kind << ", " << how;
      EXPECT_EQ(LineX1Data, x1) << k.Kind << ", " << how;
      EXPECT_EQ(Window->ebxTotalTime->text().toStdString(), box) << k.Kind << ", " << how;
      EXPECT_TRUE(Window->RunUnsaved()) << k.Kind << ", " << how;
    }
}

TEST_F(DesktopFiles, RecentRunsSurviveARestartAndDropFilesThatAreGone) {
  Start();
  EXPECT_FALSE(Window->RecentRuns1->menuAction()->isEnabled()) << "nothing yet";
  Dialogs->AnswerFile(Path("a.qndr"));
  Window->btnEnregistrer->click();
  Write("b.qndr", RunFile(12, 2.0));
  Dialogs->AnswerFile(Path("b.qndr"));
  Window->btnOuvrir->click();
  Dialogs->AnswerFile(Path("a.qndr")); // again: moves to the top, once only
  Window->btnEnregistrer->click();
  EXPECT_EQ(RecentEntries(), (std::vector<std::string>{Path("a.qndr"), Path("b.qndr")}));

  Restart();
  EXPECT_TRUE(Window->RecentRuns1->menuAction()->isEnabled());
  ASSERT_EQ(RecentEntries(), (std::vector<std::string>{Path("a.qndr"), Path("b.qndr")}));
  EXPECT_EQ(Window->RecentRuns1->actions()[1]->text().toStdString(),
            "&2 b.qndr  (" + Folder.path().toStdString() + ")");
  Window->RecentRuns1->actions()[1]->trigger();
  ExpectRunOf(Slurp(Path("b.qndr")), "recent runs");
  EXPECT_EQ(RecentEntries().front(), Path("b.qndr"));

  std::filesystem::remove(Path("a.qndr"));
  Restart();
  EXPECT_EQ(RecentEntries(), (std::vector<std::string>{Path("b.qndr")}));
  EXPECT_EQ(ApplicationSettings()->value("RecentRuns").toStringList(),
            QStringList{QString::fromStdString(Path("b.qndr"))});

  for (int i = 0; i < 9; ++i) RecentRuns::Add(QString::fromStdString(Write("r" + std::to_string(i) + ".qndr", "x")));
  const auto kept = RecentEntries();
  ASSERT_EQ(kept.size(), static_cast<std::size_t>(RecentRuns::MaxCount));
  EXPECT_EQ(kept.front(), Path("r8.qndr"));
  EXPECT_TRUE(Dialogs->Messages().empty());
}

// One entry a file, whatever names lead to it: repeats in the stored list, a relative
// path, a link.
TEST_F(DesktopFiles, RecentRunsHoldEachFileOnce) {
  const std::string a = Write("a.qndr", RunFile(3, 1.0)), b = Write("b.qndr", RunFile(3, 2.0));
  std::filesystem::create_symlink(a, Path("link.qndr"));
  const QString same = QString::fromStdString(Folder.path().toStdString() + "/./a.qndr");
  ApplicationSettings()->setValue("RecentRuns", QStringList{QString::fromStdString(a), QString::fromStdString(a), same,
                                                            QString::fromStdString(b), QString::fromStdString(a),
                                                            QString::fromStdString(Path("link.qndr"))});
  Start();
  EXPECT_EQ(RecentEntries(), (std::vector<std::string>{a, b}));
  EXPECT_EQ(ApplicationSettings()->value("RecentRuns").toStringList(),
            (QStringList{QString::fromStdString(a), QString::fromStdString(b)}));
  RecentRuns::Add(QString::fromStdString(Path("link.qndr")));
  EXPECT_EQ(RecentEntries(), (std::vector<std::string>{Path("link.qndr"), b}));
}

// Qt writes through a link planted at the settings' path into its target: the link gives
// way to a file of the settings' own, with the values read through it, and the target stays.
TEST_F(DesktopFiles, SettingsNeverWriteThroughALink) {
  const QString path = ApplicationSettings()->fileName();
  std::filesystem::create_directories(std::filesystem::path(path.toStdString()).parent_path());
  const std::string target = Write("elsewhere.conf", "[General]\nkept=1\n");
  std::filesystem::create_symlink(target, path.toStdString());
  const std::string run = Write("a.qndr", RunFile(3, 1.0));
  RecentRuns::Add(QString::fromStdString(run));
  EXPECT_EQ(Slurp(target), "[General]\nkept=1\n");
  EXPECT_FALSE(std::filesystem::is_symlink(path.toStdString()));
  EXPECT_EQ(ApplicationSettings()->value("kept").toString(), "1");
  EXPECT_EQ(RecentRuns::List(), QStringList{QString::fromStdString(run)});
}

// The settings come from a regular file alone: a pipe at their path is neither read, which would
// hold the start-up for good, nor written; a folder where they cannot be stored is told once. In
// both the values last as long as the program.
TEST_F(DesktopFiles, SettingsThatCannotBeReadOrStoredAreToldOnceAndKeptMeanwhile) {
  TellSettingsProblemsTo(
      [](const QString& text) { MessageDlg(text.toStdString(), TMsgDlgType::Warning, {TMsgDlgBtn::OK}); });
  struct TForget {
    ~TForget() { TellSettingsProblemsTo(nullptr); }
  } forget;
  const std::string path = ApplicationSettings()->fileName().toStdString();
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  const QString a = QString::fromStdString(Write("a.qndr", RunFile(3, 1.0)));
  const QString b = QString::fromStdString(Write("b.qndr", RunFile(3, 1.0)));
  std::filesystem::create_directories(folder);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  {
    TPipeGuard guard(path);
    RecentRuns::Add(a);
    RecentRuns::Add(b);
    EXPECT_EQ(RecentRuns::List(), (QStringList{b, a}));
    EXPECT_FALSE(guard.Fired()) << "the settings were read from the pipe";
  }
  struct stat st {};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  auto said = Dialogs->Messages();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].Type, TMsgDlgType::Warning);
  EXPECT_EQ(said[0].Text, "The settings are not read from " + path +
                              ", which is not a file.\rThe changes last until the program ends.");

  // the organisation's settings, which Qt reads beside them, likewise
  std::filesystem::remove(path);
  const std::string fallback = folder.string() + ".conf";
  ASSERT_EQ(::mkfifo(fallback.c_str(), 0600), 0);
  {
    TPipeGuard guard(fallback);
    RecentRuns::Add(a);
    EXPECT_FALSE(guard.Fired()) << "the settings were read from the pipe";
  }
  said = Dialogs->Messages();
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[1].Text, "The settings are not read from " + fallback +
                              ", which is not a file.\rThe changes last until the program ends.");
  std::filesystem::remove(fallback);

  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  {
    TUnprivileged user; // so that the mode refuses root as well
    RecentRuns::Add(a);
    RecentRuns::Add(b);
  }
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  said = Dialogs->Messages();
  ASSERT_EQ(said.size(), 3u) << "once";
  EXPECT_EQ(said[2].Text, "The settings cannot be stored in " + path + ".\rThe changes last until the program ends.");
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(DesktopFiles, FileDialogsOpenInTheFolderLastUsedForTheirKind) {
  const std::string runs = Path("runs"), tables = Path("tables");
  std::filesystem::create_directories(runs);
  std::filesystem::create_directories(tables);
  Start();
  Dialogs->AnswerFile(runs + "/a.qndr");
  Window->btnEnregistrer->click();
  Dialogs->AnswerFile(tables + "/a.csv");
  Window->ExportEntry(ExportCsv)->trigger();
  Dialogs->AnswerFile("");
  Window->ExportEntry(ExportPng)->trigger(); // a kind not used yet opens where the dialog would anyway

  Restart();
  const std::size_t before = Dialogs->Asked().size();
  Dialogs->AnswerFile("");
  Window->btnOuvrir->click();
  Dialogs->AnswerFile("");
  Window->ExportEntry(ExportCsv)->trigger();
  Dialogs->AnswerFile("");
  Window->btnEnregistrer->click();
  const std::vector asked(Dialogs->Asked().begin() + before, Dialogs->Asked().end());
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].File.InitialDir, runs);
  EXPECT_EQ(asked[1].File.InitialDir, tables);
  EXPECT_EQ(asked[2].File.InitialDir, runs) << "the save dialog, shared with the exports, keeps the runs' folder";
  EXPECT_EQ(Window->SaveDialog.InitialDir, "") << "the folder is given to the dialog shown, not kept in it";
}

} // namespace
