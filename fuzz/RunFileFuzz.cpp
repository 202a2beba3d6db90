#include "FuzzFile.h"

#include "acquisition/Acquisition.h"
#include "chart/Chart2D.h"
#include "files/OpenSaveExport.h"
#include "global/Global.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Answers the "Old file format." box, and any other, with its first button.
class TFirstButton : public IDialogs {
public:
  TModalResult MessageBox(TMsgDlgType, const std::string&, const std::string&, const TMsgDlgButtons& b) override {
    return b.empty() ? TModalResult::OK : ResultOf(b.front());
  }
  std::string FileDialog(const TFileDialog&) override { return {}; }
  bool PrinterSetup(QPrinter*) override { return false; }
  void SetScreenCursor(TCursor) override {}
};

TChart2D* Chart = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication app(*argc, *argv);
  static TFirstButton dialogs;
  SetDialogs(&dialogs);
  static TChart2D chart;
  chart.Signal().SetNbCrv(2);
  Chart = &chart;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TFuzzFile file, copy;
  std::int32_t version = 0;
  std::memcpy(&version, data, size < 4 ? size : 4);
  try {
    TBinaryFile F;
    F.Reset(file.Holding(data, size));
    ReadWriteAcquisition(F, *Chart, false);
    F.Close();
  } catch (const Exception&) {
    return 0;
  }
  if (size < 4 || version < AcqFileVersion) return 0;
  // An accepted file holds all it announced, and writing it again gives its bytes back.
  const auto n = static_cast<std::size_t>(Chart->Signal().NbPts());
  if (LineX1Data.size() != n || LineX20Data.size() != n || 28 + 16 * n > size) std::abort();
  TBinaryFile W;
  W.Rewrite(copy.Path());
  ReadWriteAcquisition(W, *Chart, true);
  W.Close();
  std::string written(28 + 16 * n, '\0');
  std::FILE* f = std::fopen(copy.Path().c_str(), "rb");
  if (!f || std::fread(written.data(), 1, written.size(), f) != written.size() || std::fgetc(f) != EOF) std::abort();
  std::fclose(f);
  // The version is written as 3 whatever was read.
  if (std::memcmp(written.data() + 4, data + 4, written.size() - 4) != 0) std::abort();
  return 0;
}
