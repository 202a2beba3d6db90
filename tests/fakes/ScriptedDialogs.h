#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <string>
#include <variant>
#include <vector>

// Dialogs that answer from a script and remember every box asked. Constructing one
// installs it as the current dialogs; destroying it puts back the previous ones.
class TScriptedDialogs : public IDialogs {
public:
  enum class TAskKind { Message, FileDialog, PrinterSetup };

  struct TAsked {
    TAskKind Kind;
    TMsgDlgType Type = TMsgDlgType::None; // message boxes
    std::string Caption;
    std::string Text;
    TMsgDlgButtons Buttons;
    TFileDialog File; // file dialogs: the settings they were shown with
  };

  TScriptedDialogs();
  ~TScriptedDialogs() override;
  TScriptedDialogs(const TScriptedDialogs&) = delete;
  TScriptedDialogs& operator=(const TScriptedDialogs&) = delete;

  // Answers in the order the boxes will be asked. A box whose only button is OK takes
  // none and gives OK; any other box without its answer next in line raises std::logic_error.
  void Answer(TModalResult result) { FScript.emplace_back(result); }
  void AnswerFile(const std::string& chosenOrEmpty) { FScript.emplace_back(chosenOrEmpty); }
  void AnswerPrinter(bool accepted) { FScript.emplace_back(accepted); }

  const std::vector<TAsked>& Asked() const { return FAsked; }
  std::vector<TAsked> Messages() const; // the message boxes only
  std::size_t Unanswered() const { return FScript.size(); }
  const std::vector<TCursor>& Cursors() const { return FCursors; }

  TModalResult MessageBox(TMsgDlgType type, const std::string& caption, const std::string& text,
                          const TMsgDlgButtons& buttons) override;
  std::string FileDialog(const TFileDialog& dialog) override;
  bool PrinterSetup(QPrinter* printer) override;
  void SetScreenCursor(TCursor cursor) override { FCursors.push_back(cursor); }

private:
  template <class T> T Next(const char* what);

  std::deque<std::variant<TModalResult, std::string, bool>> FScript;
  std::vector<TAsked> FAsked;
  std::vector<TCursor> FCursors;
  IDialogs* FPrevious = nullptr;
};
