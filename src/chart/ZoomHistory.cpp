#include "chart/ZoomHistory.h"

void TZoomHistory::Push(const TViewWindow& before, const TViewWindow& after) {
  if (before == after) return;
  if (FViews.empty()) {
    FViews.push_back(before);
  } else {
    FViews.resize(FCurrent + 1);
    // a view reached outside the history (a resize, a host's own setting) is a step of its own
    if (FViews.back() != before) FViews.push_back(before);
  }
  FViews.push_back(after);
  FCurrent = FViews.size() - 1;
}

void TZoomHistory::ReplaceCurrent(const TViewWindow& after) {
  if (FViews.empty()) return;
  FViews.resize(FCurrent + 1);
  FViews.back() = after;
  // a turn that came back to where it started is no step
  if (FCurrent > 0 && FViews[FCurrent - 1] == after) {
    FViews.pop_back();
    --FCurrent;
  }
}

std::optional<TViewWindow> TZoomHistory::Back() {
  if (!CanGoBack()) return std::nullopt;
  return FViews[--FCurrent];
}

std::optional<TViewWindow> TZoomHistory::Forward() {
  if (!CanGoForward()) return std::nullopt;
  return FViews[++FCurrent];
}

void TZoomHistory::Clear() {
  FViews.clear();
  FCurrent = 0;
}
