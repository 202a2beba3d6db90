/*
 * Reads and writes the version-3 run file and drives the Save and Open commands around it. A fixed
 * header (version, sample count, time step and total time, serial) is followed by the two
 * channels, each as one block of doubles. One TTransfer sequence serves both directions. A read
 * checks every header field and stages both channels before it touches the globals or the store,
 * so a refused or damaged file leaves the loaded run as it was. Opening is queued with AfterRun;
 * the queued call reads, rewraps a damaged-file error with the file's name, then re-derives the X
 * values and total time and refreshes the display.
 */
#include "files/OpenSaveExport.h"

#include "acquisition/Acquisition.h"
#include "acquisition/AcquisitionRun.h"
#include "chart/Chart2D.h"
#include "files/RunRecords.h"
#include "global/Global.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

namespace {

// The channels go to and from the file in one block each, as they lie in memory.
static_assert(std::endian::native == std::endian::little && std::numeric_limits<double>::is_iec559 &&
              sizeof(double) == 8);

// 4 bytes of version, 4 of count, 16 for the two time doubles and 4 of serial; every sample then
// adds 8 bytes per channel, 16 in all.
constexpr std::int64_t HeaderSize = 28;
const std::string Extension = ".qndr";

// Writing and reading make the same calls in the same order, so the two directions cannot drift
// apart field by field.
class TTransfer {
public:
  TTransfer(TBinaryFile& F, bool Writing) : FFile(F), FWriting(Writing) {}

  void Block(void* Buffer, std::size_t Size) {
    if (FWriting)
      FFile.BlockWrite(Buffer, Size);
    else
      FFile.BlockRead(Buffer, Size);
  }
  // A count of zero or less moves nothing, so an empty array is never handed to the block call.
  void Samples(TDataArray& Samples, std::int32_t Count) {
    if (Count > 0) Block(Samples.data(), static_cast<std::size_t>(Count) * sizeof(double));
  }

private:
  TBinaryFile& FFile;
  bool FWriting;
};

// The channels read wait here until the whole file is in. Kept between opens, so that a
// large run is read into memory already in use rather than into fresh pages.
TDataArray& Staging(int channel) {
  // Index 0 holds channel 1 and index 1 channel 2. After a read, the swap leaves the previous
  // run's arrays here, so their capacity serves the next read.
  static TDataArray staging[2];
  return staging[channel];
}

// A run file whose fields no run can have; the reader that knows its name tells the user which.
class EDamagedRun : public EInOutError {
public:
  // Why is kept apart from the full message so that ReadRunFile can rebuild the text with the
  // file's name; the error code is 100.
  explicit EDamagedRun(const QString& why)
      : EInOutError(100, Translated("Files", "The file is damaged: ") + why.toStdString()), Why(why) {}
  QString Why;
};

EDamagedRun Damaged(const QString& why) { return EDamagedRun(why); }

void WriteAcquisition(TBinaryFile& F, TSignal& Signal) {
  TTransfer transfer(F, true);
  std::int32_t version = AcqFileVersion;
  transfer.Block(&version, 4);
  std::int32_t n = Signal.NbPts();
  transfer.Block(&n, 4);
  double times[2] = {TimeStep, TotalTime};
  transfer.Block(times, sizeof times);
  std::int32_t serial = SerialNumber;
  transfer.Block(&serial, 4);
  // The count is written back to the store, and both channels are then sized to what the store
  // reports (zero when negative), padding with 0.0. The arrays therefore hold at least as many
  // samples as the blocks written below.
  Signal.SetNbPts(n);
  const auto count = static_cast<std::size_t>(std::max(Signal.NbPts(), 0));
  LineX1Data.resize(count, 0.0);
  LineX20Data.resize(count, 0.0);
  transfer.Samples(LineX1Data, n);
  transfer.Samples(LineX20Data, n);
}

// False when the file was refused for its old format and nothing was read.
bool ReadAcquisition(TBinaryFile& F, TSignal& Signal) {
  TTransfer transfer(F, false);
  std::int32_t version = 0;
  transfer.Block(&version, 4);
  // An older version is refused after only its first 4 bytes are read; the user is told, false is
  // returned and nothing in memory changes.
  if (version < AcqFileVersion) {
    MessageDlg(Translated("Res", Res::OldFileFormat), TMsgDlgType::Information,
               {TMsgDlgBtn::Abort, TMsgDlgBtn::Retry, TMsgDlgBtn::Ignore});
    return false;
  }
  // Too small to hold the header: refused before any more fields are read.
  const std::int64_t size = F.FileSize();
  if (size < HeaderSize)
    throw Damaged(TranslatedText("Files", "it holds %1 bytes, fewer than its header of %2").arg(size).arg(HeaderSize));
  std::int32_t n = 0;
  transfer.Block(&n, 4);
  if (n < 0) throw Damaged(TranslatedText("Files", "it announces %1 samples").arg(n));
  // checked before the size, so that no count beyond any run is ever read in
  if (n > MaxRunPoints)
    throw Damaged(TranslatedText("Files", "it announces %1 samples, more than the %2 of the longest run")
                      .arg(n)
                      .arg(MaxRunPoints));
  // Computed in 64 bits, so 16 times any int32 count fits. Example: n = 1000 needs 28 + 16000 =
  // 16028 bytes.
  const std::int64_t needed = HeaderSize + 16 * static_cast<std::int64_t>(n);
  if (size < needed)
    throw Damaged(TranslatedText("Files", "%1 samples need %2 bytes, it holds %3").arg(n).arg(needed).arg(size));
  double times[2] = {};
  transfer.Block(times, sizeof times);
  // The step is checked before the samples are read, so a bad step costs no large transfer.
  if (!IsUsableTimeStep(times[0]))
    throw Damaged(
        TranslatedText("Files", "its time step is %1 s").arg(QString::fromStdString(RunFileStepText(times[0]))));
  std::int32_t serial = 0;
  transfer.Block(&serial, 4);
  TDataArray& x1 = Staging(0);
  TDataArray& x20 = Staging(1);
  // Sized to n here; the store's channel arrays stay untouched until every field has passed.
  x1.resize(static_cast<std::size_t>(n));
  x20.resize(static_cast<std::size_t>(n));
  transfer.Samples(x1, n);
  transfer.Samples(x20, n);

  // From here on the globals and the store change. Any throw above leaves the previous run in
  // place.
  TimeStep = times[0];
  TotalTime = times[1];
  SerialNumber = serial;
  Signal.SetNbPts(n);
  // The swap puts the new samples in place without copying and hands the old arrays back to
  // staging.
  LineX1Data.swap(x1);
  LineX20Data.swap(x20);
  return true;
}

void SetUpAcquisitionDialog(TFileDialog& Dialog) {
  Dialog.Options = ofOverwritePrompt | ofHideReadOnly | ofCreatePrompt;
  Dialog.DefaultExt = "qndr";
  Dialog.Filter = Translated("Files", "Quindral (*.qndr)|*.qndr");
  Dialog.FileName = "*.qndr";
  Dialog.FilterIndex = 1;
}

bool ReadRunFile(const std::string& FileName, TChart2D& Chart) {
  // The hourglass lasts for the read. Only the damaged-run error is caught below; other exceptions
  // pass out of this function unchanged.
  THourGlass hourGlass;
  TBinaryFile F;
  F.Reset(FileName);
  try {
    const bool read = ReadWriteAcquisition(F, Chart, false);
    F.Close();
    return read;
  } catch (const EDamagedRun& e) {
    const QString name = QFileInfo(QString::fromStdString(FileName)).fileName();
    // Same error code, new text: the bare file name (no directory) and the reason kept in Why.
    throw EInOutError(e.ErrorCode,
                      TranslatedText("Files", "\"%1\" is not a run Quindral can read. The file is damaged: %2")
                          .arg(name, e.Why)
                          .toStdString());
  }
}

void ShowOpenedRun(TChart2D& Chart, const TOpenActions& actions) {
  // The X values are changed first. Then the total time is rederived from the count: 1001 samples
  // at 0.001 s last 1.0 s, and 0 samples last 0 s.
  actions.ChangeXValues();
  // An empty run (one stopped before its first sample, then saved) lasts 0 s, not minus a step.
  TotalTime = std::max(Chart.Signal().NbPts() - 1, 0) * TimeStep;
  Chart.Signal().SetWidth(TotalTime);
  actions.DisplayMainConfig();
}

void ReadAndShow(const std::string& FileName, TChart2D& Chart, const TOpenActions& actions) {
  // Short-circuits. An empty name (a cancelled dialog) or a wrong extension skips the read, yet
  // the display is still refreshed from the run in memory; Opened is told only after a successful
  // read.
  const bool read =
      !FileName.empty() && HasRequiredExtension(FileName, Extension, "read") && ReadRunFile(FileName, Chart);
  ShowOpenedRun(Chart, actions);
  if (read && actions.Opened) actions.Opened(FileName);
}

// Nothing is re-derived unless a run came in, so a refused file leaves the display alone.
void ReadAndShowNamed(const std::string& FileName, TChart2D& Chart, const TOpenActions& actions) {
  // Unlike ReadAndShow, a refused extension or an old-format file returns before ShowOpenedRun.
  if (!HasRequiredExtension(FileName, Extension, "read") || !ReadRunFile(FileName, Chart)) return;
  ShowOpenedRun(Chart, actions);
  if (actions.Opened) actions.Opened(FileName);
}

} // namespace

bool ReadWriteAcquisition(TBinaryFile& F, TChart2D& Chart, bool Writing) {
  SetDecimalSeparator('.');
  // A read's old-format refusal is the only false; a write always reports true once it returns.
  if (!Writing) return ReadAcquisition(F, Chart.Signal());
  WriteAcquisition(F, Chart.Signal());
  return true;
}

bool SaveAcquisitionFile(TFileDialog& SaveDialog, TChart2D& Chart) {
  // Clearing the flag before the dialog ends a run in progress, so the file holds a run that no
  // longer grows.
  bAcquiring = false;
  SetUpAcquisitionDialog(SaveDialog);
  if (!SaveDialog.Execute()) return false;
  if (!HasRequiredExtension(SaveDialog.FileName, Extension, "saved")) return false;
  THourGlass hourGlass;
  TBinaryFile F;
  // Rewrite opens the file for writing before the extension has been checked; the check above
  // stops any wrong name from reaching it.
  F.Rewrite(SaveDialog.FileName);
  ReadWriteAcquisition(F, Chart, true);
  F.Close();
  return true;
}

void OpenAcquisitionFile(TFileDialog& OpenDialog, TChart2D& Chart, const TOpenActions& actions) {
  bAcquiring = false;
  SetUpAcquisitionDialog(OpenDialog);
  const std::string chosen = OpenDialog.Execute() ? OpenDialog.FileName : std::string();
  // The name is taken now, but the read is queued. The lambda copies the name and actions and
  // holds Chart by reference, so the chart must outlive the queued call. Errors thrown by the read
  // go to Guarded.
  AfterRun([chosen, &Chart, actions] { Guarded([&] { ReadAndShow(chosen, Chart, actions); }); });
}

void OpenNamedAcquisitionFile(const std::string& FileName, TChart2D& Chart, const TOpenActions& actions) {
  bAcquiring = false;
  AfterRun([FileName, &Chart, actions] { Guarded([&] { ReadAndShowNamed(FileName, Chart, actions); }); });
}

bool HasRequiredExtension(const std::string& FileName, const std::string& ext, const std::string& what) {
  // The extension is compared exactly, dot included, with what ExtractFileExt returns.
  if (ExtractFileExt(FileName) == ext) return true;
  // Any what other than "saved" or "read" gets the exported wording.
  const QString text =
      what == "saved" ? QCoreApplication::translate("Files", "Nothing was saved: the file name must end with \"%1\".")
      : what == "read"
          ? QCoreApplication::translate("Files", "Nothing was read: the file name must end with \"%1\".")
          : QCoreApplication::translate("Files", "Nothing was exported: the file name must end with \"%1\".");
  MessageDlg(text.arg(QString::fromStdString(ext)).toStdString(), TMsgDlgType::Information, {TMsgDlgBtn::OK});
  return false;
}
