/*
 * Builds grid settings bound to their chart, with the defaults declared inline.
 */
#include "chart/Grid.h"

TGrid::TGrid(TChart2D* AOwner) : FOwner(AOwner) {}
