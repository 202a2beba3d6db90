// Clicks at (x,y) and reports the ms until the pixels of a box below it change, that is
// until the popup menu is drawn on screen (a mapped popup shows nothing until it is
// painted); then presses Escape and waits until the box is as before.
// Usage: menu_pixel X Y BOX_X BOX_Y BOX_W BOX_H
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void pause_us(long us) {
  struct timespec s = {us / 1000000, (us % 1000000) * 1000};
  nanosleep(&s, 0);
}

// The box's pixels as one block; NULL when the server refused.
static unsigned long* grab(Display* d, Window root, int x, int y, int w, int h) {
  XImage* im = XGetImage(d, root, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
  if (!im) return NULL;
  unsigned long* px = malloc(sizeof(unsigned long) * (size_t)(w * h));
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) px[j * w + i] = XGetPixel(im, i, j);
  XDestroyImage(im);
  return px;
}

// Pixels of a and b that differ.
static int differ(const unsigned long* a, const unsigned long* b, int n) {
  int k = 0;
  for (int i = 0; i < n; ++i) k += a[i] != b[i];
  return k;
}

int main(int argc, char** argv) {
  if (argc < 7) return 2;
  Display* d = XOpenDisplay(NULL);
  if (!d) return 2;
  const int x = atoi(argv[1]), y = atoi(argv[2]);
  const int bx = atoi(argv[3]), by = atoi(argv[4]), bw = atoi(argv[5]), bh = atoi(argv[6]);
  Window root = DefaultRootWindow(d);
  XTestFakeMotionEvent(d, -1, x, y, 0);
  XSync(d, False);
  pause_us(30000);
  unsigned long* before = grab(d, root, bx, by, bw, bh);
  if (!before) return 2;
  const int enough = bw * bh / 20; // a menu's frame and entries, not a stray pixel
  const double t0 = now();
  XTestFakeButtonEvent(d, 1, True, 0);
  XTestFakeButtonEvent(d, 1, False, 0);
  XFlush(d);
  double lat = -1;
  while (now() - t0 < 5000) {
    unsigned long* px = grab(d, root, bx, by, bw, bh);
    const int changed = px ? differ(before, px, bw * bh) : 0;
    free(px);
    if (changed >= enough) {
      lat = now() - t0;
      break;
    }
    pause_us(250);
  }
  printf("%.2f\n", lat);
  fflush(stdout);
  pause_us(100000);
  KeyCode esc = XKeysymToKeycode(d, XK_Escape);
  XTestFakeKeyEvent(d, esc, True, 0);
  XTestFakeKeyEvent(d, esc, False, 0);
  XSync(d, False);
  for (double t1 = now(); now() - t1 < 3000;) {
    unsigned long* px = grab(d, root, bx, by, bw, bh);
    const int changed = px ? differ(before, px, bw * bh) : bw * bh;
    free(px);
    if (changed < enough) break;
    pause_us(2000);
  }
  XTestFakeMotionEvent(d, -1, x + 300, y + 300, 0);
  XSync(d, False);
  free(before);
  XCloseDisplay(d);
  return lat < 0;
}
