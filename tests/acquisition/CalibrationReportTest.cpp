// The calibration's damaged-file report through the program's general error report, which
// brings the dialogs and so the widgets: kept out of the acquisition's own tests.

#include "CalibrationFixture.h"
#include "fakes/ScriptedDialogs.h"
#include "platform/Application.h"

namespace {

TEST_F(CalibrationTest, DamagedFileReachesTheGeneralErrorReport) {
  TScriptedDialogs scripted;
  Application.SetTitle("QUINDRAL");
  WriteFile("1234.ETA", 2, {Bits(1.0f)});
  LoadCalibration([](const Exception& e) { Application.ShowException(e); });
  EXPECT_EQ(CalibTable, (std::vector<float>{0.0f, 0.0f}));
  ASSERT_EQ(scripted.Messages().size(), 1u);
  EXPECT_EQ(scripted.Messages()[0].Type, TMsgDlgType::Error);
  EXPECT_EQ(scripted.Messages()[0].Text, DamagedFileReport(CalibFileName(), "Read beyond end of file"));
}

} // namespace
