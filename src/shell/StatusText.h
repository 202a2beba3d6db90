#pragma once

// The status line's text, which a run changes at every refresh. A label lays out and shapes
// its whole text at every paint; this one draws a plain one-line text from glyphs looked up
// once per character and kerning once per pair, and leaves any other text to the label.

#include <QHash>
#include <QLabel>
#include <QRawFont>

#include <optional>

class TStatusText : public QLabel {
public:
  explicit TStatusText(QWidget* parent = nullptr);
  // True when the text is drawn from the glyph cache, false when the label draws it.
  bool DrawnFromGlyphs(const QString& text);

protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  struct TGlyph {
    quint32 Index = 0;
    qreal Advance = 0;
  };
  QRawFont FFont;
  QHash<QChar, TGlyph> FGlyphs;
  QHash<quint32, std::optional<qreal>> FPairs;
  qreal FAscent = 0, FHeight = 0;
  bool Glyphs(const QString& text, QList<quint32>& indexes, QList<QPointF>& positions);
  std::optional<qreal> PairOffset(QChar a, QChar b, const TGlyph& first, const TGlyph& second) const;
};
