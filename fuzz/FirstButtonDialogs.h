#pragma once

#include "platform/Dialogs.h"

// Answers every box (the "Old file format." one among them) with its first button, and every
// file dialog with no name, so that a fuzz input never waits for a person.
class TFirstButton : public IDialogs {
public:
  TModalResult MessageBox(TMsgDlgType, const std::string&, const std::string&, const TMsgDlgButtons& b) override {
    return b.empty() ? TModalResult::OK : ResultOf(b.front());
  }
  std::string FileDialog(const TFileDialog&) override { return {}; }
  bool PrinterSetup(QPrinter*) override { return false; }
  void SetScreenCursor(TCursor) override {}
};
