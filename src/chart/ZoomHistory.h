#pragma once

#include "chart/ViewWindow.h"

#include <cstddef>
#include <optional>
#include <vector>

// The views a user went through, for Back and Forward as in a browser: a new view drops
// the ones ahead of the current one.
class TZoomHistory {
public:
  // A change from before to after; before is kept first when the history was empty, so
  // that Back from the first change returns to where it started.
  void Push(const TViewWindow& before, const TViewWindow& after);
  // The current view replaced, as when one gesture goes on; only the last entry may be.
  void ReplaceCurrent(const TViewWindow& after);
  std::optional<TViewWindow> Back();
  std::optional<TViewWindow> Forward();
  bool CanGoBack() const { return FCurrent > 0; }
  bool CanGoForward() const { return FCurrent + 1 < FViews.size(); }
  void Clear();
  std::size_t Size() const { return FViews.size(); }

private:
  std::vector<TViewWindow> FViews;
  std::size_t FCurrent = 0;
};
