/*
 * Builds the rules for their owning chart; every other field keeps its declared default.
 */
#include "chart/Rules.h"

TRules::TRules(TChart2D* AOwner) : FOwner(AOwner) {}
