// ifc_mpu401: any MPU-401 compatible interface, multi-port ones by their port mask.
#include "mpu_family.h"

namespace {
MPUDRIVER stDriver(false);
void PortInterrupt() { stDriver.PortInterrupt(); }
}  // namespace

LK_MPU_FAMILY_EXPORTS(stDriver, PortInterrupt)

LKEXPORT INT16 SETSYNC(INT16, INT16) { return 1; }
LKEXPORT INT16 ACTIVATESYNC(INT16) { return 0; }
