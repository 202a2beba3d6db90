#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// The board library's eight operations, recording every call and its arguments.
namespace FakeBoard {

struct Call {
  std::string Name;
  const std::int32_t* Board = nullptr; // address passed as the board variable
  std::vector<std::int32_t> Args;      // the integer arguments after it, by value
};

// Handles written by successive InitBoard calls; when empty, 0 (board ready).
extern std::deque<std::int32_t> InitHandles;
extern std::int32_t Serial;
// Words 0, 1 and 2 of the buffer for sample i of the current run.
extern std::function<void(std::int64_t i, std::uint16_t* words)> Sample;
// Runs inside MakeAcquisition, after the buffer is filled.
extern std::function<void(std::int64_t i)> OnSample;

const std::vector<Call>& Calls();
std::vector<std::string> Names();
int Count(const std::string& name);
std::vector<Call> CallsOf(const std::string& name);
void Reset();

} // namespace FakeBoard
