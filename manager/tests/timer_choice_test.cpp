// The settings choose the multimedia timer before the library starts.
#include <linkora.h>

#include <win16/hardware.h>
#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ManagerTimerChoice, MultimediaInTheTimerSectionLeavesIrqZeroAlone) {
  WritePrivateProfileString("Linkora.Timer", "Multimedia", "1", "LINKORA.INI");
  WritePrivateProfileString("Linkora.Ports", "ifc_testport.dll", "9, 330, 1", "LINKORA.INI");
  const HINSTANCE hManager = LoadLibrary("LINKORA.dll");
  ASSERT_GE(hManager, 32);
  // Casting to decltype of the declared function ties each pointer to the signature in the header,
  // so a changed declaration changes the call with it.
  auto lpfnOpen = reinterpret_cast<decltype(&OPENMIDI)>(GetProcAddress(hManager, "OPENMIDI"));
  auto lpfnClose = reinterpret_cast<decltype(&CLOSEMIDI)>(GetProcAddress(hManager, "CLOSEMIDI"));
  auto lpfnInfo = reinterpret_cast<decltype(&INFOMIDI)>(GetProcAddress(hManager, "INFOMIDI"));
  ASSERT_TRUE(lpfnOpen && lpfnClose && lpfnInfo);
  std::vector<WORD> abRing(256 + RING_SLACK);
  reinterpret_cast<MIDIRING*>(abRing.data())->wSize = 256;
  // Vector 8 belongs to IRQ0. The manager's own timer would replace it, so it is read before the
  // open and compared while the connection is still open.
  const INTERRUPTPROC lpfnBefore = _dos_getvect(8);
  const INT16 nId = lpfnOpen(1, 0, OM_IMMEDIATE, nullptr, reinterpret_cast<MIDIRING*>(abRing.data()));
  ASSERT_EQ(nId, 32);
  EXPECT_EQ(_dos_getvect(8), lpfnBefore);
  EXPECT_EQ(lpfnInfo(II_OUTPUTS), 1);
  // The close has to precede FreeLibrary, since lpfnClose points into the library.
  lpfnClose(nId);
  FreeLibrary(hManager);
}

}  // namespace
