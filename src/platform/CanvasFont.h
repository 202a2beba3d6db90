#pragma once

#include "platform/Canvas.h"

#include <QFont>
#include <QFontMetrics>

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
  struct TEntry {
    TKey Key;
    QFont Font;
    QFontMetrics Metrics;
    // Measuring lays the text out anew each time; the axes measure the same few texts at every redraw.
    std::unordered_map<std::string, int> Widths;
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
