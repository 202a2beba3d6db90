#pragma once

#include "platform/Exceptions.h"

#include <string>

// The I/O error of a failed system call: the classic result number of the cause, and a
// text that names the action, the file and the system's own reason.
EInOutError IoError(int error, const std::string& action, const std::string& path);
EInOutError NotOpenError();
