#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

class TBinaryFile;
class TChart2D;
class TRules;
class TSignal;
struct TFileDialog;

// The run file: version 3, little-endian, 28 + 16 N bytes.
inline constexpr int AcqFileVersion = 3;

// One sequence of field transfers for both directions: Writing takes every field from
// memory, reading puts it there. F is opened and closed by the caller. A file read is
// checked and read whole before anything changes, so a damaged file changes nothing.
// False when a file read was refused for its old format.
bool ReadWriteAcquisition(TBinaryFile& F, TChart2D& Chart, bool Writing);

// What Open runs after reading, through the main window's actions.
struct TOpenActions {
  std::function<void()> ChangeXValues;
  std::function<void()> DisplayMainConfig;
  // Told the name of a file once its run is in memory; may be empty.
  std::function<void(const std::string&)> Opened = {};
};

// The Save command: ends a run, asks for a name and writes the run file. True once the
// file is written.
bool SaveAcquisitionFile(TFileDialog& SaveDialog, TChart2D& Chart);
// The Open command: ends a run, asks for a name, reads the run file and shows it. While a
// run is on the stack, the reading waits until the run has ended, so the run cannot cut
// or pad what was read.
void OpenAcquisitionFile(TFileDialog& OpenDialog, TChart2D& Chart, const TOpenActions& actions);
// A run file named from outside the dialog (the command line, a drop, the recent runs):
// ends a run and reads the file as Open does once the run has ended. A file that cannot
// be read is reported, and then nothing changes: the run in memory and its display stay.
void OpenNamedAcquisitionFile(const std::string& FileName, TChart2D& Chart, const TOpenActions& actions);

// Export kinds: row k of the export table is kind k.
enum TExportKind : int {
  ExportCsv = 0,
  ExportBitmap = 1,
  ExportRegressi = 2,
  ExportSynchronie = 3,
  ExportExcel = 4,
  ExportPng = 5,
  ExportSvg = 6,
  ExportBuiltInKinds
};

// What a writer is given: the chart for the pictures, its store and rules for the data,
// and the store's last point as it was before the dialog (the Synchronie writer's end).
struct TExportSource {
  TChart2D& Chart;
  const TSignal& Signal;
  const TRules& Rules;
  int LastIndex;
};

// One kind of export: its dialog settings, its File > Export entry and its writer, which is
// given a chosen name with the right extension.
struct TExportKindRow {
  const char* DefaultExt;
  const char* FileName;
  const char* Filter;
  const char* Extension;
  const char* MenuName; // the menu entry's object name
  const char* Caption;
  bool InMenu; // false: the entry exists but is hidden
  void (*Write)(const std::string& FileName, const TExportSource& From);
};

// The rows are fixed for the life of the program, except that a test may add one
// (TAddedExportKind) before it builds the window that offers it.
std::span<const TExportKindRow> ExportKinds();
int ExportKindCount();

// A row at the end of the table for as long as this lives.
class TAddedExportKind {
public:
  explicit TAddedExportKind(const TExportKindRow& row);
  ~TAddedExportKind();
  TAddedExportKind(const TAddedExportKind&) = delete;
  TAddedExportKind& operator=(const TAddedExportKind&) = delete;
  int Kind() const { return FKind; }

private:
  int FKind;
};

void PrepareExportDialog(TFileDialog& Dialog, int Kind);
// What an export wrote, for the user: the points of the visible window out of the store's,
// and the curves shown. Written is false when nothing was (the dialog cancelled, a name refused).
struct TExportWritten {
  bool Written = false;
  std::string FileName;
  int Points = 0, Of = 0;
  bool Zoomed = false; // fewer points than the store holds
  std::vector<int> Curves;
};
// Asks for a name and writes the chart's data or picture with the writer of the kind.
TExportWritten ExportChartData(TFileDialog& Dialog, int Kind, TChart2D& Chart);

// The data writers: the store's values and the rules' unit texts.
void WriteCsvFile(const std::string& FileName, const TSignal& Signal);
void WriteRegressiFile(const std::string& FileName, const TSignal& Signal, const TRules& Rules);
void WriteSynchronieFile(const std::string& FileName, const TSignal& Signal, const TRules& Rules, int LastIndex);
void WriteExcelWorkbook(const std::string& FileName, const TSignal& Signal, const TRules& Rules);

// A chosen name must end with the extension exactly; otherwise the user is told that
// nothing was done (what: "saved", "read", "exported") and which extension is needed.
bool HasRequiredExtension(const std::string& FileName, const std::string& ext, const std::string& what);
