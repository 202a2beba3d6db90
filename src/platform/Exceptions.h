#pragma once

#include <stdexcept>
#include <string>

// Every error of the program carries the text that the general error report shows.
class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// A file operation that failed; ErrorCode follows the classic I/O result numbers.
class EInOutError : public Exception {
public:
  EInOutError(int code, const std::string& message) : Exception(message), ErrorCode(code) {}
  int ErrorCode;
};

// An index outside the bounds of a store.
class ERangeError : public Exception {
public:
  using Exception::Exception;
};

// Bad text given where a number was expected.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};
