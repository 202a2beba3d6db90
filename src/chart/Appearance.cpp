/*
 * Keeps the owner pointer; the other members start from their defaults.
 */
#include "chart/Appearance.h"

TAppearance::TAppearance(TChart2D* AOwner) : FOwner(AOwner) {}
