#include "GeneratedPoints.h"
#include "analysis/Analysis.h"
#include "analysis/FitModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TDataset {
  std::vector<double> X, Y;
  std::map<std::string, std::pair<double, double>> Certified; // name → value, standard deviation
};

TDataset Load(const std::string& name) {
  TDataset d;
  std::ifstream csv(std::string(QUINDRAL_ANALYSIS_DATA) + "/" + name + ".csv");
  std::string line;
  while (std::getline(csv, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    double y = 0, x = 0;
    char comma = 0;
    row >> y >> comma >> x;
    d.Y.push_back(y);
    d.X.push_back(x);
  }
  std::ifstream cert(std::string(QUINDRAL_ANALYSIS_DATA) + "/" + name + ".certified");
  std::string key;
  double value = 0, sd = 0;
  while (cert >> key >> value) {
    if (key != "rss" && key != "rsd") cert >> sd;
    d.Certified[key] = {value, sd};
  }
  return d;
}

void ExpectRelative(double actual, double expected, double tolerance, const char* what) {
  EXPECT_NEAR(actual, expected, tolerance * std::abs(expected)) << what;
}

TEST(NistFit, NorrisLineMatchesCertifiedValues) {
  const TDataset d = Load("Norris");
  ASSERT_EQ(d.X.size(), 36u);
  const TFitResult r = Fit(TFitModel::Affine, d.X, d.Y);
  ASSERT_TRUE(r.Ok) << r.Error;
  ExpectRelative(r.Params[0], d.Certified.at("B1").first, 1e-9, "slope");
  ExpectRelative(r.Params[1], d.Certified.at("B0").first, 1e-9, "intercept");
  ExpectRelative(r.Rss, d.Certified.at("rss").first, 1e-9, "rss");
  ExpectRelative(r.StdErrors[0], d.Certified.at("B1").second, 1e-9, "se slope");
  ExpectRelative(r.StdErrors[1], d.Certified.at("B0").second, 1e-9, "se intercept");
  ExpectRelative(r.Rmse, std::sqrt(r.Rss / 36), 1e-15, "rmse");
}

// Misra1a's b2 is our 1/τ; its standard error carries over as se(b2)/b2².
TEST(NistFit, Misra1aExponentialApproachMatchesCertifiedValuesFromTheDataAlone) {
  const TDataset d = Load("Misra1a");
  ASSERT_EQ(d.X.size(), 14u);
  const TFitResult r = Fit(TFitModel::ExpApproach, d.X, d.Y);
  ASSERT_TRUE(r.Ok) << r.Error;
  const auto [b1, se1] = d.Certified.at("b1");
  const auto [b2, se2] = d.Certified.at("b2");
  ExpectRelative(r.Params[0], b1, 1e-8, "A");
  ExpectRelative(r.Params[1], 1 / b2, 1e-8, "tau");
  ExpectRelative(r.Rss, d.Certified.at("rss").first, 1e-8, "rss");
  ExpectRelative(r.StdErrors[0], se1, 1e-6, "se A");
  ExpectRelative(r.StdErrors[1], se2 / (b2 * b2), 1e-6, "se tau");
  EXPECT_GT(r.Iterations, 0);
}

struct TSynthetic {
  TFitModel Model;
  std::vector<double> Params;
  double X0, X1; // the stretch the points cover
};

const TSynthetic kSynthetic[] = {
    {TFitModel::Proportional, {-2.5}, -3, 7},
    {TFitModel::Affine, {0.75, 40}, 2, 12},
    {TFitModel::Quadratic, {-1.5, 30, 100}, 100, 110},
    {TFitModel::ExpApproach, {80, 0.4}, 0, 3},
    {TFitModel::ExpDecay, {70, 0.25, 12}, 0, 1.5},
    {TFitModel::ExpDecay, {-50, 2, 60}, 0, 8}, // a rise towards B
    {TFitModel::Sine, {30, 0.2, 1, 50}, 0, 1.3},
    {TFitModel::Sine, {5, 8, -2.5, -1}, 3, 40},
    {TFitModel::DampedSine, {40, 0.8, 0.2, 0.5, 50}, 0, 2}, // a pendulum's swing, ten periods
    {TFitModel::DampedSine, {10, 30, 3, -1.2, -2}, 0, 20},  // an LC circuit that barely loses
};

// The model's derivative by parameter k at x, by central differences of its values.
double NumericDerivative(TFitModel model, const std::vector<double>& p, std::size_t k, double x) {
  const double h = 1e-6 * std::max(std::abs(p[k]), 1e-3);
  std::vector<double> up = p, down = p;
  up[k] += h;
  down[k] -= h;
  return (FitValue(model, up, x) - FitValue(model, down, x)) / (2 * h);
}

std::vector<double> FirstOf(std::vector<double> v, std::size_t n) {
  v.resize(n);
  return v;
}

bool Linear(TFitModel model) { return FitModelRow(model).Solve != nullptr; }

std::vector<double> Spread(double x0, double x1, int n) {
  std::vector<double> x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = x0 + (x1 - x0) * i / (n - 1);
  return x;
}

std::vector<double> Values(const TSynthetic& c, const std::vector<double>& x) {
  std::vector<double> y;
  for (double v : x) y.push_back(FitValue(c.Model, c.Params, v));
  return y;
}

// Every row of the table: a case above, derivatives that agree with the model's values, the
// parameters back from exact points, and too few points refused in words.
TEST(FitModelRows, EveryRowHasItsCasesDerivativesAndRefusesTooFewPoints) {
  for (const TFitModelRow& row : FitModels()) {
    SCOPED_TRACE(row.Name);
    const auto own = [&](const TSynthetic& c) { return c.Model == row.Model; };
    const auto c = std::find_if(std::begin(kSynthetic), std::end(kSynthetic), own);
    ASSERT_NE(c, std::end(kSynthetic)) << "a row without a case";
    EXPECT_EQ(c->Params.size(), row.Params.size());
    EXPECT_NE(row.Solve == nullptr, row.Start == nullptr) << "a row needs a solver or starting values";
    std::vector<double> g(row.Params.size());
    for (double x : Spread(c->X0, c->X1, 7)) {
      const double y = row.Value(c->Params.data(), x, g.data());
      EXPECT_EQ(y, FitValue(row.Model, c->Params, x));
      for (std::size_t k = 0; k < g.size(); ++k) {
        const double numeric = NumericDerivative(row.Model, c->Params, k, x);
        EXPECT_NEAR(g[k], numeric, 1e-6 * (std::abs(numeric) + 1)) << "parameter " << row.Params[k].Name << " at " << x;
      }
    }
    for (std::size_t n : {row.Params.size() - 1, row.Params.size()}) {
      const std::vector<double> x = FirstOf(Spread(c->X0, c->X1, 9), n);
      const TFitResult r = Fit(row.Model, x, Values(*c, x));
      EXPECT_FALSE(r.Ok) << n << " points";
      EXPECT_EQ(r.Error,
                n < row.Params.size() ? "too few points for this model" : "too few points for a standard error");
    }
  }
}

TEST(SyntheticFit, ExactDataGivesTheParametersBack) {
  for (const TSynthetic& c : kSynthetic) {
    SCOPED_TRACE(static_cast<int>(c.Model));
    const std::vector<double> x = Spread(c.X0, c.X1, 200);
    const TFitResult r = Fit(c.Model, x, Values(c, x));
    ASSERT_TRUE(r.Ok) << r.Error;
    ASSERT_EQ(r.Params.size(), c.Params.size());
    for (std::size_t k = 0; k < c.Params.size(); ++k) ExpectRelative(r.Params[k], c.Params[k], 1e-9, "param");
    EXPECT_LT(r.Rmse, 1e-9 * std::abs(c.Params.back()));
  }
}

// With a fixed seed the noise is the same on every run; four standard errors leave room for chance.
TEST(SyntheticFit, NoisyDataLandsWithinTheStandardErrors) {
  std::mt19937 generator(20261216);
  for (const TSynthetic& c : kSynthetic) {
    SCOPED_TRACE(static_cast<int>(c.Model));
    const double sigma = 0.5;
    std::normal_distribution<double> noise(0, sigma);
    const std::vector<double> x = Spread(c.X0, c.X1, 400);
    std::vector<double> y = Values(c, x);
    for (double& v : y) v += noise(generator);
    const TFitResult r = Fit(c.Model, x, y);
    ASSERT_TRUE(r.Ok) << r.Error;
    for (std::size_t k = 0; k < c.Params.size(); ++k) {
      EXPECT_GT(r.StdErrors[k], 0);
      EXPECT_LE(std::abs(r.Params[k] - c.Params[k]), 4 * r.StdErrors[k]) << "param " << k;
    }
    EXPECT_NEAR(r.Rmse, sigma, 0.1 * sigma);
  }
}

// A long stretch takes its starting values from a sample of its points; the answer must be the
// minimum over all of them: moving any parameter by a tenth of its standard error, either
// way, raises the residual sum of squares.
TEST(SyntheticFit, ALongStretchEndsAtTheMinimumOverAllItsPoints) {
  std::mt19937 generator(7);
  std::normal_distribution<double> noise(0, 0.5);
  for (const TSynthetic& c : kSynthetic) {
    if (Linear(c.Model)) continue;
    SCOPED_TRACE(static_cast<int>(c.Model));
    const std::vector<double> x = Spread(c.X0, c.X1, 20000);
    std::vector<double> y = Values(c, x);
    for (double& v : y) v += noise(generator);
    const TFitResult r = Fit(c.Model, x, y);
    ASSERT_TRUE(r.Ok) << r.Error;
    const auto rss = [&](const std::vector<double>& p) {
      double s = 0;
      for (std::size_t i = 0; i < x.size(); ++i) s += std::pow(FitValue(c.Model, p, x[i]) - y[i], 2);
      return s;
    };
    EXPECT_NEAR(rss(r.Params), r.Rss, 1e-9 * r.Rss);
    for (std::size_t k = 0; k < r.Params.size(); ++k)
      for (double side : {-0.1, 0.1}) {
        std::vector<double> moved = r.Params;
        moved[k] += side * r.StdErrors[k];
        EXPECT_GT(rss(moved), r.Rss) << "param " << k << " moved by " << side << " standard error";
      }
  }
}

// The Gauss–Newton step from p towards the least squares over (x, y), with the Jacobian by
// central differences of the model's values: no code of the fit's own.
std::vector<double> NewtonStep(TFitModel model, const std::vector<double>& p, const std::vector<double>& x,
                               const std::vector<double>& y) {
  const std::size_t k = p.size();
  std::vector<long double> m(k * (k + 1), 0.0L); // [JᵀJ | −Jᵀf]
  std::vector<double> row(k);
  for (std::size_t i = 0; i < x.size(); ++i) {
    for (std::size_t a = 0; a < k; ++a) row[a] = NumericDerivative(model, p, a, x[i]);
    const long double f = static_cast<long double>(FitValue(model, p, x[i])) - y[i];
    for (std::size_t a = 0; a < k; ++a) {
      for (std::size_t b = 0; b < k; ++b) m[a * (k + 1) + b] += static_cast<long double>(row[a]) * row[b];
      m[a * (k + 1) + k] -= row[a] * f;
    }
  }
  // Gauss–Jordan with the largest pivot of each column
  for (std::size_t c = 0; c < k; ++c) {
    std::size_t best = c;
    for (std::size_t r = c + 1; r < k; ++r)
      if (std::abs(m[r * (k + 1) + c]) > std::abs(m[best * (k + 1) + c])) best = r;
    for (std::size_t j = 0; j <= k; ++j) std::swap(m[c * (k + 1) + j], m[best * (k + 1) + j]);
    for (std::size_t r = 0; r < k; ++r) {
      if (r == c) continue;
      const long double q = m[r * (k + 1) + c] / m[c * (k + 1) + c];
      for (std::size_t j = c; j <= k; ++j) m[r * (k + 1) + j] -= q * m[c * (k + 1) + j];
    }
  }
  std::vector<double> s(k);
  for (std::size_t a = 0; a < k; ++a) s[a] = static_cast<double>(m[a * (k + 1) + k] / m[a * (k + 1) + a]);
  return s;
}

// What a recording holds: noisy values rounded to a 12-bit level of 0..100. Near the minimum no
// step lowers such a sum to the last digit, which must not leave the fit short of it: the step
// an independent Gauss–Newton iteration would still take is a tiny share of each standard error.
TEST(SyntheticFit, ReadingsRoundedToLevelsEndAtTheMinimum) {
  std::mt19937 generator(11);
  std::normal_distribution<double> noise(0, 0.3);
  for (const TSynthetic& c : kSynthetic) {
    if (Linear(c.Model)) continue;
    SCOPED_TRACE(static_cast<int>(c.Model));
    const std::vector<double> x = Spread(c.X0, c.X1, 50000);
    std::vector<double> y = Values(c, x);
    for (double& v : y) v = std::round((v + noise(generator)) / 100 * 4095) / 4095 * 100;
    const TFitResult r = Fit(c.Model, x, y);
    ASSERT_TRUE(r.Ok) << r.Error;
    const std::vector<double> step = NewtonStep(c.Model, r.Params, x, y);
    for (std::size_t k = 0; k < step.size(); ++k) EXPECT_LE(std::abs(step[k]), 1e-4 * r.StdErrors[k]) << "param " << k;
  }
}

// The fits keep buffers between calls: fits of other models and sizes in between, and the same
// fit on other threads at once, give the same result to the last bit.
TEST(SyntheticFit, OtherFitsBetweenAndBesideLeaveAResultAsItWas) {
  std::mt19937 generator(5);
  std::normal_distribution<double> noise(0, 0.5);
  const TSynthetic& decay = kSynthetic[4];
  const std::vector<double> x = Spread(decay.X0, decay.X1, 20000), shortX = Spread(decay.X0, decay.X1, 6000);
  std::vector<double> y = Values(decay, x), shortY = Values(decay, shortX);
  for (double& v : y) v += noise(generator);
  for (double& v : shortY) v += noise(generator);
  const auto same = [](const TFitResult& a, const TFitResult& b) {
    ASSERT_TRUE(a.Ok && b.Ok);
    EXPECT_EQ(a.Params, b.Params);
    EXPECT_EQ(a.StdErrors, b.StdErrors);
    EXPECT_EQ(a.Rss, b.Rss);
    EXPECT_EQ(a.Iterations, b.Iterations);
  };
  const TFitResult first = Fit(TFitModel::ExpDecay, x, y);
  const TFitResult shortFirst = Fit(TFitModel::ExpDecay, shortX, shortY);
  // as many points with other parameters, other models, a third size
  std::vector<double> other = y;
  for (double& v : other) v = 2 * v + 5;
  ASSERT_TRUE(Fit(TFitModel::ExpDecay, x, other).Ok);
  ASSERT_TRUE(Fit(TFitModel::Sine, x, Values(kSynthetic[6], x)).Ok);
  ASSERT_TRUE(Fit(TFitModel::ExpApproach, shortX, Values(kSynthetic[3], shortX)).Ok);
  const std::vector<double> thirdX = Spread(decay.X0, decay.X1, 9000);
  ASSERT_TRUE(Fit(TFitModel::ExpDecay, thirdX, Values(decay, thirdX)).Ok);
  same(Fit(TFitModel::ExpDecay, x, y), first);
  same(Fit(TFitModel::ExpDecay, shortX, shortY), shortFirst);
  TFitResult beside[2];
  std::thread a([&] { beside[0] = Fit(TFitModel::ExpDecay, x, y); });
  std::thread b([&] { beside[1] = Fit(TFitModel::ExpDecay, shortX, shortY); });
  a.join();
  b.join();
  same(beside[0], first);
  same(beside[1], shortFirst);
}

// The line's residual sum comes from its centred sums unless the fit is close; either way it
// must agree with a two-pass reference in long double: a loose fit (a discharge), one just
// loose enough for the shortcut, close fits far from zero and with almost no noise.
TEST(SyntheticFit, LongLinesAgreeWithACarefulReference) {
  const TGeneratedPoints cases[] = {
      {"a discharge", 250000, [](std::size_t i) { return 1e-5 * i; },
       [](std::size_t i) { return 95 * std::exp(-1e-5 * i / 0.6) + 2 + (i % 7) * 0.1; }},
      {"a ramp with some spread", 100000, [](std::size_t i) { return 1e-4 * i; },
       [](std::size_t i) { return 2 * 1e-4 * i + ((i * 7919) % 1000) * 1e-3; }},
      {"far from zero", 50000, [](std::size_t i) { return 1e6 + 1e-3 * i; },
       [](std::size_t i) { return 1e9 - 3 * (1e-3 * i) + (i % 2 ? 1e-4 : -1e-4); }},
      {"almost no noise", 20000, [](std::size_t i) { return 0.5 * i; },
       [](std::size_t i) { return 40 + 0.75 * (0.5 * i) + (i % 3) * 1e-9; }},
  };
  for (const TGeneratedPoints& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<double> x, y;
    c.Fill(x, y);
    long double sx = 0, sy = 0;
    for (std::size_t i = 0; i < c.N; ++i) {
      sx += x[i];
      sy += y[i];
    }
    const long double n = c.N, mx = sx / n, my = sy / n;
    long double cxx = 0, cxy = 0;
    for (std::size_t i = 0; i < c.N; ++i) {
      cxx += (x[i] - mx) * (x[i] - mx);
      cxy += (x[i] - mx) * (y[i] - my);
    }
    const long double a = cxy / cxx, b = my - a * mx;
    long double rss = 0;
    for (std::size_t i = 0; i < c.N; ++i) rss += (y[i] - my - a * (x[i] - mx)) * (y[i] - my - a * (x[i] - mx));
    const TFitResult r = Fit(TFitModel::Affine, x, y);
    ASSERT_TRUE(r.Ok) << r.Error;
    ExpectRelative(r.Params[0], static_cast<double>(a), 1e-10, "slope");
    ExpectRelative(r.Params[1], static_cast<double>(b), 1e-10, "intercept");
    // each residual of a double fit carries a rounding of the size of y itself
    const double ymax =
        std::abs(*std::max_element(y.begin(), y.end(), [](double p, double q) { return std::abs(p) < std::abs(q); }));
    const double rounding = 16 * std::numeric_limits<double>::epsilon() * ymax * std::sqrt(c.N * r.Rss);
    EXPECT_NEAR(r.Rss, static_cast<double>(rss), 1e-9 * static_cast<double>(rss) + rounding) << "rss";
  }
}

TEST(FitFailure, SaysWhyAndGivesNoNumbers) {
  const double nan = std::nan("");
  struct TCase {
    TFitModel Model;
    std::vector<double> X, Y;
    std::string Error;
  } cases[] = {
      {TFitModel::Quadratic, {1, 2}, {3, 4}, "too few points for this model"},
      {TFitModel::ExpDecay, {1, 2}, {3, 4}, "too few points for this model"},
      {TFitModel::Affine, {2, 2, 2}, {1, 2, 3}, "one x value only"},
      {TFitModel::Quadratic, {1, 2, 1, 2}, {1, 2, 3, 4}, "two x values only"},
      {TFitModel::Proportional, {0, 0}, {1, 2}, "every x is zero"},
      {TFitModel::Sine, {0, 1, 2, 3, 4, 5}, {7, 7, 7, 7, 7, 7}, "no period in a constant signal"},
      {TFitModel::Affine, {1, 2, 3}, {1, nan, 3}, "a value is not a number"},
      {TFitModel::Affine, {1, 2, 3}, {1, 2}, "x and y differ in length"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Error);
    const TFitResult r = Fit(c.Model, c.X, c.Y);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, c.Error);
    EXPECT_TRUE(r.Params.empty());
    EXPECT_TRUE(r.StdErrors.empty());
  }
}

} // namespace

// The simulated board's sine, a period of 2 s sampled every 10 ms, as a long run records it:
// hundreds of periods, more than a thinned sample of the points can resolve. The starting
// values must still find the period, so the fit over every point has little left to do. The
// damped model finds no decay: its τ is left undetermined, and said so.
TEST(SyntheticFit, ASineOfManyPeriodsIsFoundFromItsStartingValues) {
  for (std::size_t n : {25000u, 250004u}) {
    SCOPED_TRACE(n);
    std::mt19937 generator(3);
    std::uniform_real_distribution<double> noise(-0.2, 0.2);
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
      x[i] = 0.01 * static_cast<double>(i);
      y[i] = std::round((40 * std::sin(std::numbers::pi * x[i]) + 50 + noise(generator)) / 100 * 4095) / 4095 * 100;
    }
    for (TFitModel model : {TFitModel::Sine, TFitModel::DampedSine}) {
      const TFitResult r = Fit(model, x, y);
      ASSERT_TRUE(r.Ok) << r.Error;
      const std::size_t period = model == TFitModel::Sine ? 1 : 2;
      EXPECT_NEAR(r.Params[period], 2, 4 * r.StdErrors[period]);
      EXPECT_NEAR(r.Params[0], 40, 4 * r.StdErrors[0]);
      EXPECT_LE(r.Iterations, 3);
      EXPECT_EQ(r.Undetermined, (model == TFitModel::Sine ? std::vector<std::size_t>{} : std::vector<std::size_t>{1}));
    }
  }
}

// What outside fuzzing found accepted as results: a curve through three points of a parabola
// whose time constant the points cannot tell, and values near the largest double.
TEST(FitFailure, WhatIsNotAResultIsRefusedOrFlagged) {
  const double big = std::numeric_limits<double>::max() / 2;
  const std::vector<double> x{0, 1, 2}, parabola{0, 1, 4}, huge{big, -big, big};
  for (TFitModel model : {TFitModel::ExpApproach, TFitModel::ExpDecay}) {
    const std::vector<double> four{0, 1, 2, 3}, square{0, 1, 4, 9};
    const TFitResult r = model == TFitModel::ExpApproach ? Fit(model, x, parabola) : Fit(model, four, square);
    EXPECT_TRUE(!r.Ok || !r.Undetermined.empty()) << r.Params[1] << " ± " << r.StdErrors[1];
  }
  for (const TFitModelRow& row : FitModels()) {
    SCOPED_TRACE(row.Name);
    const std::vector<double> many = Spread(0, 1, 8);
    std::vector<double> y(many.size());
    for (std::size_t i = 0; i < y.size(); ++i) y[i] = i % 2 ? -big : big;
    const TFitResult r = Fit(row.Model, many, y);
    if (r.Ok) {
      for (double v : r.StdErrors) EXPECT_TRUE(std::isfinite(v));
      EXPECT_TRUE(std::isfinite(r.Rss));
    } else {
      EXPECT_FALSE(r.Error.empty());
    }
  }
  EXPECT_FALSE(Fit(TFitModel::Affine, std::vector<double>{0, 1, 2}, huge).Ok);
}
