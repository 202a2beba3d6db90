#pragma once

#include <exception>
#include <functional>
#include <string>

// The application object: its title, the pending-message pump, the program file and
// the general error report.
class TApplication {
public:
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& title);

  void ProcessMessages();
  // Full path of the program file.
  std::string ExeName() const;

  // The general error report: a box with the title as caption, the error icon and OK.
  void ShowException(const std::exception& e);
  // Reports the exception being handled; call it inside a catch block only.
  void HandleException();

private:
  std::string FTitle;
};

extern TApplication Application;

// The text the general error report shows: the message with a full stop appended
// when it does not end with one.
std::string ErrorReportText(const std::string& message);

// Runs a handler; any exception ends it and goes to the general error report, so
// nothing crosses Qt's event loop. True when the handler ran to its end.
bool RunGuarded(const std::function<void()>& handler);

template <class F> bool Guarded(F&& handler) {
  try {
    handler();
    return true;
  } catch (...) {
    Application.HandleException();
    return false;
  }
}
