#include "platform/Canvas.h"

#include "platform/CanvasFont.h"
#include "platform/QtColors.h"
#include "platform/Rounding.h"

#include <QFontDatabase>
#include <QPainter>
#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// Screens run at 96 to 144 pixels per inch; printers start at 150.
constexpr int kScreenResolutionLimit = 144;
bool IsScreenResolution(int pixelsPerInch) { return pixelsPerInch <= kScreenResolutionLimit; }
// The smallest glyphs that keep every character legible on screen.
constexpr int kScreenMinimumPixels = 8;

// A face this machine lacks would be replaced by whatever the font settings say. The font
// database answers through fontconfig, which costs more than drawing a label, so each name
// is looked up once per process.
const QString& FaceFor(const std::string& name) {
  static std::unordered_map<std::string, QString> faces;
  auto found = faces.find(name);
  if (found == faces.end()) {
    const QString face = QString::fromStdString(name);
    found =
        faces.emplace(name, !face.isEmpty() && QFontDatabase::hasFamily(face) ? face : QStringLiteral("DejaVu Sans"))
            .first;
  }
  return found->second;
}

QFont MakeFont(const TFont& font) {
  QFont f(FaceFor(font.Name));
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

// One line, left to right, as the painter lays out the texts it writes.
std::pair<QList<QGlyphRun>, qreal> Shape(const QString& text, const QFont& font, QPaintDevice* device) {
  QTextLayout layout(text, font, device);
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setPosition(QPointF(0, 0));
  layout.endLayout();
  return {layout.glyphRuns(), line.ascent()};
}

} // namespace

TCanvas::TFontCache& TCanvas::FontFor() {
  if (!FFontCache) FFontCache = std::make_unique<TFontCache>();
  TFontCache& c = *FFontCache;
  if (c.Current < c.Known.size() && TFontCache::Matches(c.Active(), Font)) return c;
  const auto known =
      std::find_if(c.Known.begin(), c.Known.end(), [&](const auto& e) { return TFontCache::Matches(e, Font); });
  if (known != c.Known.end()) {
    c.Current = static_cast<std::size_t>(known - c.Known.begin());
    return c;
  }
  constexpr std::size_t kMaxKnown = 16; // a host that cycles through many sizes starts afresh
  if (c.Known.size() >= kMaxKnown) {
    c.Known.clear();
    c.Painted = TFontCache::kNone;
  }
  QFont f = MakeFont(Font);
  c.Known.push_back({{Font.Name, Font.Size, Font.Bold, Font.PixelsPerInch}, f, QFontMetrics(f), {}, {}});
  c.Current = c.Known.size() - 1;
  return c;
}

void TCanvas::TextOut(int x, int y, const std::string& utf8) {
  if (utf8.empty() || !Ready()) return;
  const TFontCache::TEntry& f = FontFor().Active();
  QPainter& p = Painter();
  // setting a font on the painter resolves it against the device again, even the same font
  if (FFontCache->Painted != FFontCache->Current) {
    p.setFont(f.Font);
    FFontCache->Painted = FFontCache->Current;
  }
  p.setPen(QPen(ToQColor(Font.Color), 0));
  const QPoint baseline(x, y + f.Metrics.ascent());
  // On a picture a text met before is written from its kept glyphs, the same ones at the same
  // places as the painter's own layout gives; other devices, a printer's among them, keep
  // getting the text itself.
  if (!ImageDevice()) {
    p.drawText(baseline, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    return;
  }
  auto& shaped = FFontCache->Active().Shaped;
  const auto known = shaped.find(utf8);
  if (known == shaped.end()) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    p.drawText(baseline, text);
    constexpr std::size_t kMaxShaped = 256; // zooming keeps bringing new values
    if (shaped.size() >= kMaxShaped) shaped.clear();
    auto [runs, ascent] = Shape(text, f.Font, FDevice);
    shaped.emplace(utf8, TFontCache::TShaped{std::move(runs), ascent});
    return;
  }
  for (const QGlyphRun& run : known->second.Runs)
    p.drawGlyphRun(QPointF(baseline.x(), baseline.y() - known->second.Ascent), run);
}

int TCanvas::TextWidth(const std::string& utf8) {
  TFontCache::TEntry& f = FontFor().Active();
  const auto known = f.Widths.find(utf8);
  if (known != f.Widths.end()) return known->second;
  constexpr std::size_t kMaxWidths = 256; // zooming keeps bringing new values
  if (f.Widths.size() >= kMaxWidths) f.Widths.clear();
  const int width = f.Metrics.horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  f.Widths.emplace(utf8, width);
  return width;
}

int TCanvas::TextHeight(const std::string& /*utf8*/) {
  const TFontCache::TEntry& f = FontFor().Active();
  return f.Metrics.ascent() + f.Metrics.descent();
}
