#include "shell/StatusText.h"

#include <QEvent>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A hinted glyph drawn at another scale may set a pixel beside its ink's box.
constexpr int kInkSlack = 1;

} // namespace

TStatusText::TStatusText(QWidget* parent) : QLabel(parent) {
  // the program's own texts, file names among them: never markup
  setTextFormat(Qt::PlainText);
}

void TStatusText::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    FFont = QRawFont();
    FGlyphs.fill(std::nullopt);
    FPairs.clear();
    FAsciiPairs.clear();
    FCoverage.clear();
    for (TLine& l : FLines) l = TLine{};
  }
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) FBackgroundKey.reset();
  QLabel::changeEvent(event);
}

bool TStatusText::OwnDrawing() const {
  return alignment() == (Qt::AlignLeft | Qt::AlignVCenter) && indent() <= 0 && margin() == 0 && frameWidth() == 0;
}

// The slot not used last takes a new text, so that two texts asked for in turn are both kept.
const TStatusText::TLine* TStatusText::Line(const QString& text) {
  for (int k = 0; k < 2; ++k)
    if (FLines[k].Valid && FLines[k].Text == text) {
      FLast = k;
      return &FLines[k];
    }
  const TLine& other = FLines[FLast];
  FLast ^= 1;
  TLine& l = FLines[FLast];
  l.Valid = Glyphs(text, l, other.Valid ? &other : nullptr);
  l.Text = l.Valid ? text : QString();
  return l.Valid ? &l : nullptr;
}

// Latin text as the status line says it: one glyph per character, each pair of neighbours
// shaped once and kept with the kerning it gets, so that no ligature, mark or kerning is lost.
bool TStatusText::Glyphs(const QString& text, TLine& line, const TLine* like) {
  if (!FFont.isValid()) {
    FFont = QRawFont::fromFont(font());
    if (!FFont.isValid()) return false;
    // the line's height and ascent as the label's layout takes them
    QTextLayout probe(QStringLiteral("x"), font());
    probe.beginLayout();
    const QTextLine l = probe.createLine();
    probe.endLayout();
    FAscent = l.ascent();
    FHeight = l.height();
  }
  // the characters the other line begins with are laid out as it has them
  qsizetype keep = 0;
  if (like) {
    const qsizetype n = std::min(text.size(), like->Text.size());
    while (keep < n && text[keep] == like->Text[keep]) ++keep;
  }
  const qsizetype n = text.size();
  line.Indexes.resize(n);
  line.Positions.resize(n);
  line.Lefts.resize(n);
  line.Rights.resize(n);
  line.Pens.resize(n);
  quint32* indexes = line.Indexes.data();
  QPointF* positions = line.Positions.data();
  int *lefts = line.Lefts.data(), *rights = line.Rights.data();
  qreal* pens = line.Pens.data();
  // glyphs from .. from + count as the other line has them
  const auto copied = [&](qsizetype from, qsizetype count) {
    std::copy_n(like->Indexes.constData() + from, count, indexes + from);
    std::copy_n(like->Positions.constData() + from, count, positions + from);
    std::copy_n(like->Lefts.constData() + from, count, lefts + from);
    std::copy_n(like->Rights.constData() + from, count, rights + from);
    std::copy_n(like->Pens.constData() + from, count, pens + from);
  };
  if (keep > 0) copied(0, keep);
  qreal x = keep > 0 ? pens[keep - 1] : 0;
  // the characters kept are all simple ones, in the table
  const TGlyph* before = keep > 0 ? &*FGlyphs[text[keep - 1].unicode()] : nullptr;
  QChar last = keep > 0 ? text[keep - 1] : QChar();
  const QChar* chars = text.constData();
  // of another line as long, a character that lands where that line has it starts a run laid
  // out as that line has it, up to the next character that differs
  const bool aligned = like && like->Text.size() == n;
  for (qsizetype i = keep; i < n; ++i) {
    const QChar c = chars[i];
    const ushort u = c.unicode();
    // digits, Latin letters and the punctuation the texts use; anything else is shaped
    const bool simple = (u >= 0x20 && u < 0x7f) || (u >= 0xc0 && u < kTableSize && u != 0xd7 && u != 0xf7);
    if (!simple) return false;
    std::optional<TGlyph>& kept = FGlyphs[u];
    if (!kept) {
      QList<quint32> index = FFont.glyphIndexesForString(QString(c));
      if (index.size() != 1 || index[0] == 0) return false;
      const qreal advance = FFont.advancesForGlyphIndexes(index).value(0).x();
      const QRectF ink = FFont.boundingRect(index[0]);
      kept = TGlyph{index[0], advance, ink.isEmpty() ? QRectF() : ink};
    }
    const TGlyph* it = &*kept;
    if (before) {
      const std::optional<qreal> offset = Pair(last, c, *before, *it);
      if (!offset) return false;
      x += *offset;
    }
    indexes[i] = it->Index;
    positions[i] = {x, 0};
    // a glyph without ink (a space) sets no pixel
    const bool ink = !it->Ink.isEmpty();
    lefts[i] = ink ? static_cast<int>(std::floor(x + it->Ink.left())) - kInkSlack : 0;
    rights[i] = ink ? static_cast<int>(std::ceil(x + it->Ink.right())) + kInkSlack : 0;
    x += it->Advance;
    pens[i] = x;
    before = it;
    last = c;
    if (aligned && c == like->Text[i] && positions[i] == like->Positions[i]) {
      qsizetype end = i + 1;
      while (end < n && chars[end] == like->Text[end]) ++end;
      if (end > i + 1) {
        copied(i + 1, end - i - 1);
        i = end - 1;
        x = pens[i];
        last = chars[i];
        before = &*FGlyphs[last.unicode()];
      }
    }
  }
  return true;
}

// The pairs of plain ASCII characters, those of the run's text, are kept in a table.
std::optional<qreal> TStatusText::Pair(QChar a, QChar b, const TGlyph& first, const TGlyph& second) {
  const ushort u = a.unicode(), v = b.unicode();
  if (u < kAscii && v < kAscii) {
    if (FAsciiPairs.empty()) FAsciiPairs.assign(kAscii * kAscii, kUnknownPair);
    qreal& kept = FAsciiPairs[u * kAscii + v];
    if (kept == kUnknownPair) kept = PairOffset(a, b, first, second).value_or(kNoPair);
    if (kept == kNoPair) return std::nullopt;
    return kept;
  }
  const quint32 key = (quint32(u) << 16) | v;
  auto pair = FPairs.constFind(key);
  if (pair == FPairs.constEnd()) pair = FPairs.insert(key, PairOffset(a, b, first, second));
  return *pair;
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

// Where glyph i of a line may set pixels in the contents r.
QRect TStatusText::Reach(const TLine& line, qsizetype i, const QRect& r) {
  return QRect(r.x() + line.Lefts[i], r.y(), line.Rights[i] - line.Lefts[i], r.height()) & r;
}

QRect TStatusText::Sets(const TLine& line, qsizetype i, const QRect& r, qreal dpr) {
  if (dpr != std::floor(dpr)) return Reach(line, i, r);
  const int ratio = static_cast<int>(dpr);
  const auto [from, to] = Covered(line, i, ratio);
  if (from >= to) return {};
  const int left = r.x() + line.Lefts[i];
  const int first = left + static_cast<int>(std::floor(double(from) / ratio));
  const int last = left + static_cast<int>(std::ceil(double(to) / ratio));
  return QRect(first, r.y(), last - first, r.height()) & r;
}

bool TStatusText::DrawnFromGlyphs(const QString& text) { return Line(text) != nullptr; }

// A glyph's pixels depend on its index and its place alone: the glyphs two texts share at the same
// places are left as they are shown. Between the same head and tail, texts of as many glyphs
// (digits counting on) are compared glyph by glyph.
QRegion TStatusText::ChangedPart(const QString& was, const QString& now) {
  const QRect r = contentsRect();
  if (was == now) return {};
  if (!OwnDrawing()) return r;
  const TLine* pa = Line(was);
  const TLine* pb = pa ? Line(now) : nullptr;
  if (!pb) return r;
  const TLine &a = *pa, &b = *pb;
  const qsizetype na = a.Indexes.size(), nb = b.Indexes.size();
  const auto same = [&](qsizetype i, qsizetype j) {
    return a.Indexes[i] == b.Indexes[j] && a.Positions[i] == b.Positions[j];
  };
  qsizetype head = 0;
  while (head < na && head < nb && same(head, head)) ++head;
  qsizetype tail = 0;
  while (tail < na - head && tail < nb - head && same(na - 1 - tail, nb - 1 - tail)) ++tail;
  QRegion changed;
  QRect run; // the changed glyphs near one another, one rectangle
  const qreal dpr = devicePixelRatioF();
  const auto take = [&](const TLine& l, qsizetype i) { run |= Sets(l, i, r, dpr); };
  if (na == nb) {
    for (qsizetype i = head; i < na - tail; ++i)
      if (!same(i, i)) {
        take(a, i);
        take(b, i);
      } else if (!run.isEmpty() && Reach(a, i, r).left() > run.right()) {
        changed += run;
        run = {};
      }
  } else {
    // a rest that moved is painted whole: its glyphs' reaches are enough
    for (const TLine* l : {&a, &b})
      for (qsizetype i = head; i < l->Indexes.size() - tail; ++i) run |= Reach(*l, i, r);
  }
  changed += run;
  return changed;
}

// Each widget below, painted alone over its own background, leaves that colour in this place:
// painted over one another they leave it too.
std::optional<QColor> TStatusText::PlainBelow() const {
  const QBrush brush = palette().brush(backgroundRole());
  if (brush.style() != Qt::SolidPattern || !brush.isOpaque()) return std::nullopt;
  const QColor plain = brush.color();
  const qreal ratio = devicePixelRatioF();
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    const QRect place(mapTo(w, QPoint(0, 0)), size());
    QImage below(place.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    below.setDevicePixelRatio(ratio);
    below.fill(Qt::transparent);
    w->render(&below, QPoint(), QRegion(place), QWidget::DrawWindowBackground);
    for (int y = 0; y < below.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(below.constScanLine(y));
      for (int x = 0; x < below.width(); ++x)
        if (row[x] != plain.rgba()) return std::nullopt;
    }
    if (w->isWindow()) break;
  }
  return plain;
}

bool TStatusText::PaintsItsBackground() {
  if (!isVisible()) return false;
  const QWidget* top = window();
  const TBackgroundKey key{mapTo(top, QPoint(0, 0)), size(), top->size(), devicePixelRatioF(),
                           palette().cacheKey(),     style()};
  if (FBackgroundKey != key) {
    FBackgroundKey = key;
    FBackground = PlainBelow();
    const bool opaque = FBackground.has_value();
    if (testAttribute(Qt::WA_OpaquePaintEvent) != opaque) {
      setAttribute(Qt::WA_OpaquePaintEvent, opaque);
      // what lies below shows again through a place it had left to this one
      if (!opaque && parentWidget()) parentWidget()->update(geometry());
    }
  }
  return FBackground.has_value();
}

void TStatusText::SetStatus(const QString& text) {
  const QString was = QLabel::text();
  if (was == text) return;
  PaintsItsBackground();
  if (!isVisible() || !updatesEnabled()) {
    setText(text);
    return;
  }
  const QRegion part = ChangedPart(was, text);
  // the label would paint the whole of itself again
  setAttribute(Qt::WA_UpdatesDisabled, true);
  setText(text);
  setAttribute(Qt::WA_UpdatesDisabled, false);
  if (!part.isEmpty()) update(part);
}

// The device columns glyph i of a line sets, from the left of its reach: drawn alone, black on
// white, where any coverage at all changes a pixel. They depend on the glyph and on its place
// within a column alone.
std::pair<int, int> TStatusText::Covered(const TLine& line, qsizetype i, int ratio) {
  const qreal at = line.Positions[i].x() - line.Lefts[i];
  quint64 bits = 0;
  std::memcpy(&bits, &at, sizeof bits);
  const TCoverageKey key{line.Indexes[i], bits, ratio};
  if (const auto kept = FCoverage.constFind(key); kept != FCoverage.constEnd()) return *kept;
  if (FCoverage.size() > 4096) FCoverage.clear(); // a long run meets a bounded set of places
  constexpr int pad = 2;
  QImage probe((line.Rights[i] - line.Lefts[i] + 2 * pad) * ratio, height() * ratio,
               QImage::Format_ARGB32_Premultiplied);
  probe.setDevicePixelRatio(ratio);
  probe.fill(Qt::white);
  {
    QPainter painter(&probe);
    painter.setPen(Qt::black);
    QGlyphRun run;
    run.setRawFont(FFont);
    run.setGlyphIndexes({line.Indexes[i]});
    run.setPositions({QPointF(at + pad, 0)});
    painter.drawGlyphRun(QPointF(0, (height() - FHeight) / 2 + FAscent), run);
  }
  int from = probe.width(), to = 0;
  for (int y = 0; y < probe.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
    for (int x = 0; x < probe.width(); ++x)
      if (row[x] != 0xffffffff) {
        from = std::min(from, x);
        to = std::max(to, x + 1);
      }
  }
  const std::pair<int, int> covered = from < to ? std::pair{from - pad * ratio, to - pad * ratio} : std::pair{0, 0};
  FCoverage.insert(key, covered);
  return covered;
}

void TStatusText::paintEvent(QPaintEvent* event) {
  const bool own = PaintsItsBackground();
  const TLine* shown = OwnDrawing() ? Line(text()) : nullptr;
  if (!shown) {
    if (own) QPainter(this).fillRect(event->rect(), *FBackground);
    QLabel::paintEvent(event);
    return;
  }
  const TLine& line = *shown;
  const QRect r = contentsRect();
  const QPointF origin(r.x(), r.y() + (r.height() - FHeight) / 2 + FAscent);
  // only the glyphs that reach into a piece of the part asked for set pixels there
  QList<quint32> indexes;
  QList<QPointF> positions;
  const QRegion asked = event->region() & r;
  const qreal dpr = devicePixelRatioF();
  const bool whole = dpr == std::floor(dpr); // device columns fall on logical ones
  const int ratio = static_cast<int>(dpr);
  for (qsizetype i = 0; i < line.Indexes.size(); ++i) {
    if (line.Lefts[i] >= line.Rights[i]) continue;
    const int left = r.x() + line.Lefts[i], right = r.x() + line.Rights[i];
    if (std::none_of(asked.begin(), asked.end(),
                     [&](const QRect& piece) { return right > piece.left() && left <= piece.right(); }))
      continue;
    // a glyph whose reach meets a piece but whose pixels all lie beside it changes nothing there
    if (whole) {
      const auto [from, to] = Covered(line, i, ratio);
      const int first = left * ratio + from, last = left * ratio + to;
      if (std::none_of(asked.begin(), asked.end(), [&](const QRect& piece) {
            return last > piece.left() * ratio && first < (piece.right() + 1) * ratio;
          }))
        continue;
    }
    indexes.push_back(line.Indexes[i]);
    positions.push_back(line.Positions[i]);
  }
  if (indexes.isEmpty() && !own) return;
  QPainter painter(this);
  // piece by piece: one fill of the whole part through a clip of several pieces is slower
  if (own)
    for (const QRect& piece : asked) painter.fillRect(piece, *FBackground);
  if (indexes.isEmpty()) return;
  // a clip within a region to paint makes every glyph's blending slower
  if (r != rect()) painter.setClipRect(r);
  painter.setPen(palette().color(foregroundRole()));
  QGlyphRun run;
  run.setRawFont(FFont);
  run.setGlyphIndexes(indexes);
  run.setPositions(positions);
  painter.drawGlyphRun(origin, run);
}
