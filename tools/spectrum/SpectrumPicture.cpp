// Writes the colour-spectrum picture that the chart's spectral drawing modes read.
// Usage: spectrum_picture OUTPUT.bmp
#include "VisibleSpectrum.h"

#include "platform/Exceptions.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.bmp\n", argv[0]);
    return 2;
  }
  try {
    WriteSpectrumPicture(argv[1]);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
