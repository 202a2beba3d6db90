// The models that are not linear in their parameters: starting values that the data give by
// themselves, then GSL's trust-region least squares with a stopping test of our own.

#include "analysis/FitDetail.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_multilarge_nlinear.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>

namespace analysis_detail {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr std::size_t kStartPoints = 1000; // the starting values need the curve's shape, not every point
constexpr int kMaxIterations = 200;
constexpr double kTolerance = 1e-10; // relative, on every parameter

// About every k-th point, so that the search for starting values costs the same on any length.
// Each is taken at its own place within its k points: an even stride would see an oscillation
// whose period it divides at one phase only (a sine sampled at its zeros).
struct TSample {
  std::vector<double> X, Y;
};
TSample Thinned(std::span<const double> x, std::span<const double> y, std::size_t points = kStartPoints) {
  const std::size_t step = std::max<std::size_t>(1, x.size() / points);
  TSample s;
  for (std::size_t k = 0; k * step < x.size(); ++k) {
    const std::size_t i = std::min(x.size() - 1, k * step + (k * 2654435761u) % step);
    s.X.push_back(x[i]);
    s.Y.push_back(y[i]);
  }
  return s;
}

// The residual sum of squares at the best linear coefficients for one value of the
// nonlinear parameter, and those coefficients.
using TProfile = std::function<TLeastSquares(double)>;

// Minimises a profile over [lo, hi]: a coarse grid (log-spaced when asked), then golden
// section between the neighbours of the best node.
double Minimise(const TProfile& profile, double lo, double hi, bool logarithmic, int nodes) {
  auto at = [&](double u) { return logarithmic ? std::exp(u) : u; };
  const double ulo = logarithmic ? std::log(lo) : lo, uhi = logarithmic ? std::log(hi) : hi;
  const double du = (uhi - ulo) / (nodes - 1);
  int best = -1;
  double bestRss = 0;
  for (int k = 0; k < nodes; ++k) {
    const TLeastSquares ls = profile(at(ulo + du * k));
    if (ls.Ok && (best < 0 || ls.Rss < bestRss)) {
      best = k;
      bestRss = ls.Rss;
    }
  }
  if (best < 0) return std::nan("");
  double a = ulo + du * std::max(0, best - 1), b = ulo + du * std::min(nodes - 1, best + 1);
  const double g = (std::sqrt(5.0) - 1) / 2;
  auto value = [&](double u) {
    const TLeastSquares ls = profile(at(u));
    return ls.Ok ? ls.Rss : std::numeric_limits<double>::infinity();
  };
  double c = b - g * (b - a), d = a + g * (b - a), fc = value(c), fd = value(d);
  for (int i = 0; i < 60 && b - a > 1e-12 * (std::abs(a) + std::abs(b)); ++i) {
    if (fc < fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - g * (b - a);
      fc = value(c);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + g * (b - a);
      fd = value(d);
    }
  }
  return at((a + b) / 2);
}

bool AllFinite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double a) { return std::isfinite(a); });
}

TFitStart Found(std::vector<double> params) {
  TFitStart st;
  if (AllFinite(params)) st.Params = std::move(params);
  return st;
}

// The approach starts from zero at x = 0; the decay anywhere, its exponential taken from the first x.
TFitStart ExponentialStart(bool approach, std::span<const double> x, std::span<const double> y) {
  const TSample s = Thinned(x, y);
  const auto [lo, hi] = std::minmax_element(s.X.begin(), s.X.end());
  const double x0 = *lo, span = *hi - *lo;
  const double origin = approach ? 0.0 : x0;
  TProfile profile = [&](double tau) {
    std::vector<double> g(s.X.size());
    for (std::size_t i = 0; i < g.size(); ++i) g[i] = std::exp(-(s.X[i] - origin) / tau);
    if (approach) {
      for (double& v : g) v = 1 - v;
      return SolveByQR({std::move(g)}, s.Y);
    }
    return SolveByQR({std::move(g), std::vector<double>(s.X.size(), 1.0)}, s.Y);
  };
  const double scale = std::max({span, std::abs(*hi), std::abs(*lo)});
  const double tau = Minimise(profile, span / 500, 100 * scale, true, 60);
  if (!std::isfinite(tau)) return {};
  const TLeastSquares ls = profile(tau);
  if (!ls.Ok) return {};
  if (approach) return Found({ls.Coef[0], tau});
  return Found({ls.Coef[0] * std::exp(origin / tau), tau, ls.Coef[1]});
}

// The columns of A·e^(−(x − x0)/τ)·sin(2πf(x − x0) + φ) + B split into its linear parts; τ = ∞ undamped.
std::vector<std::vector<double>> SineColumns(const TSample& s, double x0, double f, double tau) {
  const std::size_t n = s.X.size();
  std::vector<double> sn(n), cs(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = s.X[i] - x0, th = kTwoPi * f * t, e = std::exp(-t / tau);
    sn[i] = e * std::sin(th);
    cs[i] = e * std::cos(th);
  }
  return {std::move(sn), std::move(cs), std::vector<double>(n, 1.0)};
}

struct TOscillation {
  TSample S;
  double X0 = 0, Span = 0, F = 0;
};

// The frequency from the times the curve rises through its middle level, over every point: a
// sample of them sees no more than half a cycle per point, and a run holds hundreds of cycles.
// The hysteresis, a quarter of the spread, keeps noise from counting twice. NaN when the
// curve rises through fewer than three times or at uneven intervals.
double CrossingFrequency(std::span<const double> x, std::span<const double> y, double lo, double hi) {
  const double mid = (lo + hi) / 2, h = (hi - lo) / 4;
  bool below = false;
  std::size_t count = 0;
  double first = 0, last = 0, shortest = 0, longest = 0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    if (y[i] < mid - h) below = true;
    if (!below || y[i] <= mid + h) continue;
    below = false;
    if (count > 1) {
      shortest = std::min(shortest, x[i] - last);
      longest = std::max(longest, x[i] - last);
    } else if (count == 1) {
      shortest = longest = x[i] - last;
    } else {
      first = x[i];
    }
    last = x[i];
    ++count;
  }
  if (count < 3 || !(longest <= 1.5 * shortest) || !(last > first)) return std::nan("");
  return static_cast<double>(count - 1) / (last - first);
}

// The frequency of the best sine: near the crossings' when they give one, else from a
// periodogram of a sample of the points, refined in between its lines.
bool FindOscillation(std::span<const double> x, std::span<const double> y, TOscillation& o, TFitStart& st) {
  const auto [ylo, yhi] = std::minmax_element(y.begin(), y.end());
  if (*yhi - *ylo <= 1e-12 * std::max(std::abs(*yhi), std::abs(*ylo))) {
    st.Error = QUINDRAL_TEXT("TChartAnalysis", "no period in a constant signal");
    return false;
  }
  o.S = Thinned(x, y, 500);
  const auto [lo, hi] = std::minmax_element(o.S.X.begin(), o.S.X.end());
  o.X0 = *lo;
  o.Span = *hi - *lo;
  const double inf = std::numeric_limits<double>::infinity();
  TProfile profile = [&](double f) { return SolveByQR(SineColumns(o.S, o.X0, f, inf), o.S.Y); };
  // within half a line of the best sine's frequency, so inside its peak
  if (const double f = CrossingFrequency(x, y, *ylo, *yhi); std::isfinite(f)) {
    o.F = Minimise(profile, f - 0.5 / o.Span, f + 0.5 / o.Span, false, 5);
    return std::isfinite(o.F);
  }
  // half a cycle to as many cycles as the sample can show
  const int lines = static_cast<int>(o.S.X.size());
  o.F = Minimise(profile, 0.5 / o.Span, lines / 2 / o.Span, false, lines);
  return std::isfinite(o.F);
}

// a·sin θ + b·cos θ as an amplitude and a phase counted from x = 0
std::pair<double, double> Polar(const TLeastSquares& ls, double f, double x0) {
  return {std::hypot(ls.Coef[0], ls.Coef[1]), std::atan2(ls.Coef[1], ls.Coef[0]) - kTwoPi * f * x0};
}

void Normalise(std::vector<double>& p, std::size_t amplitude, std::size_t period, std::size_t phase) {
  if (p[period] < 0) {
    p[period] = -p[period];
    p[phase] = -p[phase];
    p[amplitude] = -p[amplitude];
  }
  if (p[amplitude] < 0) {
    p[amplitude] = -p[amplitude];
    p[phase] += std::numbers::pi;
  }
  p[phase] = std::remainder(p[phase], kTwoPi);
}

} // namespace

TFitStart ApproachStart(std::span<const double> x, std::span<const double> y) { return ExponentialStart(true, x, y); }
TFitStart DecayStart(std::span<const double> x, std::span<const double> y) { return ExponentialStart(false, x, y); }

TFitStart SineStart(std::span<const double> x, std::span<const double> y) {
  TOscillation o;
  TFitStart st;
  if (!FindOscillation(x, y, o, st)) return st;
  const TLeastSquares ls = SolveByQR(SineColumns(o.S, o.X0, o.F, std::numeric_limits<double>::infinity()), o.S.Y);
  if (!ls.Ok) return st;
  const auto [amplitude, phase] = Polar(ls, o.F, o.X0);
  return Found({amplitude, 1 / o.F, phase, ls.Coef[2]});
}

// The sine's frequency, then the decay that fits best at it, then the frequency again at that decay.
TFitStart DampedSineStart(std::span<const double> x, std::span<const double> y) {
  TOscillation o;
  TFitStart st;
  if (!FindOscillation(x, y, o, st)) return st;
  double f = o.F;
  const TProfile byTau = [&](double tau) { return SolveByQR(SineColumns(o.S, o.X0, f, tau), o.S.Y); };
  const double tau = Minimise(byTau, o.Span / 50, 100 * o.Span, true, 40);
  if (!std::isfinite(tau)) return st;
  const TProfile byF = [&](double g) { return SolveByQR(SineColumns(o.S, o.X0, g, tau), o.S.Y); };
  f = Minimise(byF, f - 0.5 / o.Span, f + 0.5 / o.Span, false, 5);
  if (!std::isfinite(f)) return st;
  const TLeastSquares ls = byF(f);
  if (!ls.Ok) return st;
  const auto [amplitude, phase] = Polar(ls, f, o.X0);
  return Found({amplitude * std::exp(o.X0 / tau), tau, 1 / f, phase, ls.Coef[2]});
}

void NormaliseSine(std::vector<double>& p) { Normalise(p, 0, 1, 2); }
void NormaliseDampedSine(std::vector<double>& p) { Normalise(p, 0, 2, 3); }

namespace {

// The points and the model; JᵀJ and Jᵀf where the Jacobian was last formed (the last accepted
// point), the residuals' sum where they were last asked (the last point tried). The time
// constants and periods are fitted as their reciprocals, a rate and a frequency: a curve with
// no decay or no period then lies at 0, where the search can reach it, not at infinity.
struct TProblem {
  const TFitModelRow& Row;
  std::span<const double> X, Y;
  std::size_t P;
  std::vector<double> Jtj, Jtf, RssAt;
  double Rss = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> Params; // the row's, at the point last asked

  const double* ModelParams(const gsl_vector* q) {
    Params.assign(q->data, q->data + P);
    for (std::size_t k = 0; k < P; ++k)
      if (Row.Params[k].Scale) Params[k] = 1 / Params[k];
    return Params.data();
  }
};

int Residuals(const gsl_vector* q, void* data, gsl_vector* f) {
  auto& d = *static_cast<TProblem*>(data);
  const double* p = d.ModelParams(q);
  double rss = 0;
  for (std::size_t i = 0; i < d.X.size(); ++i) {
    const double e = d.Row.Value(p, d.X[i], nullptr) - d.Y[i];
    f->data[i * f->stride] = e;
    rss += e * e;
  }
  d.Rss = rss;
  d.RssAt.assign(q->data, q->data + d.P);
  return GSL_SUCCESS;
}

// J u or Jᵀu, and JᵀJ when asked, a row of J at a time: the n × p matrix is never stored.
int Jacobian(CBLAS_TRANSPOSE_t trans, const gsl_vector* q, const gsl_vector* u, void* data, gsl_vector* v,
             gsl_matrix* jtj) {
  auto& d = *static_cast<TProblem*>(data);
  const std::size_t np = d.P;
  const double* p = d.ModelParams(q);
  // dp/dq = −p² for a reciprocal
  std::vector<double> chain(np, 1.0);
  for (std::size_t a = 0; a < np; ++a)
    if (d.Row.Params[a].Scale) chain[a] = -p[a] * p[a];
  const bool t = trans == CblasTrans;
  std::vector<double> g(np), sq(jtj ? np * np : 0), jtu(np);
  for (std::size_t i = 0; i < d.X.size(); ++i) {
    d.Row.Value(p, d.X[i], g.data());
    for (std::size_t a = 0; a < np; ++a) g[a] *= chain[a];
    if (t) {
      const double ui = u->data[i * u->stride];
      for (std::size_t a = 0; a < np; ++a) jtu[a] += g[a] * ui;
    } else {
      double s = 0;
      for (std::size_t a = 0; a < np; ++a) s += g[a] * u->data[a * u->stride];
      v->data[i * v->stride] = s;
    }
    if (jtj)
      for (std::size_t a = 0; a < np; ++a)
        for (std::size_t b = a; b < np; ++b) sq[a * np + b] += g[a] * g[b];
  }
  if (t)
    for (std::size_t a = 0; a < np; ++a) gsl_vector_set(v, a, jtu[a]);
  if (jtj) {
    for (std::size_t a = 0; a < np; ++a)
      for (std::size_t b = a; b < np; ++b) {
        sq[b * np + a] = sq[a * np + b];
        gsl_matrix_set(jtj, a, b, sq[a * np + b]);
        gsl_matrix_set(jtj, b, a, sq[a * np + b]);
      }
    d.Jtj = std::move(sq);
    if (t) d.Jtf = jtu;
  }
  return GSL_SUCCESS;
}

// |s_i| ≤ tolerance · (|x_i| + tolerance) on every parameter, as GSL tests its steps.
bool Small(const double* s, const double* x, std::size_t p) {
  for (std::size_t i = 0; i < p; ++i)
    if (!(std::abs(s[i]) <= kTolerance * (std::abs(x[i]) + kTolerance))) return false;
  return true;
}

// Whether the accepted point is the minimum to the last digits that count. The Gauss–Newton
// step from it, s = −(JᵀJ)⁻¹Jᵀf, is below the tolerance, or what it promises to take off the
// sum of squares, −sᵀJᵀf, is below the sum's own last digit: GSL could not tell the sums apart,
// and would retry the step a dozen times before it gave up.
bool AtMinimum(const TProblem& d, const double* x) {
  const std::size_t p = d.P;
  if (d.Jtj.size() != p * p || d.Jtf.size() != p) return false;
  // scaled to a unit diagonal, so that parameters of different sizes do not spoil the factors
  std::vector<double> scale(p), m(p * p), s(p);
  for (std::size_t a = 0; a < p; ++a) {
    if (!(d.Jtj[a * p + a] > 0)) return false;
    scale[a] = 1 / std::sqrt(d.Jtj[a * p + a]);
  }
  for (std::size_t a = 0; a < p; ++a) {
    s[a] = -d.Jtf[a] * scale[a];
    for (std::size_t b = 0; b < p; ++b) m[a * p + b] = d.Jtj[a * p + b] * scale[a] * scale[b];
  }
  gsl_matrix_view mv = gsl_matrix_view_array(m.data(), p, p);
  gsl_vector_view sv = gsl_vector_view_array(s.data(), p);
  if (gsl_linalg_cholesky_decomp1(&mv.matrix) != GSL_SUCCESS) return false;
  if (gsl_linalg_cholesky_svx(&mv.matrix, &sv.vector) != GSL_SUCCESS) return false;
  double decrease = 0;
  for (std::size_t a = 0; a < p; ++a) {
    s[a] *= scale[a];
    decrease -= s[a] * d.Jtf[a];
  }
  if (Small(s.data(), x, p)) return true;
  const bool known = std::equal(x, x + p, d.RssAt.begin(), d.RssAt.end());
  return known && decrease <= std::numeric_limits<double>::epsilon() * d.Rss;
}

using TWorkspace = std::unique_ptr<gsl_multilarge_nlinear_workspace, decltype(&gsl_multilarge_nlinear_free)>;

TFitResult TrustRegion(const TFitModelRow& row, std::span<const double> x, std::span<const double> y,
                       const std::vector<double>& start) {
  const std::size_t n = x.size(), p = start.size();
  gsl_multilarge_nlinear_parameters settings = gsl_multilarge_nlinear_default_parameters();
  // Powell's dogleg takes the whole Gauss–Newton step once it fits the trust region: two
  // iterations from the starting values, where Levenberg–Marquardt's damping took three.
  settings.trs = gsl_multilarge_nlinear_trs_dogleg;
  settings.solver = gsl_multilarge_nlinear_solver_cholesky;
  const TWorkspace work(gsl_multilarge_nlinear_alloc(gsl_multilarge_nlinear_trust, &settings, n, p),
                        gsl_multilarge_nlinear_free);
  if (!work) return Failed(QUINDRAL_TEXT("TChartAnalysis", "not enough memory"));
  gsl_multilarge_nlinear_workspace* w = work.get();
  TProblem data{row, x, y, p, {}, {}, {}, std::numeric_limits<double>::quiet_NaN(), {}};
  std::vector<double> guess = start;
  for (std::size_t k = 0; k < p; ++k)
    if (row.Params[k].Scale) guess[k] = 1 / guess[k];
  gsl_multilarge_nlinear_fdf fdf{};
  fdf.f = Residuals;
  fdf.df = Jacobian;
  fdf.n = n;
  fdf.p = p;
  fdf.params = &data;
  gsl_vector_view g = gsl_vector_view_array(guess.data(), p);
  const char* notConverged = QUINDRAL_TEXT("TChartAnalysis", "not converged");
  if (gsl_multilarge_nlinear_init(&g.vector, &fdf, w) != GSL_SUCCESS) return Failed(notConverged);
  // GSL's iterations with a test of our own: its driver's waits for a step that confirms the minimum.
  bool converged = false;
  for (int i = 0; i < kMaxIterations && !converged; ++i) {
    const int status = gsl_multilarge_nlinear_iterate(w);
    // No step that lowers the residuals, even a short one: the start or the last step already sits
    // at the minimum (the search for starting values often finds it to the last digits).
    if (status == GSL_ENOPROG) {
      converged = true;
      break;
    }
    if (status != GSL_SUCCESS) break;
    const double* at = gsl_multilarge_nlinear_position(w)->data;
    converged = Small(gsl_multilarge_nlinear_step(w)->data, at, p) || AtMinimum(data, at);
  }
  if (!converged) return Failed(notConverged);

  TFitResult r{};
  const gsl_vector* at = gsl_multilarge_nlinear_position(w);
  r.Params.assign(at->data, at->data + p);
  if (std::equal(r.Params.begin(), r.Params.end(), data.RssAt.begin(), data.RssAt.end())) {
    r.Rss = data.Rss;
  } else {
    const gsl_vector* f = gsl_multilarge_nlinear_residual(w);
    r.Rss = 0;
    for (std::size_t i = 0; i < n; ++i) r.Rss += f->data[i * f->stride] * f->data[i * f->stride];
  }
  r.Iterations = static_cast<int>(gsl_multilarge_nlinear_niter(w));
  // (JᵀJ)⁻¹ from the JᵀJ the last accepted step left
  std::unique_ptr<gsl_matrix, decltype(&gsl_matrix_free)> covar(gsl_matrix_alloc(p, p), gsl_matrix_free);
  if (!covar || gsl_multilarge_nlinear_covar(covar.get(), w) != GSL_SUCCESS) return Failed(notConverged);
  std::vector<double> unscaled(covar->data, covar->data + p * p);
  for (std::size_t k = 0; k < p; ++k)
    if (row.Params[k].Scale) {
      r.Params[k] = 1 / r.Params[k];
      for (std::size_t j = 0; j < p; ++j) {
        unscaled[k * p + j] *= r.Params[k] * r.Params[k];
        unscaled[j * p + k] *= r.Params[k] * r.Params[k];
      }
    }
  if (row.Normalise) row.Normalise(r.Params);
  FillErrors(r, n, unscaled);
  r.Ok = true;
  return r;
}

} // namespace

TFitResult FitNonlinear(const TFitModelRow& row, std::span<const double> x, std::span<const double> y) {
  static std::once_flag quiet;
  // GSL's own handler aborts the program; its status codes are read here instead.
  std::call_once(quiet, [] { gsl_set_error_handler_off(); });
  const TFitStart start = row.Start(x, y);
  if (start.Params.empty())
    return Failed(start.Error ? start.Error : QUINDRAL_TEXT("TChartAnalysis", "no starting values found in the data"));
  return TrustRegion(row, x, y, start.Params);
}

} // namespace analysis_detail
