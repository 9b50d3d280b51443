// A module for the loader's tests: its start-up and exit count themselves in a settings file.
#include <win16.h>

#include <cstdlib>

namespace {

void Count(LPCSTR key) {
  UINT count = GetPrivateProfileInt("KTestMod", key, 0, "KTESTMOD.INI");
  char text[16];
  wsprintf(text, "%u", count + 1);
  WritePrivateProfileString("KTestMod", key, text, "KTESTMOD.INI");
}

}  // namespace

extern "C" {

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  Count("Starts");
  return std::getenv("KTESTMOD_REFUSE") ? 0 : 1;
}

int WEP(int) {
  Count("Ends");
  return 1;
}

int KTestSum(int a, int b) { return a + b; }

}
