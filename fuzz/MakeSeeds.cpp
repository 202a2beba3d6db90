// Writes the seed corpora with the program's own writers: one folder per fuzz target
// under the folder given.
#include "acquisition/Acquisition.h"
#include "acquisition/RunJournal.h"
#include "analysis/FitModels.h"
#include "chart/Chart2D.h"
#include "files/OpenSaveExport.h"
#include "global/Global.h"
#include "platform/BmpFile.h"
#include "platform/Files.h"
#include "platform/Format.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

void RunRecordSeeds(const std::filesystem::path& dir); // RunRecordSeeds.cpp

namespace {

namespace fs = std::filesystem;

// Creates the target's folder with any missing parents and returns its path; an existing folder is
// kept.
fs::path Folder(const fs::path& root, const char* target) {
  fs::create_directories(root / target);
  return root / target;
}

// An empty text still leaves an empty file, because only the write is skipped.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  TBinaryFile F;
  F.Rewrite(path.string());
  if (!bytes.empty()) F.BlockWrite(bytes.data(), bytes.size());
  F.Close();
}

// Each file is an int32 count and then that many floats: the empty table gives a 4-byte file
// holding 0, the last 4 + 64 * 4 = 260 bytes.
void CalibrationSeeds(const fs::path& dir) {
  const std::vector<std::vector<float>> tables = {
      {}, {0.0f, 0.0f}, {1.5f, -2.25f, 1e-3f}, std::vector<float>(64, 0.5f)};
  int k = 0;
  for (const auto& table : tables) {
    TBinaryFile F;
    F.Rewrite((dir / ("table" + std::to_string(k++))).string());
    F.Write(static_cast<std::int32_t>(table.size()));
    for (float v : table) F.Write(v);
    F.Close();
  }
}

void TextSeeds(const fs::path& dir) {
  // What the total-time box shows, and what users type into it.
  const double times[] = {10.0, 10.03, 1.03, 2500.03, 0.5};
  // k runs on across both loops, so the shown files are numbered 0 to 4 and the typed ones 5 to
  // 11.
  int k = 0;
  for (double t : times) {
    // Formatted in general form at precision 4 and digits 0, written without a terminator.
    WriteBytes(dir / ("shown" + std::to_string(k++)), FloatToStrF(t, TFloatFormat::ffGeneral, 4, 0));
  }
  const char* typed[] = {"0,5", "-.5", "5.", "1.123456789", "+12", "1,2.", "2147483647"};
  for (const char* t : typed) WriteBytes(dir / ("typed" + std::to_string(k++)), t);
}

void FormatSeeds(const fs::path& dir) {
  struct Seed {
    double Value;
    std::uint8_t Kind;
    std::int32_t Precision, Digits;
    const char* Pattern;
  };
  const Seed seeds[] = {
      {10.03, 0, 4, 0, "&%d VALEUR VAR"}, {1.5, 2, 20, 2, "%d;%d;%.2f;"},  {1234567.891, 3, 15, 2, "%.2f %.2f"},
      {1234.5, 1, 4, 2, "%s=%d%%"},       {-0.001, 4, 15, 2, "%.1f;%.1f"}, {1e-5, 0, 15, 0, "%f"},
  };
  int k = 0;
  for (const auto& s : seeds) {
    // 18 bytes in the order the format target takes them: an 8-byte double, a kind byte, a 4-byte
    // precision, a 4-byte digits count and a separator byte, then the pattern as plain text.
    std::string bytes(sizeof s.Value + 1 + 8 + 1, '\0');
    std::memcpy(bytes.data(), &s.Value, 8);
    bytes[8] = static_cast<char>(s.Kind);
    std::memcpy(bytes.data() + 9, &s.Precision, 4);
    std::memcpy(bytes.data() + 13, &s.Digits, 4);
    // The low bit picks the separator, so odd-numbered seeds use ',' and even ones '.'.
    bytes[17] = static_cast<char>(k & 1);
    WriteBytes(dir / ("seed" + std::to_string(k++)), bytes + s.Pattern);
  }
}

void BmpSeeds(const fs::path& dir) {
  const int sizes[][2] = {{1, 1}, {3, 2}, {16, 8}, {64, 1}};
  int k = 0;
  for (const auto& size : sizes) {
    // Each pixel's colour comes from its coordinates, so rows and columns differ, and the image
    // goes through the program's own BMP writer.
    QImage image(size[0], size[1], QImage::Format_RGB32);
    for (int y = 0; y < size[1]; ++y)
      for (int x = 0; x < size[0]; ++x) image.setPixel(x, y, qRgb(x * 37 % 256, y * 59 % 256, (x + y) * 13 % 256));
    WriteBmpFile((dir / ("picture" + std::to_string(k++) + ".bmp")).string(), image);
  }
  // Run lengths, which no writer of ours makes: 4 x 2 pixels of 8 and of 4 bits, two colours.
  const auto put = [](std::string& b, std::uint32_t v, int bytes) {
    // Little-endian, low byte first, whatever the host's byte order.
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
  };
  // Two 4-byte palette entries, matching the colours-used count of 2 in the info header.
  const std::string palette("\x00\x00\xff\x00\xff\x00\x00\x00", 8);
  // Bit depth, compression code of the BMP format (1 for 8-bit runs, 2 for 4-bit runs) and the
  // encoded pixels.
  const struct {
    std::uint16_t Bits;
    std::uint32_t Compression;
    std::string Runs;
  } runs[] = {{8, 1, std::string("\x04\x00\x00\x00\x02\x01\x00\x02\x01\x00\x00\x01", 12)},
              {4, 2, std::string("\x04\x01\x00\x00\x04\x10\x00\x01", 8)}};
  for (const auto& r : runs) {
    std::string info;
    // The 40-byte info header: its size, width 4 and height 2, then one plane and the bit depth.
    for (std::uint32_t v : {40u, 4u, 2u}) put(info, v, 4);
    put(info, 1, 2);
    // Then come the compression, the image size as the runs' length, both resolution fields, two
    // colours used and none marked important.
    put(info, r.Bits, 2);
    for (std::uint32_t v : {r.Compression, static_cast<std::uint32_t>(r.Runs.size()), 3780u, 3780u, 2u, 0u})
      put(info, v, 4);
    std::string file = "BM";
    // File size: the 14-byte file header, the 40-byte info header, the 8-byte palette and the
    // runs, so 74 bytes for the 12 bytes of 8-bit runs.
    put(file, static_cast<std::uint32_t>(14 + info.size() + palette.size() + r.Runs.size()), 4);
    put(file, 0, 4);
    // Offset of the pixel data: 14 + 40 + 8 = 62.
    put(file, static_cast<std::uint32_t>(14 + info.size() + palette.size()), 4);
    WriteBytes(dir / ("runs" + std::to_string(r.Bits) + ".bmp"), file + info + palette + r.Runs);
  }
}

// Journals as a run leaves them: finished, and cut short by a crash.
void JournalSeeds(const fs::path& dir) {
  int k = 0;
  for (int n : {0, 3, 45}) {
    for (bool finished : {true, false}) {
      TRunJournal journal;
      // one journal with a step that recovery refuses
      const double step = k == 3 ? std::numeric_limits<double>::quiet_NaN() : 0.01;
      journal.Begin((dir / ("run" + std::to_string(k++) + ".journal")).string(), {step, 1234 + n, 1765843200123});
      // Channel 1 rises by 100/4095 per sample from 0, and channel 2 falls by 1 from 100.
      for (int i = 0; i < n; ++i) journal.Append(i * 100.0 / 4095, 100.0 - i);
      // Flush leaves records on disk with no end record, as a crash would.
      if (finished)
        journal.Finish();
      else
        journal.Flush();
    }
  }
}

// Runs as the Save command writes them, and one in the old format.
void RunFileSeeds(const fs::path& dir) {
  // The writer takes the run from the globals set below; afterwards they still hold the 41-sample
  // run.
  TChart2D chart;
  chart.Signal().SetNbCrv(2);
  int k = 0;
  for (int n : {0, 1, 5, 41}) {
    chart.Signal().SetNbPts(n);
    LineX1Data.assign(static_cast<std::size_t>(n), 0.0);
    LineX20Data.assign(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
      LineX1Data[i] = i * 100.0 / 4095;
      LineX20Data[i] = 100.0 - i;
    }
    TimeStep = 0.01;
    // For n = 0 this is -1 * 0.01, a total of -0.01; for 41 points it is about 0.4.
    TotalTime = (n - 1) * TimeStep;
    SerialNumber = 1234 + n;
    TBinaryFile F;
    F.Rewrite((dir / ("run" + std::to_string(k++) + ".qndr")).string());
    ReadWriteAcquisition(F, chart, true);
    F.Close();
  }
  // A 28-byte header of zeros whose first byte is 2, which reads as version 2 on a little-endian
  // host, with no samples.
  std::string old(28, '\0');
  old[0] = 2;
  WriteBytes(dir / "old.qndr", old);
}

// Runs as found damaged from outside: steps no run can have, a count beyond the longest run
// (a few samples only: the count is refused before the size is looked at), and a step of
// 1e308 that the reader takes, whose time axis has no width a pixel can show.
void DamagedRunSeeds(const fs::path& dir) {
  // Builds the bytes by hand so that values the writer would not produce reach the reader:
  // version, count, step, total time, serial, then both channels.
  const auto run = [](std::int32_t n, double step) {
    std::string bytes;
    const auto put = [&](const auto& v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(std::int32_t{AcqFileVersion});
    put(n);
    put(step);
    // For 41 samples at 1e308 this product overflows to infinity, and for a NaN step it is NaN.
    put((n - 1) * step);
    put(std::int32_t{1234});
    // Channel 1 holds i % 100 and channel 2 the same plus 50.
    for (int channel = 0; channel < 2; ++channel)
      for (int i = 0; i < n; ++i) put(channel * 50.0 + i % 100);
    return bytes;
  };
  using L = std::numeric_limits<double>;
  const struct {
    const char* Name;
    double Step;
  } steps[] = {{"nan", L::quiet_NaN()}, {"inf", L::infinity()},        {"zero", 0.0},
               {"negative", -0.01},     {"denormal", L::denorm_min()}, {"huge", 1e308}};
  for (const auto& s : steps) WriteBytes(dir / (std::string("step-") + s.Name + ".qndr"), run(41, s.Step));
  // The count stays one past the limit, but the file is cut to the 28-byte header and 64 bytes,
  // that is 8 doubles of channel 1.
  WriteBytes(dir / "beyond-longest.qndr", run(MaxRunPoints + 1, 0.01).substr(0, 28 + 16 * 4));
}

} // namespace

// Each model's row on a few recorded shapes, as 12-bit levels every 10 ms.
void AnalysisSeeds(const fs::path& dir) {
  // Levels in percent of full scale, as functions of the time in seconds.
  const std::pair<const char*, double (*)(double)> shapes[] = {
      {"decay", [](double t) { return 95 * std::exp(-t / 0.6) + 2; }},
      {"sine", [](double t) { return 40 * std::sin(3.141592653589793 * t) + 50; }},
      {"damped", [](double t) { return 45 * std::exp(-t / 1.2) * std::sin(12.566370614359172 * t + 0.3) + 50; }},
      {"ramp", [](double t) { return 10 + 30 * t; }},
  };
  for (const TFitModelRow& row : FitModels())
    for (const auto& [name, shape] : shapes) {
      // Three leading bytes, the model's number first, then 250 two-byte levels in host order.
      std::string bytes{static_cast<char>(row.Model), 1, 9};
      for (int i = 0; i < 250; ++i) {
        // Clamped to 0..100 percent and scaled to 0..4095: the ramp at t = 0 gives 10 / 100 * 4095
        // = 409.5, which lround makes 410.
        const auto level =
            static_cast<std::uint16_t>(std::lround(std::clamp(shape(i * 0.01), 0.0, 100.0) / 100 * 4095));
        bytes.append(reinterpret_cast<const char*>(&level), 2);
      }
      WriteBytes(dir / (std::string(row.Name) + " " + name), bytes);
    }
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 2;
  }
  // Set before the application is built, so that it starts without a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const fs::path root = argv[1];
  CalibrationSeeds(Folder(root, "calibration"));
  TextSeeds(Folder(root, "text_to_float"));
  FormatSeeds(Folder(root, "number_format"));
  BmpSeeds(Folder(root, "bmp"));
  // The run_file and open targets get the same seeds; RunFileSeeds sets the globals again on each
  // call, so the second call writes the same files.
  RunFileSeeds(Folder(root, "run_file"));
  DamagedRunSeeds(Folder(root, "run_file"));
  RunFileSeeds(Folder(root, "open"));
  DamagedRunSeeds(Folder(root, "open"));
  JournalSeeds(Folder(root, "journal"));
  RunRecordSeeds(Folder(root, "run_records"));
  AnalysisSeeds(Folder(root, "analysis"));
  return 0;
}
