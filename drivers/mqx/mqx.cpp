// ifc_mqx: the Music Quest MQX-32M, with its clock and time-code modes set through SetSync.
#include "mpu_family.h"

namespace {
MPUDRIVER stDriver(true);
void PortInterrupt() { stDriver.PortInterrupt(); }
}  // namespace

LK_MPU_FAMILY_EXPORTS(stDriver, PortInterrupt)

LKEXPORT INT16 SETSYNC(INT16 nMode, INT16) { return stDriver.SetSync(nMode); }
LKEXPORT INT16 ACTIVATESYNC(INT16) { return 1; }
