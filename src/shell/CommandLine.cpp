#include "shell/CommandLine.h"

#include "chart/Chart2D.h"
#include "files/OpenSaveExport.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "platform/Translate.h"
#include "shell/ChartAnalysis.h"
#include "shell/MainChart.h"
#include "shell/Translations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

enum TExitCode { ExitDone = 0, ExitRefused = 1, ExitUsage = 2 };

const char* const OwnOptions[] = {"help", "version", "list-exports", "export", "output"};

// A kind --export takes: a row of the export table shown in File > Export, named by its
// extension, or the printed page.
struct TBatchKind {
  QString Name;
  QString Caption;
  const TExportKindRow* Row; // nullptr: the printed page
  std::string Extension;
};

std::vector<TBatchKind> BatchKinds() {
  std::vector<TBatchKind> kinds;
  for (const TExportKindRow& row : ExportKinds())
    if (row.InMenu)
      kinds.push_back(
          {QString::fromLatin1(row.DefaultExt), TranslatedText("TExportKindRow", row.Caption), &row, row.Extension});
  kinds.push_back({QStringLiteral("pdf"),
                   TranslatedText("CommandLine", "The printed page, as File > Print writes a PDF file"), nullptr,
                   ".pdf"});
  return kinds;
}

// Arguments whose bytes no text in the locale's encoding holds (a Latin-1 name on a UTF-8
// system), kept as the bytes: they stand in the argument list read as Latin-1.
std::map<QString, std::string>& RawArguments() {
  static std::map<QString, std::string> raw;
  return raw;
}

// The name as the system knows the file, as the window opens one named on its command line.
std::string NativeName(const QString& name) {
  const auto raw = RawArguments().find(name);
  return raw != RawArguments().end() ? raw->second : QFile::encodeName(name).toStdString();
}

void Print(std::FILE* to, const QString& text) { std::fputs(text.toLocal8Bit().constData(), to); }

// One line an error, the program's name first, as the tools of the desktop say theirs.
void Complain(const QString& about, const QString& text) {
  QString line = text;
  line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  Print(stderr, QStringLiteral("quindral: ") + (about.isEmpty() ? QString() : about + QStringLiteral(": ")) + line +
                    QLatin1Char('\n'));
}

int UsageError(const QString& text) {
  Complain({}, text);
  Print(stderr, TranslatedText("CommandLine", "Usage: quindral --export KIND --output FILE|FOLDER RUN.qndr...\n"
                                              "       quindral --list-exports | --version | --help\n"));
  return ExitUsage;
}

// The boxes the window would show, kept to be said on the error output instead; each is
// answered with its first button (Abort for an old file), and nothing else is ever asked.
class TConsoleDialogs : public IDialogs {
public:
  TConsoleDialogs() : FPrevious(SetDialogs(this)) {}
  ~TConsoleDialogs() override { SetDialogs(FPrevious); }
  TConsoleDialogs(const TConsoleDialogs&) = delete;
  TConsoleDialogs& operator=(const TConsoleDialogs&) = delete;

  TModalResult MessageBox(TMsgDlgType, const std::string&, const std::string& text,
                          const TMsgDlgButtons& buttons) override {
    Said.push_back(QString::fromStdString(text));
    return buttons.empty() ? TModalResult::OK : ResultOf(buttons.front());
  }
  std::string FileDialog(const TFileDialog&) override { return {}; }
  bool PrinterSetup(QPrinter*) override { return false; }
  void SetScreenCursor(TCursor) override {}

  // Says what was kept about a file, or the fallback when the window would have said nothing.
  void Tell(const QString& about, const QString& fallback) {
    if (Said.isEmpty()) Said.push_back(fallback);
    for (const QString& text : Said) Complain(about, text);
    Said.clear();
  }
  QStringList Said;

private:
  IDialogs* FPrevious;
};

// The program's printer for as long as this lives: PDF output to one file, as the window's.
class TPdfPage {
public:
  explicit TPdfPage(const std::string& path) : FPrevious(SetPrinter(&FPaper)) {
    FPaper.SetOutputFileName(path);
    FPaper.SetResolution(600);
    FPaper.SetOrientation(TPrinterOrientation::poLandscape);
  }
  ~TPdfPage() { SetPrinter(FPrevious); }
  TPdfPage(const TPdfPage&) = delete;
  TPdfPage& operator=(const TPdfPage&) = delete;

private:
  TPrinter FPaper;
  TPrinter* FPrevious;
};

void Write(const TBatchKind& kind, const std::string& path, const QString& run, TChart2D& chart) {
  if (kind.Row) {
    kind.Row->Write(path, {chart, chart.Signal(), chart.Rules(), chart.Signal().NbPts() - 1});
    return;
  }
  // The page's header as the window prints an opened run: no marker shown, no fit.
  TChartAnalysis notes(chart, nullptr);
  notes.RunFile = std::filesystem::absolute(NativeName(run)).string();
  notes.FillPageNotes({});
  TPdfPage page(path);
  PrintChartPage(chart);
}

int ExportRuns(const TBatchKind& kind, const QString& output, const QStringList& runs) {
  std::error_code unknown;
  const bool intoFolder = std::filesystem::is_directory(NativeName(output), unknown);
  if (runs.size() > 1 && !intoFolder)
    return UsageError(
        TranslatedText("CommandLine", "with several runs, --output names an existing folder: %1").arg(output));
  TConsoleDialogs dialogs;
  // A name the window would refuse is refused before any run is read.
  if (!intoFolder && !HasRequiredExtension(NativeName(output), kind.Extension, "exported"))
    return UsageError(dialogs.Said.join(QLatin1Char(' ')));

  TChart2D chart;
  StartMainChart(chart);
  int code = ExitDone;
  std::set<QString> written;
  for (const QString& run : runs) {
    const QString named = QFileInfo(run).completeBaseName() + QString::fromStdString(kind.Extension);
    const QString target = intoFolder ? QDir(output).filePath(named) : output;
    const std::string path = intoFolder ? NativeName(output) + '/' + NativeName(named) : NativeName(output);
    bool opened = false;
    OpenNamedAcquisitionFile(NativeName(run), chart,
                             MainChartOpenActions(chart, [&opened](const std::string&) { opened = true; }));
    if (!opened) {
      dialogs.Tell(run, TranslatedText("CommandLine", "the run could not be read"));
      code = ExitRefused;
      continue;
    }
    // Two runs of one name from two folders would land on one file.
    const QString key = QFileInfo(target).absoluteFilePath();
    if (written.count(key)) {
      Complain(run, TranslatedText("CommandLine", "not exported: %1 was written from another run already").arg(target));
      code = ExitRefused;
      continue;
    }
    if (!Guarded([&] { Write(kind, path, run, chart); })) {
      dialogs.Tell(target, TranslatedText("CommandLine", "the file could not be written"));
      code = ExitRefused;
      continue;
    }
    written.insert(key);
  }
  return code;
}

QtMessageHandler QtOwn = nullptr;

// The error output names the runs refused: Qt's remark on a session without a runtime folder
// (a script run as root, a build machine) is no news about them.
void WithoutSessionRemarks(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  if (QtOwn) QtOwn(type, context, message);
}

} // namespace

bool WantsCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) return false;
    if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "-o") == 0) return true;
    if (std::strncmp(arg, "--", 2) != 0) continue;
    for (const char* own : OwnOptions) {
      const std::size_t n = std::strlen(own);
      if (std::strncmp(arg + 2, own, n) == 0 && (arg[2 + n] == '\0' || arg[2 + n] == '=')) return true;
    }
  }
  return false;
}

int RunCommandLine(int argc, char** argv) {
  // Nothing is shown: the pictures are drawn off screen, on a machine without a display too.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QtOwn = qInstallMessageHandler(WithoutSessionRemarks);
  QApplication app(argc, argv);
  InstallTranslations();
  Application.SetTitle("QUINDRAL");
  // Qt has taken its own options out of argv.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) {
    const QByteArray bytes(argv[i]);
    QString text = QString::fromLocal8Bit(bytes);
    if (text.toLocal8Bit() != bytes) {
      text = QString::fromLatin1(bytes);
      RawArguments()[text] = bytes.toStdString();
    }
    arguments << text;
  }
  return RunBatch(arguments);
}

int RunBatch(const QStringList& arguments) {
  const std::vector<TBatchKind> kinds = BatchKinds();
  QStringList names;
  for (const TBatchKind& kind : kinds) names << kind.Name;

  QCommandLineParser parser;
  parser.setApplicationDescription(TranslatedText(
      "CommandLine",
      "Exports run files without a window, byte for byte as File > Export and File > Print write them."));
  const QCommandLineOption help(QStringList{"h", "help"}, TranslatedText("CommandLine", "Shows this help."));
  const QCommandLineOption version("version", TranslatedText("CommandLine", "Shows the program's version."));
  const QCommandLineOption list("list-exports",
                                TranslatedText("CommandLine", "Lists the kinds --export writes, "
                                                              "one a line: its name, a tab, what it is."));
  const QCommandLineOption exportKind(
      "export", TranslatedText("CommandLine", "Writes each run as KIND: %1.").arg(names.join(QStringLiteral(", "))),
      QStringLiteral("KIND"));
  const QCommandLineOption output(QStringList{"o", "output"},
                                  TranslatedText("CommandLine", "The file written for one run; for several, the "
                                                                "existing folder that receives one file a run, named "
                                                                "after the run with the kind's extension."),
                                  QStringLiteral("FILE|FOLDER"));
  parser.addOptions({help, version, list, exportKind, output});
  parser.addPositionalArgument(QStringLiteral("RUN.qndr"), TranslatedText("CommandLine", "The run files to export."),
                               QStringLiteral("RUN.qndr..."));
  if (!parser.parse(QStringList(QStringLiteral("quindral")) + arguments)) return UsageError(parser.errorText());

  if (parser.isSet(help)) {
    Print(stdout, parser.helpText() + QLatin1Char('\n') +
                      TranslatedText("CommandLine", "Exit codes: 0 every run written; 1 a run refused or a file not "
                                                    "written, named on the error output with the reason; 2 a command "
                                                    "line that cannot be followed.\n"));
    return ExitDone;
  }
  if (parser.isSet(version)) {
    Print(stdout, QStringLiteral("quindral " QUINDRAL_VERSION "\n"));
    return ExitDone;
  }
  if (parser.isSet(list)) {
    for (const TBatchKind& kind : kinds)
      Print(stdout, kind.Name + QLatin1Char('\t') + kind.Caption + QLatin1Char('\n'));
    return ExitDone;
  }
  if (!parser.isSet(exportKind)) return UsageError(TranslatedText("CommandLine", "--export KIND is needed"));
  const QString name = parser.value(exportKind);
  const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const TBatchKind& k) { return k.Name == name; });
  if (kind == kinds.end())
    return UsageError(TranslatedText("CommandLine", "no export kind \"%1\"; the kinds are %2")
                          .arg(name, names.join(QStringLiteral(", "))));
  if (!parser.isSet(output)) return UsageError(TranslatedText("CommandLine", "--output FILE|FOLDER is needed"));
  if (parser.positionalArguments().isEmpty()) return UsageError(TranslatedText("CommandLine", "no run file named"));
  return ExportRuns(*kind, parser.value(output), parser.positionalArguments());
}
