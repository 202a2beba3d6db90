#include "platform/Canvas.h"

#include "platform/CanvasFont.h"
#include "platform/QtColors.h"
#include "platform/Rounding.h"

#include <QFontDatabase>
#include <QPainter>
#include <QString>

#include <algorithm>

namespace {

// Screens run at 96 to 144 pixels per inch; printers start at 150.
constexpr int kScreenResolutionLimit = 144;
bool IsScreenResolution(int pixelsPerInch) { return pixelsPerInch <= kScreenResolutionLimit; }
// The smallest glyphs that keep every character legible on screen.
constexpr int kScreenMinimumPixels = 8;

QFont MakeFont(const TFont& font) {
  // a face this machine lacks would be replaced by whatever the font settings say
  const QString name = QString::fromStdString(font.Name);
  QFont f(!name.isEmpty() && QFontDatabase::hasFamily(name) ? name : QStringLiteral("DejaVu Sans"));
  // Sizes in points at the font's own resolution, so screen and printer agree.
  const int pixels = std::max(1, Round(font.Size * font.PixelsPerInch / 72.0));
  const bool screen = IsScreenResolution(font.PixelsPerInch);
  f.setPixelSize(screen ? std::max(pixels, kScreenMinimumPixels) : pixels);
  f.setBold(font.Bold);
  // The same glyph shapes on every machine, whatever its font settings say. The chart's
  // 5-point texts are 7 pixels high on screen, where unhinted, unsmoothed glyphs lose
  // their full stops and commas; the screen gets hinted, smoothed (grey, never coloured)
  // glyphs of at least 8 pixels instead. Width and height are measured on the same font,
  // so every text stays where its measured size places it. On paper the glyphs keep
  // their true size and outlines.
  if (screen) {
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
  } else {
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::NoAntialias);
  }
  f.setKerning(false);
  return f;
}

} // namespace

const TCanvas::TFontCache& TCanvas::FontFor() {
  if (!FFontCache) FFontCache = std::make_unique<TFontCache>();
  TFontCache& c = *FFontCache;
  TFontCache::TKey key{Font.Name, Font.Size, Font.Bold, Font.PixelsPerInch};
  if (c.Metrics && c.Key == key) return c;
  auto known = std::find_if(c.Known.begin(), c.Known.end(), [&](const auto& e) { return e.Key == key; });
  if (known == c.Known.end()) {
    constexpr std::size_t kMaxKnown = 16; // a host that cycles through many sizes starts afresh
    if (c.Known.size() >= kMaxKnown) c.Known.clear();
    QFont f = MakeFont(Font);
    c.Known.push_back({key, f, QFontMetrics(f)});
    known = c.Known.end() - 1;
  }
  c.Key = std::move(key);
  c.Font = known->Font;
  c.Metrics.emplace(known->Metrics);
  return c;
}

void TCanvas::TextOut(int x, int y, const std::string& utf8) {
  if (utf8.empty() || !Ready()) return;
  const TFontCache& c = FontFor();
  QPainter& p = Painter();
  p.setFont(c.Font);
  p.setPen(QPen(ToQColor(Font.Color), 0));
  p.drawText(QPoint(x, y + c.Metrics->ascent()), QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

int TCanvas::TextWidth(const std::string& utf8) {
  return FontFor().Metrics->horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

int TCanvas::TextHeight(const std::string& /*utf8*/) {
  const TFontCache& c = FontFor();
  return c.Metrics->ascent() + c.Metrics->descent();
}
