/*
 * Tests the parsing of typed numbers and the total-time entry built on it. TextToFloat returns 0
 * with the parsed value, -102 for text that is not a number and -103 for more than one separator,
 * and raises EConvertError when the integer part passes 32 bits. Helper tests pin down IsDigits,
 * CountSeparators and SplitAtSeparator on their own. The TotalTimeEntry fixture resets the globals
 * and records each ShowTotalTime and SelectAllText callback, so a test can check what
 * ApplyTotalTimeEntry stores, what it shows, and in which order.
 */
#include "shell/Saisie.h"
#include "fakes/ScriptedDialogs.h"
#include "global/Global.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One table row: the input text, the code TextToFloat must return, and the value it must write
// back.
struct ParseCase {
  std::string text;
  int code;
  double value;
};

TEST(TextToFloat, ReadsTheTableOfExamples) {
  // Comma and dot are both accepted as the separator. Empty text, a lone sign or a lone separator
  // parses as 0 with code 0. The fraction is cut, not rounded, to 8 digits, so "1.123456789" gives
  // 1.12345678. A leading space, an exponent or a doubled sign gives -102.
  const ParseCase cases[] = {
      {"12", 0, 12.0},
      {"-12", 0, -12.0},
      {"1,5", 0, 1.5},
      {"1.5", 0, 1.5},
      {".5", 0, 0.5},
      {"5.", 0, 5.0},
      {"-.5", 0, -0.5},
      {"1.123456789", 0, 1.12345678},
      // the whole fraction is checked before it is cut to 8 digits
      {"1.12345678E5", -102, 0.0},
      {"10.00000000xyz", -102, 0.0},
      {"1.000000001", 0, 1.0},
      {"2.75", 0, 2.75},
      {"2,75", 0, 2.75},
      {"+7", 0, 7.0},
      {"007.050", 0, 7.05},
      {"", 0, 0.0},
      {"+", 0, 0.0},
      {"-", 0, 0.0},
      {",", 0, 0.0},
      {".", 0, 0.0},
      {"7", 0, 7.0},
      {"1.2.3", -103, 0.0},
      {"1,2.", -103, 0.0},
      {"12a", -102, 0.0},
      {"--5", -102, 0.0},
      {"+-5", -102, 0.0},
      {"1e3", -102, 0.0},
      {" 12", -102, 0.0},
      {"a", -102, 0.0},
      {"1.5a", -102, 0.0},
      {"5-", -102, 0.0},
      {"\xC2\xB2", -102, 0.0},
      {"2147483647", 0, 2147483647.0},
  };
  for (const auto& c : cases) {
    // The value is seeded with -99 so that a path that forgets to write it shows up; every row,
    // error rows included, expects it overwritten.
    double value = -99.0;
    EXPECT_EQ(TextToFloat(c.text, value), c.code) << '"' << c.text << '"';
    EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.text << '"';
  }
}

// 255 characters are still parsed and 256 are refused with -102, so the length limit lies between
// them; the value is reset to 0.0 in both cases.
TEST(TextToFloat, TextBeyondTheWorkingBufferIsInvalid) {
  double value = -99.0;
  EXPECT_EQ(TextToFloat(std::string(255, '0'), value), 0);
  EXPECT_EQ(value, 0.0);
  value = -99.0;
  EXPECT_EQ(TextToFloat(std::string(256, '0'), value), -102);
  EXPECT_EQ(value, 0.0);
}

TEST(TextToFloat, DigitStringsBeyond32BitsRaiseTheConversionError) {
  // Each text has an integer part past 2147483647, the largest accepted in the table. A fraction
  // or a minus sign does not stop the throw.
  for (const char* text : {"2147483648", "99999999999.5", "-99999999999"}) {
    double value = 0.0;
    EXPECT_THROW(TextToFloat(text, value), EConvertError) << text;
  }
  double value = 0.0;
  // The message quotes the text as it was typed; the dialog in
  // TooLargeNumberIsReportedAndLeavesTheTotalTime shows the same message with a full stop added.
  try {
    TextToFloat("99999999999", value);
    FAIL() << "a digit string beyond 32 bits must raise";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'99999999999' is not a valid integer value");
  }
  // The fraction keeps 8 digits and so never overflows.
  EXPECT_EQ(TextToFloat("1.99999999999999", value), 0);
  EXPECT_DOUBLE_EQ(value, 1.99999999);
}

// IsDigits is false on empty text. SplitAtSeparator puts "0" in a missing side and keeps every
// fraction digit, nine in the last case, uncut.
TEST(Saisie, Helpers) {
  EXPECT_TRUE(IsDigits("0123456789"));
  EXPECT_FALSE(IsDigits(""));
  EXPECT_FALSE(IsDigits("12 "));
  EXPECT_EQ(CountSeparators("1,2.3,"), 3);
  EXPECT_EQ(CountSeparators("123"), 0);

  const struct {
    const char* s;
    const char* intPart;
    const char* fracPart;
  } splits[] = {{"1.5", "1", "5"}, {",5", "0", "5"}, {"5,", "5", "0"}, {"3.123456789", "3", "123456789"}};
  for (const auto& c : splits) {
    std::string i, f;
    SplitAtSeparator(c.s, i, f);
    EXPECT_EQ(i, c.intPart) << c.s;
    EXPECT_EQ(f, c.fracPart) << c.s;
  }
}

class TotalTimeEntry : public ::testing::Test {
protected:
  void SetUp() override {
    ResetGlobals();
    Actions.ShowTotalTime = [this] { Shown.push_back(RequestedTotalTime); };
    Actions.SelectAllText = [this] {
      EXPECT_FALSE(Shown.empty()) << "the text is selected after the value is shown";
      ++Selected;
    };
  }
  TTotalTimeEntryActions Actions;
  int Selected = 0;
  std::vector<double> Shown;
};

// Each accepted value is clamped to [1, 2500]. "0,5" parses to 0.5 and becomes 1.0. Invalid or
// empty text, and 300 digits (past the buffer limit), end at the lower bound 1.0.
TEST_F(TotalTimeEntry, EnterStoresTheClampedValueAndSelectsTheText) {
  const struct {
    std::string text;
    double total;
  } cases[] = {{"10", 10.0}, {"0,5", 1.0},   {"3000", 2500.0}, {"-20", 1.0}, {"abc", 1.0},
               {"", 1.0},    {"2,75", 2.75}, {"2500", 2500.0}, {"1", 1.0},   {std::string(300, '5'), 1.0}};
  for (const auto& c : cases) {
    // TotalTime is set too, so the test can show that Enter changes only the requested length and
    // not the run in memory.
    TotalTime = RequestedTotalTime = 42.0;
    Selected = 0;
    Shown.clear();
    EXPECT_TRUE(ApplyTotalTimeEntry(KeyEnter, c.text, Actions)) << c.text;
    EXPECT_EQ(TotalTime, 42.0) << c.text << ": the run in memory keeps its length";
    EXPECT_EQ(RequestedTotalTime, c.total) << c.text;
    EXPECT_EQ(Shown, std::vector<double>{c.total}) << c.text;
    EXPECT_EQ(Selected, 1) << c.text;
  }
}

TEST_F(TotalTimeEntry, OtherKeysChangeNothing) {
  // Only KeyEnter is handled; '\n' is not taken as Enter. Each other key returns false and leaves
  // the reset value 10.0 with nothing selected.
  for (char key : {'5', '\n', ',', '\b'}) EXPECT_FALSE(ApplyTotalTimeEntry(key, "20", Actions));
  EXPECT_EQ(RequestedTotalTime, 10.0);
  EXPECT_EQ(Selected, 0);
}

// The overflow's EConvertError stops the handler before it stores, shows or selects anything.
// Guarded is expected to return false and report the error once. The report is an Error box
// captioned with the application title.
TEST_F(TotalTimeEntry, TooLargeNumberIsReportedAndLeavesTheTotalTime) {
  TScriptedDialogs scripted;
  Application.SetTitle("QUINDRAL");
  EXPECT_FALSE(Guarded([&] { ApplyTotalTimeEntry(KeyEnter, "99999999999", Actions); }));
  EXPECT_EQ(RequestedTotalTime, 10.0);
  EXPECT_EQ(Selected, 0);
  ASSERT_EQ(scripted.Messages().size(), 1u);
  EXPECT_EQ(scripted.Messages()[0].Type, TMsgDlgType::Error);
  EXPECT_EQ(scripted.Messages()[0].Caption, "QUINDRAL");
  EXPECT_EQ(scripted.Messages()[0].Text, "'99999999999' is not a valid integer value.");
}

} // namespace
