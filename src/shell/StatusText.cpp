#include "shell/StatusText.h"

#include <QEvent>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

TStatusText::TStatusText(QWidget* parent) : QLabel(parent) {
  // the program's own texts, file names among them: never markup
  setTextFormat(Qt::PlainText);
}

void TStatusText::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    FFont = QRawFont();
    FGlyphs.clear();
    FPairs.clear();
  }
  QLabel::changeEvent(event);
}

// Latin text as the status line says it: one glyph per character, each pair of neighbours
// shaped once and kept with the kerning it gets, so that no ligature, mark or kerning is lost.
bool TStatusText::Glyphs(const QString& text, QList<quint32>& indexes, QList<QPointF>& positions) {
  if (!FFont.isValid()) {
    FFont = QRawFont::fromFont(font());
    if (!FFont.isValid()) return false;
    // the line's height and ascent as the label's layout takes them
    QTextLayout probe(QStringLiteral("x"), font());
    probe.beginLayout();
    const QTextLine line = probe.createLine();
    probe.endLayout();
    FAscent = line.ascent();
    FHeight = line.height();
  }
  indexes.clear();
  positions.clear();
  qreal x = 0;
  TGlyph before{}; // a copy: the cache may grow under it
  bool first = true;
  QChar last;
  for (const QChar c : text) {
    auto it = FGlyphs.constFind(c);
    if (it == FGlyphs.constEnd()) {
      const ushort u = c.unicode();
      // digits, Latin letters and the punctuation the texts use; anything else is shaped
      const bool simple = (u >= 0x20 && u < 0x7f) || (u >= 0xc0 && u <= 0x17f && u != 0xd7 && u != 0xf7);
      if (!simple) return false;
      QList<quint32> index = FFont.glyphIndexesForString(QString(c));
      if (index.size() != 1 || index[0] == 0) return false;
      const QList<QPointF> advance = FFont.advancesForGlyphIndexes(index);
      it = FGlyphs.insert(c, {index[0], advance.value(0).x()});
    }
    if (!first) {
      const quint32 key = (quint32(last.unicode()) << 16) | c.unicode();
      auto pair = FPairs.constFind(key);
      if (pair == FPairs.constEnd()) pair = FPairs.insert(key, PairOffset(last, c, before, *it));
      if (!pair->has_value()) return false;
      x += **pair;
    }
    indexes.push_back(it->Index);
    positions.push_back({x, 0});
    x += it->Advance;
    before = *it;
    first = false;
    last = c;
  }
  return true;
}

// What the shaper does to two neighbours beyond their own advances; none when it changes
// their glyphs or moves the first.
std::optional<qreal> TStatusText::PairOffset(QChar a, QChar b, const TGlyph& first, const TGlyph& second) const {
  QTextLayout pair(QString(a) + b, font());
  pair.beginLayout();
  pair.createLine();
  pair.endLayout();
  const QList<QGlyphRun> runs = pair.glyphRuns();
  if (runs.size() != 1) return std::nullopt;
  const QList<quint32> glyphs = runs[0].glyphIndexes();
  const QList<QPointF> at = runs[0].positions();
  if (glyphs.size() != 2 || glyphs[0] != first.Index || glyphs[1] != second.Index || at.size() != 2 ||
      at[0] != QPointF(0, at[0].y()))
    return std::nullopt;
  return at[1].x() - first.Advance;
}

bool TStatusText::DrawnFromGlyphs(const QString& text) {
  QList<quint32> indexes;
  QList<QPointF> positions;
  return Glyphs(text, indexes, positions);
}

void TStatusText::paintEvent(QPaintEvent* event) {
  QList<quint32> indexes;
  QList<QPointF> positions;
  const QString t = text();
  if (alignment() != (Qt::AlignLeft | Qt::AlignVCenter) || indent() > 0 || margin() != 0 || frameWidth() != 0 ||
      !Glyphs(t, indexes, positions)) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  const QRect r = contentsRect();
  painter.setClipRect(r);
  painter.setPen(palette().color(foregroundRole()));
  QGlyphRun run;
  run.setRawFont(FFont);
  run.setGlyphIndexes(indexes);
  run.setPositions(positions);
  painter.drawGlyphRun(QPointF(r.x(), r.y() + (r.height() - FHeight) / 2 + FAscent), run);
}
