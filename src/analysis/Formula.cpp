#include "analysis/Formula.h"

#include <muParser.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

const char* Reason(mu::EErrorCodes code) {
  switch (code) {
  case mu::ecUNEXPECTED_OPERATOR:
    return QUINDRAL_TEXT("TFormula", "unexpected operator");
  case mu::ecUNASSIGNABLE_TOKEN:
    return QUINDRAL_TEXT("TFormula", "unknown name");
  case mu::ecUNEXPECTED_EOF:
    return QUINDRAL_TEXT("TFormula", "the formula ends too early");
  case mu::ecUNEXPECTED_ARG_SEP:
    return QUINDRAL_TEXT("TFormula", "unexpected comma");
  case mu::ecUNEXPECTED_ARG:
  case mu::ecUNEXPECTED_VAL:
  case mu::ecUNEXPECTED_VAR:
  case mu::ecUNEXPECTED_FUN:
    return QUINDRAL_TEXT("TFormula", "an operator is missing");
  case mu::ecUNEXPECTED_PARENS:
    return QUINDRAL_TEXT("TFormula", "unexpected parenthesis");
  case mu::ecMISSING_PARENS:
    return QUINDRAL_TEXT("TFormula", "a parenthesis is not closed");
  case mu::ecTOO_MANY_PARAMS:
    return QUINDRAL_TEXT("TFormula", "too many arguments");
  case mu::ecTOO_FEW_PARAMS:
    return QUINDRAL_TEXT("TFormula", "too few arguments");
  case mu::ecEMPTY_EXPRESSION:
    return QUINDRAL_TEXT("TFormula", "the formula is empty");
  case mu::ecUNEXPECTED_CONDITIONAL:
  case mu::ecMISSING_ELSE_CLAUSE:
  case mu::ecMISPLACED_COLON:
    return QUINDRAL_TEXT("TFormula", "an incomplete condition");
  default:
    return QUINDRAL_TEXT("TFormula", "not a formula");
  }
}

// The library may point one past the end of the text, or nowhere (-1) where what is missing
// would come at the end. Its names are ASCII, so nothing it understood before an error is
// wider than a byte.
std::size_t PositionOf(const std::string& text, int position) {
  return position < 0 ? text.size() : std::min<std::size_t>(static_cast<std::size_t>(position), text.size());
}

// The library takes "x = 5" and writes the curve's slot: a formula gives values,
// it changes no curve. Where the first '=' of an assignment stands, or npos.
std::size_t Assignment(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '=') continue;
    if (i + 1 < text.size() && text[i + 1] == '=') { // ==
      ++i;
      continue;
    }
    if (i > 0 && (text[i - 1] == '<' || text[i - 1] == '>' || text[i - 1] == '!')) continue;
    return i;
  }
  return std::string::npos;
}

// "a, b" is two results to the library; a curve has one. Only reached when there is such a comma.
std::size_t TopLevelComma(const std::string& text) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
    if (depth == 0 && text[i] == ',') return i;
  }
  return text.size();
}

} // namespace

struct TFormula::TParser {
  mu::Parser Parser;
  std::vector<double> Slots; // one per name, where the parser reads it
};

TFormula::TFormula(const std::string& text, const std::vector<std::string>& names)
    : FText(text), FParser(std::make_unique<TParser>()), FUsed(names.size(), false) {
  TParser& p = *FParser;
  p.Slots.assign(names.size(), 1.0);
  bool namedPi = false;
  for (std::size_t k = 0; k < names.size(); ++k) {
    // the caller's names, not the user's text: a bad one is the program's fault
    try {
      p.Parser.DefineVar(names[k], &p.Slots[k]);
    } catch (const mu::Parser::exception_type&) {
      throw std::invalid_argument("not a name a formula can use: " + names[k]);
    }
    namedPi = namedPi || names[k] == "pi";
  }
  if (!namedPi) p.Parser.DefineConst("pi", std::numbers::pi);
  try {
    p.Parser.SetExpr(text);
    p.Parser.Eval(); // the text is parsed at its first evaluation
    if (const std::size_t at = Assignment(text); at != std::string::npos) {
      FError = TFormulaError{at, QUINDRAL_TEXT("TFormula", "a curve cannot be assigned"), "="};
      return;
    }
    if (p.Parser.GetNumResults() > 1) {
      FError = TFormulaError{TopLevelComma(text), Reason(mu::ecUNEXPECTED_ARG_SEP), ","};
      return;
    }
    for (const auto& used : p.Parser.GetUsedVar())
      for (std::size_t k = 0; k < names.size(); ++k)
        if (used.second == &p.Slots[k]) FUsed[k] = true;
  } catch (const mu::Parser::exception_type& e) {
    FError = TFormulaError{PositionOf(text, e.GetPos()), Reason(e.GetCode()), e.GetToken()};
    if (e.GetCode() == mu::ecMISSING_PARENS || e.GetCode() == mu::ecUNEXPECTED_EOF) FError->Token.clear();
  }
}

TFormula::~TFormula() = default;
TFormula::TFormula(TFormula&&) noexcept = default;
TFormula& TFormula::operator=(TFormula&&) noexcept = default;

std::size_t TFormula::Update(std::span<const std::span<const double>> inputs, std::size_t count,
                             std::vector<double>& out) {
  for (std::size_t k = 0; k < FUsed.size(); ++k)
    if (FUsed[k] && (k >= inputs.size() || inputs[k].size() < count))
      throw std::invalid_argument("a formula's input is shorter than the curve");
  if (out.size() > count) out.clear();
  const std::size_t first = out.size();
  out.resize(count);
  if (FError) {
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), std::nan(""));
    return first;
  }
  TParser& p = *FParser;
  std::vector<std::size_t> used;
  for (std::size_t k = 0; k < FUsed.size(); ++k)
    if (FUsed[k]) used.push_back(k);
  // A sample at a time through the parser's slots rather than its bulk evaluation, which the
  // Debian build of the library runs on a team of OpenMP threads: several times the processor
  // time, and threads in a program that has one.
  for (std::size_t i = first; i < count; ++i) {
    for (std::size_t k : used) p.Slots[k] = inputs[k][i];
    const double v = p.Parser.Eval();
    out[i] = std::isfinite(v) ? v : std::nan("");
  }
  return first;
}
