// The exponential and sine models: Levenberg–Marquardt from starting values that the data
// give by themselves.

#include "analysis/FitDetail.h"
#include "analysis/FitModels.h"

#include <gsl/gsl_blas.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_multifit_nlinear.h>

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

struct TData {
  TFitModel Model;
  std::span<const double> X, Y;
};

int Residuals(const gsl_vector* p, void* data, gsl_vector* f) {
  const auto& d = *static_cast<const TData*>(data);
  const std::span<const double> params(p->data, p->size);
  for (std::size_t i = 0; i < d.X.size(); ++i) gsl_vector_set(f, i, FitValue(d.Model, params, d.X[i]) - d.Y[i]);
  return GSL_SUCCESS;
}

int Jacobian(const gsl_vector* p, void* data, gsl_matrix* j) {
  const auto& d = *static_cast<const TData*>(data);
  const double* q = p->data;
  for (std::size_t i = 0; i < d.X.size(); ++i) {
    const double x = d.X[i];
    double* row = gsl_matrix_ptr(j, i, 0);
    switch (d.Model) {
    case TFitModel::ExpApproach: {
      const double e = std::exp(-x / q[1]);
      row[0] = 1 - e;
      row[1] = -q[0] * e * x / (q[1] * q[1]);
      break;
    }
    case TFitModel::ExpDecay: {
      const double e = std::exp(-x / q[1]);
      row[0] = e;
      row[1] = q[0] * e * x / (q[1] * q[1]);
      row[2] = 1;
      break;
    }
    case TFitModel::Sine: {
      const double w = kTwoPi / q[1], th = w * x + q[2];
      const double c = q[0] * std::cos(th);
      row[0] = std::sin(th);
      row[1] = -c * w * x / q[1];
      row[2] = c;
      row[3] = 1;
      break;
    }
    default:
      break;
    }
  }
  return GSL_SUCCESS;
}

// Every k-th point, so that the search for starting values costs the same on any length.
struct TSample {
  std::vector<double> X, Y;
};
TSample Thinned(std::span<const double> x, std::span<const double> y) {
  const std::size_t step = std::max<std::size_t>(1, x.size() / kStartPoints);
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
  TSample s = Thinned(x, y);
  if (s.X.size() > 500) s = Thinned(s.X, s.Y);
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

TFitResult LevenbergMarquardt(TFitModel model, std::span<const double> x, std::span<const double> y,
                              const std::vector<double>& start) {
  const std::size_t n = x.size(), p = start.size();
  TData data{model, x, y};
  gsl_multifit_nlinear_fdf fdf{};
  fdf.f = Residuals;
  fdf.df = Jacobian;
  fdf.n = n;
  fdf.p = p;
  fdf.params = &data;
  gsl_multifit_nlinear_parameters settings = gsl_multifit_nlinear_default_parameters();
  settings.trs = gsl_multifit_nlinear_trs_lm;
  std::unique_ptr<gsl_multifit_nlinear_workspace, decltype(&gsl_multifit_nlinear_free)> w(
      gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &settings, n, p), gsl_multifit_nlinear_free);
  if (!w) return Failed("not enough memory");
  std::vector<double> guess = start;
  gsl_vector_view g = gsl_vector_view_array(guess.data(), p);
  if (gsl_multifit_nlinear_init(&g.vector, &fdf, w.get()) != GSL_SUCCESS) return Failed("not converged");
  int info = 0;
  const int status = gsl_multifit_nlinear_driver(kMaxIterations, 1e-10, 1e-10, 0.0, nullptr, nullptr, &info, w.get());
  // No step that lowers the residuals, even a short one: the start or the last step already sits
  // at the minimum (the search for starting values often finds it to the last digits).
  const bool stuck = status == GSL_ENOPROG || (status == GSL_EMAXITER && info == GSL_ENOPROG);
  if (status != GSL_SUCCESS && !stuck) return Failed("not converged");

  TFitResult r{};
  const gsl_vector* at = gsl_multifit_nlinear_position(w.get());
  r.Params.assign(at->data, at->data + p);
  const gsl_vector* f = gsl_multifit_nlinear_residual(w.get());
  gsl_blas_ddot(f, f, &r.Rss);
  r.Iterations = static_cast<int>(gsl_multifit_nlinear_niter(w.get()));
  std::unique_ptr<gsl_matrix, decltype(&gsl_matrix_free)> covar(gsl_matrix_alloc(p, p), gsl_matrix_free);
  if (!covar || gsl_multifit_nlinear_covar(gsl_multifit_nlinear_jac(w.get()), 0.0, covar.get()) != GSL_SUCCESS)
    return Failed("not converged");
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
  std::call_once(quiet, [] { gsl_set_error_handler_off(); });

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
