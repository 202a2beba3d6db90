#pragma once

#include "platform/Canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

// The chart measures and writes its texts with a handful of fonts, switching between
// them for every caption; each Qt font and its metrics are built once.
struct TCanvas::TFontCache {
  struct TKey {
    std::string Name;
    int Size = 0;
    bool Bold = false;
    int PixelsPerInch = 0;
    friend bool operator==(const TKey&, const TKey&) = default;
  };
  // A text's glyphs with their places, the baseline at 0 and the text starting at 0.
  struct TShaped {
    QList<QGlyphRun> Runs;
    qreal Ascent = 0; // the layout's baseline below the runs' origin
  };
  struct TEntry {
    TKey Key;
    QFont Font;
    QFontMetrics Metrics;
    // Measuring and writing lay the text out anew each time, and the axes measure and write the
    // same few texts at every redraw: their widths and glyphs are kept.
    std::unordered_map<std::string, int> Widths;
    std::unordered_map<std::string, TShaped> Shaped;
  };

  // Every font built so far; few, as a picture uses few.
  std::vector<TEntry> Known;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // The one in use, and the one the painter holds.
  std::size_t Current = kNone, Painted = kNone;
  TEntry& Active() { return Known[Current]; }

  static bool Matches(const TEntry& e, const TFont& f) {
    return e.Key.Size == f.Size && e.Key.Bold == f.Bold && e.Key.PixelsPerInch == f.PixelsPerInch &&
           e.Key.Name == f.Name;
  }
};
