#pragma once

#include "platform/Canvas.h"

#include <QFont>
#include <QFontMetrics>

#include <optional>
#include <string>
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
  };

  // The font in use.
  TKey Key;
  QFont Font;
  std::optional<QFontMetrics> Metrics;
  // Every font built so far; few, as a picture uses few.
  std::vector<TEntry> Known;
};
