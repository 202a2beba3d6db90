/*
 * Plays the program's dialogs from a queue of scripted answers and logs every box asked.
 * Constructing it installs it with SetDialogs and keeps the dialogs it replaced, and the
 * destructor restores them, so instances nest like scopes. Each dialog method records a TAsked and
 * then takes the matching answer through Next.
 */
#include "fakes/ScriptedDialogs.h"

#include <stdexcept>

TScriptedDialogs::TScriptedDialogs() : FPrevious(SetDialogs(this)) {}

TScriptedDialogs::~TScriptedDialogs() { SetDialogs(FPrevious); }

// The front entry must hold the type asked for: answers queued out of order throw at the first
// misplaced box, and the entry stays queued.
template <class T> T TScriptedDialogs::Next(const char* what) {
  if (FScript.empty() || !std::holds_alternative<T>(FScript.front()))
    throw std::logic_error(std::string("scripted dialogs: no answer for the ") + what);
  T answer = std::get<T>(FScript.front());
  FScript.pop_front();
  return answer;
}

std::vector<TScriptedDialogs::TAsked> TScriptedDialogs::Messages() const {
  std::vector<TAsked> result;
  for (const TAsked& a : FAsked)
    if (a.Kind == TAskKind::Message) result.push_back(a);
  return result;
}

TModalResult TScriptedDialogs::MessageBox(TMsgDlgType type, const std::string& caption, const std::string& text,
                                          const TMsgDlgButtons& buttons) {
  FAsked.push_back({TAskKind::Message, type, caption, text, buttons, {}});
  // A box whose only button is OK consumes no answer, so tests need not script plain notices.
  if (buttons.size() == 1 && buttons.front() == TMsgDlgBtn::OK) return TModalResult::OK;
  return Next<TModalResult>(("message box \"" + text + "\"").c_str());
}

std::string TScriptedDialogs::FileDialog(const TFileDialog& dialog) {
  FAsked.push_back({TAskKind::FileDialog, TMsgDlgType::None, dialog.Title, {}, {}, dialog});
  return Next<std::string>("file dialog");
}

bool TScriptedDialogs::PrinterSetup(QPrinter*) {
  FAsked.push_back({TAskKind::PrinterSetup, TMsgDlgType::None, {}, {}, {}, {}});
  return Next<bool>("printer set-up dialog");
}
