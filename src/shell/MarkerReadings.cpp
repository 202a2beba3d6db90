/*
 * Reads the curves at the two vertical markers and shows the values in a small floating panel.
 * NearestSample finds a curve's sample closest to a marker time, ReadAtMarkers turns the two
 * marker times into per-curve readings plus their spacing and its inverse, and
 * TMarkerReadingsPanel::Show lays these out as rows of labels it creates once and reuses. The
 * panel can be dragged by its title row inside the rectangle that its Area callback returns, and
 * its close button sets FClosed and hides it.
 */
#include "shell/MarkerReadings.h"

#include "global/Curves.h"
#include "platform/Colors.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "store/Signal.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>
#include <cmath>

// A negative count means every point, else only the first count; -1 comes back when there is none
// or the curve index is out of range, and on a tie the later sample wins because better uses <=.
int NearestSample(TSignal& s, int nCurve, double x, int count) {
  const int n = count < 0 ? s.NbPts() : std::min(s.NbPts(), count);
  if (n <= 0 || nCurve < 0 || nCurve >= s.NbCrv()) return -1;
  const std::vector<double>& xs = s.XData[static_cast<std::size_t>(nCurve)];
  const int rising = std::min(s.RisingX(nCurve), n);
  const auto better = [&](int i, int best) {
    return best < 0 ||
           std::abs(xs[static_cast<std::size_t>(i)] - x) <= std::abs(xs[static_cast<std::size_t>(best)] - x);
  };
  // When RisingX, clipped to n, falls short of n, the times are scanned one by one and non-finite
  // ones are skipped.
  if (rising < n) {
    // times out of order (a damaged file): every sample is looked at
    int best = -1;
    for (int i = 0; i < n; ++i)
      if (std::isfinite(xs[static_cast<std::size_t>(i)]) && better(i, best)) best = i;
    return best;
  }
  // Times 0, 0.01, 0.02 and x = 0.014: lower_bound gives after = 2, and 0.006 from it against
  // 0.004 from sample 1 returns 1.
  const auto it = std::lower_bound(xs.begin(), xs.begin() + n, x);
  const int after = static_cast<int>(it - xs.begin());
  // A time past the last sample reads the last one, and one before the first reads the first.
  if (after >= n) return n - 1;
  if (after == 0) return 0;
  return better(after, after - 1) ? after : after - 1;
}

namespace {

// The subtraction is done in long double and only then brought back to double.
double Difference(double second, double first) {
  return static_cast<double>(static_cast<long double>(second) - static_cast<long double>(first));
}

} // namespace

// Frequency is set only when DeltaX is non-zero, and hidden curves give no reading.
TMarkerReadings ReadAtMarkers(TSignal& s, double x1, double x2, int recorded) {
  TMarkerReadings r;
  r.DeltaX = Difference(x2, x1);
  if (r.DeltaX != 0) r.Frequency = 1 / r.DeltaX;
  for (int c = 0; c < s.NbCrv(); ++c) {
    if (!s.GetCurveState(c)) continue;
    const int i1 = NearestSample(s, c, x1, recorded), i2 = NearestSample(s, c, x2, recorded);
    if (i1 < 0 || i2 < 0) {
      // With recorded 0 a shown curve still gets a row of empty values, so it is listed before the
      // first sample.
      if (recorded == 0 && s.NbPts() > 0)
        r.Curves.push_back({c, std::nullopt, std::nullopt, std::nullopt}); // a run before its first sample
      continue;
    }
    const std::vector<double>& xs = s.XData[static_cast<std::size_t>(c)];
    const std::vector<double>& ys = s.YData[static_cast<std::size_t>(c)];
    // the last sample answers for the half step after it; beyond, the sample is still to come
    const auto read = [&](int i, double x) -> std::optional<double> {
      // Samples at 0 to 0.04 with recorded 5: the last is 0.04 and its half step 0.005, so a
      // marker at 0.044 reads it and one at 0.046 reads nothing.
      if (recorded >= 0 && i == recorded - 1) {
        const double last = xs[static_cast<std::size_t>(i)];
        const double half = i > 0 ? (last - xs[static_cast<std::size_t>(i - 1)]) / 2 : 0.0;
        if (x > last + half) return std::nullopt;
      }
      return ys[static_cast<std::size_t>(i)];
    };
    TCurveReading reading{c, read(i1, x1), read(i2, x2), std::nullopt};
    if (reading.AtX1 && reading.AtX2) reading.Delta = Difference(*reading.AtX2, *reading.AtX1);
    r.Curves.push_back(reading);
  }
  return r;
}

namespace {

std::string Fixed(double v, int digits) { return FloatToStrF(v, TFloatFormat::ffFixed, 20, digits); }

QString Css(TColor c) {
  return QString("color: rgb(%1, %2, %3)").arg(GetRValue(c)).arg(GetGValue(c)).arg(GetBValue(c));
}

} // namespace

// The close button takes column 4 of the title row; FClosed stays set after it hides the panel.
TMarkerReadingsPanel::TMarkerReadingsPanel(QWidget* parent) : QFrame(parent), FGrid(new QGridLayout(this)) {
  setObjectName("pnlMarkerReadings");
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  setToolTip(TranslatedText("TMarkerReadingsPanel", "Curve values at the vertical markers"));
  FGrid->setContentsMargins(4, 2, 2, 3);
  FGrid->setHorizontalSpacing(10);
  FGrid->setVerticalSpacing(1);
  auto* close = new QToolButton(this);
  close->setObjectName("btnCloseMarkerReadings");
  close->setText(QString::fromUtf8("\u00d7"));
  close->setAutoRaise(true);
  close->setFocusPolicy(Qt::NoFocus);
  close->setFixedSize(14, 14);
  close->setToolTip(TranslatedText("TMarkerReadingsPanel", "Hide until the markers are shown again"));
  FGrid->addWidget(close, 0, 4, Qt::AlignRight | Qt::AlignTop);
  connect(close, &QToolButton::clicked, this, [this] {
    FClosed = true;
    hide();
  });
}

// Rows and columns grow on demand, the first column left-aligned and the rest right; the label is
// shown again because Show hides the rows it no longer uses.
QLabel* TMarkerReadingsPanel::Cell(int row, int column) {
  while (static_cast<int>(FCells.size()) <= row) FCells.emplace_back();
  std::vector<QLabel*>& cells = FCells[static_cast<std::size_t>(row)];
  while (static_cast<int>(cells.size()) <= column) {
    auto* l = new QLabel(this);
    // one face for every cell, whatever style sheet gives it its colour
    l->setFont(font());
    l->setAlignment(cells.empty() ? Qt::AlignLeft : Qt::AlignRight);
    FGrid->addWidget(l, row, static_cast<int>(cells.size()));
    cells.push_back(l);
  }
  QLabel* l = cells[static_cast<std::size_t>(column)];
  l->show();
  return l;
}

// Called on every repaint of the markers: the labels change only when a text does.
void TMarkerReadingsPanel::Show(const TMarkerReadings& r, const TSignal& s, int digitsX, int digitsY,
                                const std::string& unitX) {
  const QString unit = QString::fromStdString(unitX);
  // The inverse spacing is in Hz when the unit is "s", else in "1/" and the unit.
  const QString perUnit = unitX == "s" ? QString("Hz") : "1/" + unit;
  const QString frequency =
      r.Frequency ? QString::fromStdString(FloatToStrF(*r.Frequency, TFloatFormat::ffGeneral, 4, 0)) : QString("-");
  const auto row = [](QString a, QString b, QString c, QString d, QString style = {}) {
    return TRow{std::array<QString, 4>{std::move(a), std::move(b), std::move(c), std::move(d)}, std::move(style)};
  };
  std::vector<TRow> rows;
  rows.push_back(row("X2-X1=" + QString::fromStdString(Fixed(r.DeltaX, digitsX)) + unit,
                     "1/(X2-X1)=" + frequency + perUnit, {}, {}));
  rows.push_back(row({}, "X1", "X2", "X2-X1"));
  for (const TCurveReading& c : r.Curves) {
    const auto k = static_cast<std::size_t>(c.Curve);
    // A curve beyond the curve table is named "Curve" with its index plus one, and one without a
    // colour is drawn in black.
    const QString name = c.Curve < CurveCount() ? TranslatedText("TCurveRow", Curves()[k].Caption)
                                                : TranslatedText("TMarkerReadingsPanel", "Curve %1").arg(c.Curve + 1);
    const TColor colour = k < s.Color.size() ? s.Color[k] : clBlack;
    const auto percent = [digitsY](const std::optional<double>& v) {
      return v ? QString::fromStdString(Fixed(*v, digitsY)) + "%" : QString("-");
    };
    rows.push_back(row(name, percent(c.AtX1), percent(c.AtX2), percent(c.Delta), Css(colour)));
  }
  // Equal rows leave the labels and the size untouched.
  if (rows == FShown) return;
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (int k = 0; k < 4; ++k) {
      QLabel* l = Cell(static_cast<int>(i), k);
      l->setText(rows[i].Texts[static_cast<std::size_t>(k)]);
      l->setStyleSheet(rows[i].Style);
    }
  // Unused rows are hidden, not deleted, so Cell can reuse their labels later.
  for (std::size_t i = rows.size(); i < FCells.size(); ++i)
    for (QLabel* l : FCells[i]) l->hide();
  FShown = std::move(rows);
  adjustSize();
}

// Collects the text of each label in every shown row that has labels.
std::vector<std::vector<std::string>> TMarkerReadingsPanel::Rows() const {
  std::vector<std::vector<std::string>> rows;
  for (std::size_t i = 0; i < FShown.size() && i < FCells.size(); ++i) {
    rows.emplace_back();
    for (const QLabel* l : FCells[i]) rows.back().push_back(l->text().toStdString());
  }
  return rows;
}

// The title row ends at the bottom of the first label, or 16 before any label exists; a drag
// begins only within it.
int TMarkerReadingsPanel::TitleHeight() const {
  if (FCells.empty() || FCells[0].empty()) return 16;
  return FCells[0][0]->geometry().bottom() + 1;
}

// The press point is taken in the parent's coordinates; a press that is not left or that
// FDrag.Begin refuses goes to QFrame.
void TMarkerReadingsPanel::mousePressEvent(QMouseEvent* event) {
  const QPoint at = mapToParent(event->position().toPoint());
  const QRect g = geometry();
  if (event->button() != Qt::LeftButton ||
      !FDrag.Begin(at.x(), at.y(), {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}, TitleHeight()))
    return QFrame::mousePressEvent(event);
  setCursor(Qt::ClosedHandCursor);
}

void TMarkerReadingsPanel::mouseMoveEvent(QMouseEvent* event) {
  if (!FDrag.Active() || !Area) return QFrame::mouseMoveEvent(event);
  const QPoint at = mapToParent(event->position().toPoint());
  // The place FDrag.Move returns is kept in FUserPlace, which ShowMarkerReadings then uses instead
  // of a corner.
  if (const auto r = FDrag.Move(at.x(), at.y(), Area())) {
    FUserPlace = QPoint(r->Left, r->Top);
    move(*FUserPlace);
  }
}

void TMarkerReadingsPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (!FDrag.Active()) return QFrame::mouseReleaseEvent(event);
  FDrag.End();
  unsetCursor();
}
