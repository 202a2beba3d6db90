#include "shell/MarkerReadings.h"

#include "global/Curves.h"
#include "platform/Colors.h"
#include "platform/Format.h"
#include "store/Signal.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <cmath>

int NearestSample(TSignal& s, int nCurve, double x) {
  const int n = s.NbPts();
  if (n <= 0 || nCurve < 0 || nCurve >= s.NbCrv()) return -1;
  const std::vector<double>& xs = s.XData[static_cast<std::size_t>(nCurve)];
  const int rising = std::min(s.RisingX(nCurve), n);
  const auto better = [&](int i, int best) {
    return best < 0 || std::abs(xs[static_cast<std::size_t>(i)] - x) <= std::abs(xs[static_cast<std::size_t>(best)] - x);
  };
  if (rising < n) {
    // times out of order (a damaged file): every sample is looked at
    int best = -1;
    for (int i = 0; i < n; ++i)
      if (std::isfinite(xs[static_cast<std::size_t>(i)]) && better(i, best)) best = i;
    return best;
  }
  const auto it = std::lower_bound(xs.begin(), xs.begin() + n, x);
  const int after = static_cast<int>(it - xs.begin());
  if (after >= n) return n - 1;
  if (after == 0) return 0;
  return better(after, after - 1) ? after : after - 1;
}

namespace {

double Difference(double second, double first) {
  return static_cast<double>(static_cast<long double>(second) - static_cast<long double>(first));
}

} // namespace

TMarkerReadings ReadAtMarkers(TSignal& s, double x1, double x2) {
  TMarkerReadings r;
  r.DeltaX = Difference(x2, x1);
  if (r.DeltaX != 0) r.Frequency = 1 / r.DeltaX;
  for (int c = 0; c < s.NbCrv(); ++c) {
    if (!s.GetCurveState(c)) continue;
    const int i1 = NearestSample(s, c, x1), i2 = NearestSample(s, c, x2);
    if (i1 < 0 || i2 < 0) continue;
    const std::vector<double>& ys = s.YData[static_cast<std::size_t>(c)];
    const double y1 = ys[static_cast<std::size_t>(i1)], y2 = ys[static_cast<std::size_t>(i2)];
    r.Curves.push_back({c, y1, y2, Difference(y2, y1)});
  }
  return r;
}

namespace {

QString tr(const char* text) { return QCoreApplication::translate("TMarkerReadingsPanel", text); }

std::string Fixed(double v, int digits) { return FloatToStrF(v, TFloatFormat::ffFixed, 20, digits); }

QString Css(TColor c) { return QString("color: rgb(%1, %2, %3)").arg(GetRValue(c)).arg(GetGValue(c)).arg(GetBValue(c)); }

} // namespace

TMarkerReadingsPanel::TMarkerReadingsPanel(QWidget* parent) : QFrame(parent), FGrid(new QGridLayout(this)) {
  setObjectName("pnlMarkerReadings");
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  setToolTip(tr("Curve values at the vertical markers"));
  FGrid->setContentsMargins(4, 2, 2, 3);
  FGrid->setHorizontalSpacing(10);
  FGrid->setVerticalSpacing(1);
  auto* close = new QToolButton(this);
  close->setObjectName("btnCloseMarkerReadings");
  close->setText(QString::fromUtf8("\u00d7"));
  close->setAutoRaise(true);
  close->setFocusPolicy(Qt::NoFocus);
  close->setFixedSize(14, 14);
  close->setToolTip(tr("Hide until the markers are shown again"));
  FGrid->addWidget(close, 0, 4, Qt::AlignRight | Qt::AlignTop);
  connect(close, &QToolButton::clicked, this, [this] {
    FClosed = true;
    hide();
  });
}

QLabel* TMarkerReadingsPanel::Cell(int row, int column) {
  while (static_cast<int>(FCells.size()) <= row) FCells.emplace_back();
  std::vector<QLabel*>& cells = FCells[static_cast<std::size_t>(row)];
  while (static_cast<int>(cells.size()) <= column) {
    auto* l = new QLabel(this);
    l->setAlignment(cells.empty() ? Qt::AlignLeft : Qt::AlignRight);
    FGrid->addWidget(l, row, static_cast<int>(cells.size()));
    cells.push_back(l);
  }
  QLabel* l = cells[static_cast<std::size_t>(column)];
  l->show();
  return l;
}

void TMarkerReadingsPanel::Show(const TMarkerReadings& r, const TSignal& s, int digitsX, int digitsY,
                                const std::string& unitX) {
  const QString unit = QString::fromStdString(unitX);
  const QString perUnit = unitX == "s" ? QString("Hz") : "1/" + unit;
  Cell(0, 0)->setText("X2-X1=" + QString::fromStdString(Fixed(r.DeltaX, digitsX)) + unit);
  Cell(0, 1)->setText("1/(X2-X1)=" +
                      (r.Frequency ? QString::fromStdString(FloatToStrF(*r.Frequency, TFloatFormat::ffGeneral, 4, 0))
                                   : QString("-")) +
                      perUnit);
  Cell(0, 2)->setText({});
  Cell(0, 3)->setText({});
  const QString heads[] = {{}, "X1", "X2", "X2-X1"};
  for (int k = 0; k < 4; ++k) Cell(1, k)->setText(heads[k]);
  int row = 2;
  for (const TCurveReading& c : r.Curves) {
    const bool known = c.Curve < CurveCount();
    const QString name = known ? tr(Curves()[static_cast<std::size_t>(c.Curve)].Caption)
                               : tr("Curve %1").arg(c.Curve + 1);
    const QString values[] = {name, QString::fromStdString(Fixed(c.AtX1, digitsY)) + "%",
                              QString::fromStdString(Fixed(c.AtX2, digitsY)) + "%",
                              QString::fromStdString(Fixed(c.Delta, digitsY)) + "%"};
    const TColor colour = s.Color.size() > static_cast<std::size_t>(c.Curve) ? s.Color[static_cast<std::size_t>(c.Curve)]
                                                                              : clBlack;
    for (int k = 0; k < 4; ++k) {
      QLabel* l = Cell(row, k);
      l->setText(values[k]);
      l->setStyleSheet(Css(colour));
    }
    ++row;
  }
  for (int k = row; k < static_cast<int>(FCells.size()); ++k)
    for (QLabel* l : FCells[static_cast<std::size_t>(k)]) l->hide();
  FRowsShown = row;
  adjustSize();
}

std::vector<std::vector<std::string>> TMarkerReadingsPanel::Rows() const {
  std::vector<std::vector<std::string>> rows;
  for (int k = 0; k < FRowsShown && k < static_cast<int>(FCells.size()); ++k) {
    rows.emplace_back();
    for (const QLabel* l : FCells[static_cast<std::size_t>(k)]) rows.back().push_back(l->text().toStdString());
  }
  return rows;
}
