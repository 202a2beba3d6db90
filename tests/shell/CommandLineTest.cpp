// The command line's batch exports against the window's own, and its exit codes; the real
// program is run, as a script would run it.

#include "shell/MainWindowFixture.h"

#include "files/OpenSaveExport.h"
#include "platform/Printer.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string Slurp(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A run file of n samples, two distinct waves; version 2 is the old format.
void WriteRun(const QString& path, std::int32_t n, std::int32_t version = 3, double phase = 0) {
  std::string bytes;
  const auto put = [&](const auto& v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); };
  put(version);
  put(n);
  put(0.01);
  put((n - 1) * 0.01);
  put(std::int32_t{4711});
  for (int i = 0; i < n; ++i) put(50.0 + 40.0 * std::sin(i / 40.0 + phase));
  for (int i = 0; i < n; ++i) put(50.0 + 30.0 * std::cos(i / 25.0 + phase));
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

struct TRan {
  int Code = -1;
  QString Out, Err;
};

TRan Quindral(const QStringList& arguments) {
  QProcess program;
  // as on a machine without a display
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(name);
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(QUINDRAL_EXE), arguments);
  if (!program.waitForFinished(60000)) program.kill();
  return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
          QString::fromLocal8Bit(program.readAllStandardOutput()),
          QString::fromLocal8Bit(program.readAllStandardError())};
}

// The page as poppler draws it, and its text.
QImage Rendered(const QString& pdf) {
  const QString base = pdf + QStringLiteral(".page");
  QProcess::execute("pdftoppm", {"-r", "60", "-png", "-singlefile", pdf, base});
  return QImage(base + ".png").convertToFormat(QImage::Format_RGB32);
}
QString PageText(const QString& pdf) {
  QProcess tool;
  tool.start("pdftotext", {"-layout", pdf, "-"});
  tool.waitForFinished(30000);
  return QString::fromUtf8(tool.readAllStandardOutput());
}

class CommandLine : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(Folder.isValid());
  }
  QString Path(const QString& name) const { return Folder.filePath(name); }

  QTemporaryDir Folder;
};

// The window opens the run, exports it with each entry of File > Export and prints it to a
// PDF file; the command line writes each kind it lists from the same run file.
TEST_F(CommandLine, WritesEveryKindAsTheWindowWritesIt) {
  const QString run = Path("lab.qndr");
  WriteRun(run, 1004);
  Start();
  Dialogs->AnswerFile(run.toStdString());
  Window->btnOuvrir->click();
  ASSERT_EQ(Graph().Signal().NbPts(), 1004);

  const TRan listed = Quindral({"--list-exports"});
  ASSERT_EQ(listed.Code, 0) << listed.Err.toStdString();
  QStringList kinds;
  for (const QString& line : listed.Out.split('\n', Qt::SkipEmptyParts)) kinds << line.section('\t', 0, 0);
  QStringList offered;
  for (const TExportKindRow& row : ExportKinds())
    if (row.InMenu) offered << row.DefaultExt;
  EXPECT_EQ(kinds, offered + QStringList{"pdf"});

  for (const TExportKindRow& row : ExportKinds()) {
    if (!row.InMenu) continue;
    SCOPED_TRACE(row.DefaultExt);
    const QString byWindow = Path(QStringLiteral("window") + row.Extension);
    const QString byLine = Path(QStringLiteral("line") + row.Extension);
    Dialogs->AnswerFile(byWindow.toStdString());
    Window->findChild<QAction*>(row.MenuName)->trigger();
    const TRan ran = Quindral({"--export", row.DefaultExt, "--output", byLine, run});
    EXPECT_EQ(ran.Code, 0);
    EXPECT_EQ(ran.Err.toStdString(), "") << "a batch that went well says nothing";
    const std::string expected = Slurp(byWindow);
    ASSERT_GT(expected.size(), 100u);
    EXPECT_TRUE(Slurp(byLine) == expected) << "not the window's bytes";
  }

  // Qt's PDF files differ from one job to the next (creation time, order of the fonts), so the
  // page is compared as drawn; the header names the minute, so both are printed in one.
  TPrinter paper;
  struct TInstalled {
    TPrinter* Previous;
    ~TInstalled() { SetPrinter(Previous); }
  } installed{SetPrinter(&paper)};
  const QString byWindow = Path("window.pdf"), byLine = Path("line.pdf");
  paper.SetOutputFileName(byWindow.toStdString());
  paper.SetResolution(600);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const QString minute = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm");
    Dialogs->AnswerPrinter(true);
    Window->btnImprimer->click();
    const TRan ran = Quindral({"--export", "pdf", "--output", byLine, run});
    ASSERT_EQ(ran.Code, 0) << ran.Err.toStdString();
    if (QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm") == minute) break;
  }
  const QString text = PageText(byLine);
  EXPECT_TRUE(text.contains(run)) << text.toStdString();
  EXPECT_TRUE(text.contains("4711"));
  EXPECT_EQ(text, PageText(byWindow));
  const QImage page = Rendered(byLine);
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(page.width(), page.height()) << "not landscape";
  EXPECT_TRUE(page == Rendered(byWindow)) << "not the window's page";
}

TEST_F(CommandLine, RefusesWhatTheWindowRefusesWithItsReasons) {
  const QString run = Path("run.qndr"), out = Path("out.csv");
  WriteRun(run, 40);
  WriteRun(Path("old.qndr"), 40, 2);
  std::ofstream(Path("cut.qndr").toStdString(), std::ios::binary) << Slurp(run).substr(0, 100);
  std::ofstream(Path("run.txt").toStdString(), std::ios::binary) << Slurp(run);
  const struct {
    QStringList Arguments;
    int Code;
    const char* Said; // on the error output
  } cases[] = {
      {{"--export", "csv", "--output", out, Path("cut.qndr")},
       1,
       "not a run Quindral can read. The file is damaged: 40 samples need"},
      {{"--export", "csv", "--output", out, Path("none.qndr")}, 1, "none.qndr: Cannot open"},
      {{"--export", "csv", "--output", out, Path("old.qndr")}, 1, "old.qndr: Old file format."},
      {{"--export", "csv", "--output", out, Path("run.txt")}, 1, "the file name must end with \".qndr\""},
      {{"--export", "csv", "--output", Path("none/out.csv"), run}, 1, "out.csv"},
      {{"--export", "xls", "--output", Path("out.xls"), run}, 2, "no export kind \"xls\""},
      {{"--export", "csv", "--frobnicate", "--output", out, run}, 2, "frobnicate"},
      {{"--export", "csv", "--output", Path("out.txt"), run}, 2, "the file name must end with \".csv\""},
      {{"--export", "csv", run}, 2, "--output"},
      {{"--output", out, run}, 2, "--export"},
      {{"--export", "csv", "--output", out}, 2, "no run file"},
      {{"--export", "csv", "--output", out, run, run}, 2, "existing folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments.join(' ').toStdString());
    const TRan ran = Quindral(c.Arguments);
    EXPECT_EQ(ran.Code, c.Code);
    EXPECT_TRUE(ran.Err.contains(c.Said)) << ran.Err.toStdString();
    EXPECT_EQ(ran.Err.contains("Usage: quindral"), c.Code == 2);
    EXPECT_FALSE(QFileInfo::exists(out)) << "written although refused";
  }

  const TRan version = Quindral({"--version"});
  EXPECT_EQ(version.Code, 0);
  EXPECT_EQ(version.Out, "quindral " QUINDRAL_TEST_VERSION "\n");
  const TRan help = Quindral({"--help"});
  EXPECT_EQ(help.Code, 0);
  for (const char* said : {"--export", "--output", "--list-exports", "Exit codes"})
    EXPECT_TRUE(help.Out.contains(said)) << said;
}

// Each run into the folder under its own name; a refused run, or a second run of a name
// already written, is said and skipped while the others are written, each as it is alone
// (two runs of one length share a view, which the chart's refresh redraws in part).
TEST_F(CommandLine, SeveralRunsGoIntoAFolderEachUnderItsName) {
  ASSERT_TRUE(QDir(Folder.path()).mkpath("other"));
  WriteRun(Path("a.qndr"), 300);
  WriteRun(Path("b.run.qndr"), 300, 3, 1.0);
  WriteRun(Path("other/a.qndr"), 20);
  std::ofstream(Path("c.qndr").toStdString(), std::ios::binary) << "QNDR";
  for (const QString kind : {"csv", "png"}) {
    SCOPED_TRACE(kind.toStdString());
    const QString out = Path("out-" + kind);
    ASSERT_TRUE(QDir().mkpath(out));
    const TRan ran = Quindral(
        {"--export", kind, "--output", out, Path("a.qndr"), Path("c.qndr"), Path("b.run.qndr"), Path("other/a.qndr")});
    EXPECT_EQ(ran.Code, 1);
    EXPECT_TRUE(ran.Err.contains(Path("c.qndr") + ": ")) << ran.Err.toStdString();
    EXPECT_TRUE(ran.Err.contains(Path("other/a.qndr") + ": ")) << ran.Err.toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"a." + kind, "b.run." + kind}));

    for (const QString name : {"a", "b.run"}) {
      SCOPED_TRACE(name.toStdString());
      const QString alone = Path(name + "." + kind);
      ASSERT_EQ(Quindral({"--export", kind, "-o", alone, Path(name + ".qndr")}).Code, 0);
      EXPECT_TRUE(Slurp(out + "/" + name + "." + kind) == Slurp(alone)) << "a run's export depends on the one before";
    }
  }
}

// A name that no text of the locale holds (Latin-1 bytes on a UTF-8 system) opens as the
// window opens it from its command line; its export takes the name in the locale's encoding.
TEST_F(CommandLine, ARunNamedInLatin1IsOpened) {
  const std::string latin = Folder.path().toStdString() + "/latin\xe9.qndr"; // no QString could hold it
  WriteRun(Path("utf8.qndr"), 50);
  std::filesystem::copy_file(Path("utf8.qndr").toStdString(), latin);
  QProcess shell;
  shell.start("sh", {"-c", "exec \"$0\" --export csv --output \"$1\" \"$1/latin$(printf '\\351').qndr\"",
                     QStringLiteral(QUINDRAL_EXE), Folder.path()});
  ASSERT_TRUE(shell.waitForFinished(60000));
  EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
  const TRan alone = Quindral({"--export", "csv", "--output", Path("utf8.csv"), Path("utf8.qndr")});
  ASSERT_EQ(alone.Code, 0);
  EXPECT_TRUE(Slurp(Path(QString::fromUtf8("latin\u00e9.csv"))) == Slurp(Path("utf8.csv")));
  std::filesystem::remove(latin); // the temporary folder cannot name it
}

} // namespace
