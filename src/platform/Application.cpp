#include "platform/Application.h"

#include "platform/Dialogs.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

TApplication Application;

void TApplication::SetTitle(const std::string& title) {
  FTitle = title;
  // The name, not the display name: Qt would append a display name to every window caption.
  QCoreApplication::setApplicationName(QString::fromStdString(title));
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(); }

std::string TApplication::ExeName() const {
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath().toStdString();
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

void TApplication::ShowException(const std::exception& e) {
  Dialogs().MessageBox(TMsgDlgType::Error, FTitle, ErrorReportText(e.what()), {TMsgDlgBtn::OK});
}

void TApplication::HandleException() {
  if (!std::current_exception()) return;
  try {
    try {
      throw;
    } catch (const std::exception& e) {
      ShowException(e);
    } catch (...) {
      ShowException(std::runtime_error("Unknown error"));
    }
  } catch (...) {
    // The report itself failed; the event loop must still never see an exception.
    std::fputs("QUINDRAL: an error could not be reported\n", stderr);
  }
}

std::string ErrorReportText(const std::string& message) {
  if (!message.empty() && message.back() == '.') return message;
  return message + ".";
}

bool RunGuarded(const std::function<void()>& handler) { return Guarded(handler); }
