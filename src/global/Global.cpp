/*
 * Defines the shared settings with their start values; ResetGlobals restores exactly these, so the
 * two lists must change together.
 */
#include "global/Global.h"

double TimeStep = 0.01;
double TotalTime = 10.0;
double RequestedTotalTime = 10.0;
bool bAcquiring = false;
std::int32_t SerialNumber = 0;
std::string AppPath;
std::vector<float> CalibTable;

void ResetGlobals() {
  TimeStep = 0.01;
  TotalTime = 10.0;
  RequestedTotalTime = 10.0;
  bAcquiring = false;
  SerialNumber = 0;
  AppPath.clear();
  CalibTable.clear();
}
