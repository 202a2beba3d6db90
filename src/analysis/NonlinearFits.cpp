// The exponential and sine models: Levenberg–Marquardt from starting values that the data
// give by themselves.

#include "analysis/FitDetail.h"
#include "analysis/FitModels.h"

#include <gsl/gsl_blas.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_multilarge_nlinear.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>

// OpenBLAS's own; the single-threaded build ignores it, a threaded one found first stays on one thread.
extern "C" void openblas_set_num_threads(int threads);

namespace analysis_detail {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr std::size_t kStartPoints = 1000; // the starting values need the curve's shape, not every point
constexpr int kMaxIterations = 200;

// The points, and the model's exponential (or sine and cosine) at each for the parameters last
// asked: the residuals and the Jacobian at one place share them, so each costs one pass.
struct TData {
  TFitModel Model;
  std::span<const double> X, Y;
  std::vector<double>&E, &C;
  double KeyA = std::numeric_limits<double>::quiet_NaN(), KeyB = KeyA;
  // JᵀJ and Jᵀf where the Jacobian was last formed: the last accepted point
  double Jtj[4][4] = {}, Jtf[4] = {};
  // the residuals' sum of squares where they were last asked: the last point tried
  double Rss = std::numeric_limits<double>::quiet_NaN(), RssAt[4] = {};

  void At(const double* q) {
    const std::size_t n = X.size();
    if (Model == TFitModel::Sine) {
      if (q[1] == KeyA && q[2] == KeyB) return;
      E.resize(n);
      C.resize(n);
      const double w = kTwoPi / q[1];
      for (std::size_t i = 0; i < n; ++i) {
        const double th = w * X[i] + q[2];
        E[i] = std::sin(th);
        C[i] = std::cos(th);
      }
      KeyA = q[1];
      KeyB = q[2];
      return;
    }
    if (q[1] == KeyA) return;
    E.resize(n);
    // the approach keeps e^(−x/τ) − 1, exact near x = 0
    if (Model == TFitModel::ExpApproach)
      for (std::size_t i = 0; i < n; ++i) E[i] = std::expm1(-X[i] / q[1]);
    else
      Exponentials(X, -1 / q[1], E);
    KeyA = q[1];
  }
};

int Residuals(const gsl_vector* p, void* data, gsl_vector* f) {
  auto& d = *static_cast<TData*>(data);
  const double* q = p->data;
  d.At(q);
  const std::size_t n = d.X.size();
  double* out = f->data;
  const double* e = d.E.data();
  const double* y = d.Y.data();
  double rss = 0;
  switch (d.Model) {
  case TFitModel::ExpApproach:
#pragma omp simd reduction(+ : rss)
    for (std::size_t i = 0; i < n; ++i) {
      out[i] = -q[0] * e[i] - y[i];
      rss += out[i] * out[i];
    }
    break;
  case TFitModel::ExpDecay:
#pragma omp simd reduction(+ : rss)
    for (std::size_t i = 0; i < n; ++i) {
      out[i] = q[0] * e[i] + q[2] - y[i];
      rss += out[i] * out[i];
    }
    break;
  case TFitModel::Sine:
#pragma omp simd reduction(+ : rss)
    for (std::size_t i = 0; i < n; ++i) {
      out[i] = q[0] * e[i] + q[3] - y[i];
      rss += out[i] * out[i];
    }
    break;
  default:
    break;
  }
  d.Rss = rss;
  std::copy(q, q + p->size, d.RssAt);
  return GSL_SUCCESS;
}

// J u or Jᵀu, and JᵀJ when asked, a row of J at a time: the n × p matrix is never stored.
// The loops over the row are unrolled so that the sums stay in registers.
template <std::size_t P, bool Trans, bool Square, class TRow>
void Accumulate(std::size_t n, const TRow& row, const double* u, double* v, double (&sq)[P][P], double (&jtu)[P]) {
  for (std::size_t i = 0; i < n; ++i) {
    double r[P];
    row(i, r);
    if constexpr (Trans) {
      const double ui = u[i];
#pragma GCC unroll 4
      for (std::size_t a = 0; a < P; ++a) jtu[a] += r[a] * ui;
    } else {
      double s = 0;
#pragma GCC unroll 4
      for (std::size_t a = 0; a < P; ++a) s += r[a] * u[a];
      v[i] = s;
    }
    if constexpr (Square) {
#pragma GCC unroll 4
      for (std::size_t a = 0; a < P; ++a)
#pragma GCC unroll 4
        for (std::size_t b = a; b < P; ++b) sq[a][b] += r[a] * r[b];
    }
  }
}

template <std::size_t P, class TRow>
void Products(TData& d, const TRow& row, CBLAS_TRANSPOSE_t trans, const gsl_vector* u, gsl_vector* v, gsl_matrix* jtj) {
  const std::size_t n = d.X.size();
  double sq[P][P] = {}, jtu[P] = {};
  const bool t = trans == CblasTrans;
  if (t && jtj)
    Accumulate<P, true, true>(n, row, u->data, v->data, sq, jtu);
  else if (t)
    Accumulate<P, true, false>(n, row, u->data, v->data, sq, jtu);
  else if (jtj)
    Accumulate<P, false, true>(n, row, u->data, v->data, sq, jtu);
  else
    Accumulate<P, false, false>(n, row, u->data, v->data, sq, jtu);
  if (t)
    for (std::size_t a = 0; a < P; ++a) gsl_vector_set(v, a, jtu[a]);
  if (jtj)
    for (std::size_t a = 0; a < P; ++a)
      for (std::size_t b = a; b < P; ++b) {
        gsl_matrix_set(jtj, a, b, sq[a][b]);
        gsl_matrix_set(jtj, b, a, sq[a][b]);
        d.Jtj[a][b] = d.Jtj[b][a] = sq[a][b];
      }
  if (jtj && t)
    for (std::size_t a = 0; a < P; ++a) d.Jtf[a] = jtu[a];
}

int Jacobian(CBLAS_TRANSPOSE_t trans, const gsl_vector* p, const gsl_vector* u, void* data, gsl_vector* v,
             gsl_matrix* jtj) {
  auto& d = *static_cast<TData*>(data);
  const double* q = p->data;
  d.At(q);
  const double* x = d.X.data();
  const double* e = d.E.data();
  switch (d.Model) {
  case TFitModel::ExpApproach: {
    const double k = -q[0] / (q[1] * q[1]);
    Products<2>(
        d,
        [&](std::size_t i, double* r) {
          r[0] = -e[i];
          r[1] = k * (e[i] + 1) * x[i];
        },
        trans, u, v, jtj);
    break;
  }
  case TFitModel::ExpDecay: {
    const double k = q[0] / (q[1] * q[1]);
    Products<3>(
        d,
        [&](std::size_t i, double* r) {
          r[0] = e[i];
          r[1] = k * e[i] * x[i];
          r[2] = 1;
        },
        trans, u, v, jtj);
    break;
  }
  case TFitModel::Sine: {
    const double* c = d.C.data();
    const double w = kTwoPi / q[1], k = -q[0] * w / q[1];
    Products<4>(
        d,
        [&](std::size_t i, double* r) {
          r[0] = e[i];
          r[1] = k * c[i] * x[i];
          r[2] = q[0] * c[i];
          r[3] = 1;
        },
        trans, u, v, jtj);
    break;
  }
  default:
    break;
  }
  return GSL_SUCCESS;
}

// Every k-th point, so that the search for starting values costs the same on any length.
struct TSample {
  std::vector<double> X, Y;
};
TSample Thinned(std::span<const double> x, std::span<const double> y, std::size_t points = kStartPoints) {
  const std::size_t step = std::max<std::size_t>(1, x.size() / points);
  TSample s;
  for (std::size_t i = 0; i < x.size(); i += step) {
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

struct TStart {
  bool Ok = false;
  std::string Error;
  std::vector<double> Params;
};

TStart ExponentialStart(TFitModel model, std::span<const double> x, std::span<const double> y) {
  const TSample s = Thinned(x, y);
  const auto [lo, hi] = std::minmax_element(s.X.begin(), s.X.end());
  const double x0 = *lo, span = *hi - *lo;
  // the approach starts from zero at x = 0, the decay anywhere: its exponential is taken from the first x
  const double origin = model == TFitModel::ExpApproach ? 0.0 : x0;
  TProfile profile = [&](double tau) {
    std::vector<double> g(s.X.size());
    for (std::size_t i = 0; i < g.size(); ++i) g[i] = std::exp(-(s.X[i] - origin) / tau);
    if (model == TFitModel::ExpApproach) {
      for (double& v : g) v = 1 - v;
      return SolveByQR({std::move(g)}, s.Y);
    }
    return SolveByQR({std::move(g), std::vector<double>(s.X.size(), 1.0)}, s.Y);
  };
  const double scale = std::max({span, std::abs(*hi), std::abs(*lo)});
  const double tau = Minimise(profile, span / 500, 100 * scale, true, 60);
  TStart st;
  if (!std::isfinite(tau)) return st;
  const TLeastSquares ls = profile(tau);
  if (!ls.Ok) return st;
  if (model == TFitModel::ExpApproach) {
    st.Params = {ls.Coef[0], tau};
  } else {
    st.Params = {ls.Coef[0] * std::exp(origin / tau), tau, ls.Coef[1]};
  }
  st.Ok = std::all_of(st.Params.begin(), st.Params.end(), [](double v) { return std::isfinite(v); });
  return st;
}

// The period from the best sine of a periodogram over the stretch, refined in between its lines.
TStart SineStart(std::span<const double> x, std::span<const double> y) {
  TStart st;
  const auto [ylo, yhi] = std::minmax_element(y.begin(), y.end());
  if (*yhi - *ylo <= 1e-12 * std::max(std::abs(*yhi), std::abs(*ylo))) {
    st.Error = "no period in a constant signal";
    return st;
  }
  const TSample s = Thinned(x, y, 500);
  const auto [lo, hi] = std::minmax_element(s.X.begin(), s.X.end());
  const double x0 = *lo, span = *hi - *lo;
  TProfile profile = [&](double f) {
    std::vector<double> sn(s.X.size()), cs(s.X.size());
    for (std::size_t i = 0; i < sn.size(); ++i) {
      const double th = kTwoPi * f * (s.X[i] - x0);
      sn[i] = std::sin(th);
      cs[i] = std::cos(th);
    }
    return SolveByQR({std::move(sn), std::move(cs), std::vector<double>(s.X.size(), 1.0)}, s.Y);
  };
  // half a cycle to as many cycles as the sample can show
  const int lines = static_cast<int>(s.X.size());
  const double f = Minimise(profile, 0.5 / span, lines / 2 / span, false, lines);
  if (!std::isfinite(f)) return st;
  const TLeastSquares ls = profile(f);
  if (!ls.Ok) return st;
  const double a = ls.Coef[0], b = ls.Coef[1];
  st.Params = {std::hypot(a, b), 1 / f, std::atan2(b, a) - kTwoPi * f * x0, ls.Coef[2]};
  st.Ok = true;
  return st;
}

// One sine has four names: a positive amplitude and period and a phase in (−π, π] make it one.
void Normalise(std::vector<double>& p) {
  if (p[1] < 0) {
    p[1] = -p[1];
    p[2] = -p[2];
    p[0] = -p[0];
  }
  if (p[0] < 0) {
    p[0] = -p[0];
    p[2] += std::numbers::pi;
  }
  p[2] = std::remainder(p[2], kTwoPi);
}

} // namespace

namespace {

constexpr double kTolerance = 1e-10; // relative, on every parameter

using TWorkspace = std::unique_ptr<gsl_multilarge_nlinear_workspace, decltype(&gsl_multilarge_nlinear_free)>;

// GSL's workspace and the buffers of the exponentials for one size of fit. A long stretch's
// fresh vectors cost page faults and zeroing on every fit; the settings never change, so a
// workspace serves any model with as many parameters.
struct TWork {
  std::size_t N = 0, P = 0;
  TWorkspace W{nullptr, gsl_multilarge_nlinear_free};
  std::vector<double> E, C;
};

// The two sizes last fitted on this thread (a long stretch's sample and the stretch itself),
// the one used last first.
TWork* WorkFor(std::size_t n, std::size_t p, const gsl_multilarge_nlinear_parameters& settings) {
  thread_local std::array<TWork, 2> slots;
  if (slots[1].W && slots[1].N == n && slots[1].P == p) std::swap(slots[0], slots[1]);
  if (!(slots[0].W && slots[0].N == n && slots[0].P == p)) {
    std::swap(slots[0], slots[1]);
    slots[0] = TWork{};
    slots[0].W.reset(gsl_multilarge_nlinear_alloc(gsl_multilarge_nlinear_trust, &settings, n, p));
    if (!slots[0].W) return nullptr;
    slots[0].N = n;
    slots[0].P = p;
  }
  return &slots[0];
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
bool AtMinimum(const TData& d, const double* x, std::size_t p) {
  // scaled to a unit diagonal, so that parameters of different sizes do not spoil the factors
  double scale[4], m[4 * 4], s[4];
  for (std::size_t a = 0; a < p; ++a) {
    if (!(d.Jtj[a][a] > 0)) return false;
    scale[a] = 1 / std::sqrt(d.Jtj[a][a]);
  }
  for (std::size_t a = 0; a < p; ++a) {
    s[a] = -d.Jtf[a] * scale[a];
    for (std::size_t b = 0; b < p; ++b) m[a * p + b] = d.Jtj[a][b] * scale[a] * scale[b];
  }
  gsl_matrix_view mv = gsl_matrix_view_array(m, p, p);
  gsl_vector_view sv = gsl_vector_view_array(s, p);
  if (gsl_linalg_cholesky_decomp1(&mv.matrix) != GSL_SUCCESS) return false;
  if (gsl_linalg_cholesky_svx(&mv.matrix, &sv.vector) != GSL_SUCCESS) return false;
  double decrease = 0;
  for (std::size_t a = 0; a < p; ++a) {
    s[a] *= scale[a];
    decrease -= s[a] * d.Jtf[a];
  }
  if (Small(s, x, p)) return true;
  // the sum where the step was accepted: the last place tried
  const bool known = std::equal(x, x + p, d.RssAt);
  return known && decrease <= std::numeric_limits<double>::epsilon() * d.Rss;
}

TFitResult LevenbergMarquardt(TFitModel model, std::span<const double> x, std::span<const double> y,
                              const std::vector<double>& start) {
  const std::size_t n = x.size(), p = start.size();
  gsl_multilarge_nlinear_parameters settings = gsl_multilarge_nlinear_default_parameters();
  settings.trs = gsl_multilarge_nlinear_trs_lm;
  settings.solver = gsl_multilarge_nlinear_solver_cholesky;
  TWork* work = WorkFor(n, p, settings);
  if (!work) return Failed("not enough memory");
  gsl_multilarge_nlinear_workspace* w = work->W.get();
  TData data{model, x, y, work->E, work->C};
  gsl_multilarge_nlinear_fdf fdf{};
  fdf.f = Residuals;
  fdf.df = Jacobian;
  fdf.n = n;
  fdf.p = p;
  fdf.params = &data;
  std::vector<double> guess = start;
  gsl_vector_view g = gsl_vector_view_array(guess.data(), p);
  if (gsl_multilarge_nlinear_init(&g.vector, &fdf, w) != GSL_SUCCESS) return Failed("not converged");
  // GSL's iterations with a test of our own: its driver's test costs a norm over all the
  // points, and waits for a step that confirms the minimum.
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
    converged = Small(gsl_multilarge_nlinear_step(w)->data, at, p) || AtMinimum(data, at, p);
  }
  if (!converged) return Failed("not converged");

  TFitResult r{};
  const gsl_vector* at = gsl_multilarge_nlinear_position(w);
  r.Params.assign(at->data, at->data + p);
  if (std::equal(r.Params.begin(), r.Params.end(), data.RssAt)) {
    r.Rss = data.Rss;
  } else {
    const gsl_vector* f = gsl_multilarge_nlinear_residual(w);
    gsl_blas_ddot(f, f, &r.Rss);
  }
  r.Iterations = static_cast<int>(gsl_multilarge_nlinear_niter(w));
  // (JᵀJ)⁻¹ from the JᵀJ the last accepted step left
  std::unique_ptr<gsl_matrix, decltype(&gsl_matrix_free)> covar(gsl_matrix_alloc(p, p), gsl_matrix_free);
  if (!covar || gsl_multilarge_nlinear_covar(covar.get(), w) != GSL_SUCCESS) return Failed("not converged");
  std::vector<double> unscaled(covar->data, covar->data + p * p);
  if (model == TFitModel::Sine) Normalise(r.Params);
  FillErrors(r, n, unscaled);
  const bool finite =
      std::all_of(r.Params.begin(), r.Params.end(), [](double v) { return std::isfinite(v); }) && std::isfinite(r.Rss);
  if (!finite) return Failed("not converged");
  r.Ok = true;
  return r;
}

} // namespace

TFitResult FitNonlinear(TFitModel model, std::span<const double> x, std::span<const double> y) {
  static std::once_flag quiet;
  // GSL's own handler aborts the program; its status codes are read here instead.
  std::call_once(quiet, [] {
    gsl_set_error_handler_off();
    openblas_set_num_threads(1);
  });

  TStart start = model == TFitModel::Sine ? SineStart(x, y) : ExponentialStart(model, x, y);
  if (!start.Ok) return Failed(start.Error.empty() ? "no starting values found in the data" : start.Error);
  // On a long stretch the iterations over every point are what costs: the sample's own
  // fit leaves them little to do.
  if (x.size() > 4 * kStartPoints) {
    const TSample s = Thinned(x, y);
    const TFitResult first = LevenbergMarquardt(model, s.X, s.Y, start.Params);
    if (first.Ok) start.Params = first.Params;
  }
  return LevenbergMarquardt(model, x, y, start.Params);
}

} // namespace analysis_detail
