// Clicks at (x,y) and reports the ms until a new window is mapped (a popup menu), then
// presses Escape and waits for it to unmap.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
static double now(void) { struct timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return t.tv_sec * 1e3 + t.tv_nsec / 1e6; }
int main(int argc, char** argv) {
  Display* d = XOpenDisplay(NULL);
  if (!d) return 2;
  int x = atoi(argv[1]), y = atoi(argv[2]);
  Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  XTestFakeMotionEvent(d, -1, x, y, 0);
  XSync(d, False);
  double t0 = now();
  XTestFakeButtonEvent(d, 1, True, 0);
  XTestFakeButtonEvent(d, 1, False, 0);
  XFlush(d);
  double lat = -1;
  while (now() - t0 < 5000) {
    while (XPending(d)) {
      XEvent e; XNextEvent(d, &e);
      if (e.type == MapNotify && lat < 0) lat = now() - t0;
    }
    if (lat >= 0) break;
    struct timespec s = {0, 500000}; nanosleep(&s, 0);
  }
  printf("%.1f\n", lat);
  fflush(stdout);
  struct timespec s = {0, 300000000}; nanosleep(&s, 0);
  KeyCode esc = XKeysymToKeycode(d, XK_Escape);
  XTestFakeKeyEvent(d, esc, True, 0);
  XTestFakeKeyEvent(d, esc, False, 0);
  XTestFakeMotionEvent(d, -1, x + 500, y + 500, 0);
  XSync(d, False);
  XCloseDisplay(d);
  return lat < 0;
}
