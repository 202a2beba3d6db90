#pragma once

// The status line's text, which a run changes at every refresh. A label lays out and shapes
// its whole text at every paint; this one draws a plain one-line text from glyphs looked up
// once per character and kerning once per pair, and leaves any other text to the label.
// A new text of that kind is painted again only where its glyphs differ from the last one's.
// Where everything below it paints one plain colour, it paints that colour itself, so that a
// new text repaints neither the status line nor the window under it.

#include <QHash>
#include <QLabel>
#include <QRawFont>

#include <array>
#include <optional>
#include <vector>

class TStatusText : public QLabel {
public:
  explicit TStatusText(QWidget* parent = nullptr);
  // True when the text is drawn from the glyph cache, false when the label draws it.
  bool DrawnFromGlyphs(const QString& text);
  // setText, but of a text drawn from glyphs only the part that changed is painted again.
  void SetStatus(const QString& text);
  // Where the glyphs of two texts differ, in the label's coordinates; empty when nothing does,
  // the contents rectangle when either text is the label's to draw.
  QRegion ChangedPart(const QString& was, const QString& now);
  // True while it paints its own background: what lies below it is one plain colour.
  bool PaintsItsBackground();

protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  // What the plain background was found for: its place in the window, the sizes, the looks.
  struct TBackgroundKey {
    QPoint InWindow;
    QSize Size, WindowSize;
    qreal Ratio = 0;
    qint64 Palette = 0;
    const QStyle* Style = nullptr;
    bool operator==(const TBackgroundKey&) const = default;
  };
  std::optional<TBackgroundKey> FBackgroundKey;
  std::optional<QColor> FBackground;
  std::optional<QColor> PlainBelow() const;
  struct TGlyph {
    quint32 Index = 0;
    qreal Advance = 0;
    QRectF Ink; // about the pen's place on the base line; empty for none
  };
  struct TLine {
    QString Text;
    bool Valid = false;
    QList<quint32> Indexes;
    QList<QPointF> Positions;
    QList<int> Lefts, Rights; // the columns each glyph may set, [left, right)
    QList<qreal> Pens;        // the pen's place after each glyph
  };
  QRawFont FFont;
  // by character: every one drawn from glyphs lies below U+0180
  static constexpr int kTableSize = 0x180;
  std::array<std::optional<TGlyph>, kTableSize> FGlyphs;
  QHash<quint32, std::optional<qreal>> FPairs;
  static constexpr ushort kAscii = 0x80;
  // no offset known yet, and none to be had (the shaper's): neither is ever an offset
  static constexpr qreal kUnknownPair = -1e300, kNoPair = 1e300;
  std::vector<qreal> FAsciiPairs;
  qreal FAscent = 0, FHeight = 0;
  // the last two texts laid out: the one shown and the one coming
  TLine FLines[2];
  int FLast = 0;
  struct TCoverageKey {
    quint32 Index;
    quint64 Place; // the bits of the pen's place from the glyph's reach
    int Ratio;
    bool operator==(const TCoverageKey&) const = default;
  };
  friend size_t qHash(const TCoverageKey& k, size_t seed) { return qHashMulti(seed, k.Index, k.Place, k.Ratio); }
  QHash<TCoverageKey, std::pair<int, int>> FCoverage;
  std::pair<int, int> Covered(const TLine& line, qsizetype i, int ratio);
  // Where glyph i sets pixels in the contents r: its columns when the screen's pixels (dpr to a
  // pixel) fall on whole ones, else its reach.
  QRect Sets(const TLine& line, qsizetype i, const QRect& r, qreal dpr);
  bool OwnDrawing() const;
  static QRect Reach(const TLine& line, qsizetype i, const QRect& r);
  const TLine* Line(const QString& text); // null for a text the label draws
  bool Glyphs(const QString& text, TLine& line, const TLine* like);
  std::optional<qreal> Pair(QChar a, QChar b, const TGlyph& first, const TGlyph& second);
  std::optional<qreal> PairOffset(QChar a, QChar b, const TGlyph& first, const TGlyph& second) const;
};
