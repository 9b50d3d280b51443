// Reading and writing the ".SXD" text.
#include "sxdfile.h"

#include <cstdio>

namespace {

// Turns the hexadecimal text of a system-exclusive message into bytes and back. IsSxdHeader judges
// only the opening characters; ReadSxdBytes then walks the whole text item by item until F7, the
// end or the first bad item. The reader steps over the first two characters without looking at
// them, so the header check has to come first.
constexpr std::size_t HEADER_CHARS = 12;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool IsSxdHeader(const std::string& sText) {
  const std::size_t nEnd = sText.size() < HEADER_CHARS ? sText.size() : HEADER_CHARS;
  if (nEnd < 2) return false;
  std::size_t i = 0;
  while (i < nEnd) {
    // A pair: two digits, or a digit and a line end before the second.
    if (HexDigit(sText[i]) < 0) return false;
    ++i;
    while (i < nEnd && (sText[i] == '\n' || sText[i] == '\r')) ++i;
    // The 12 character limit may cut a pair in half, and a half pair still passes.
    if (i == nEnd) return true;
    if (HexDigit(sText[i]) < 0) return false;
    ++i;
    if (i == nEnd) return true;
    if (!IsSpace(sText[i])) return false;
    while (i < nEnd && IsSpace(sText[i])) ++i;
  }
  return true;
}

SXDREAD ReadSxdBytes(const std::string& sText) {
  SXDREAD stRead;
  std::size_t i = 2;  // past "F0"
  for (;;) {
    while (i < sText.size() && IsSpace(sText[i])) ++i;
    if (i >= sText.size()) break;
    const int nHigh = HexDigit(sText[i++]);
    int nValue = nHigh;
    if (i < sText.size() && !IsSpace(sText[i])) {
      const int nLow = HexDigit(sText[i++]);
      nValue = nLow < 0 || nHigh < 0 ? -1 : nHigh * 16 + nLow;
      if (i < sText.size() && !IsSpace(sText[i])) nValue = -1;  // three characters are no pair
    }
    // F7 is tested before the range, as it would otherwise count as a bad value above 7F.
    if (nValue == 0xF7) break;
    if (nValue < 0 || nValue > 0x7F) {
      stRead.bBad = true;
      break;
    }
    stRead.abBytes.push_back(static_cast<BYTE>(nValue));
  }
  return stRead;
}

std::string FormatSxd(const std::vector<BYTE>& abBytes) {
  std::string sText = "F0";
  for (std::size_t i = 0; i < abBytes.size(); ++i) {
    char szPair[4];
    std::snprintf(szPair, sizeof szPair, "%02X", abBytes[i]);
    // F0 takes the first place of line one, so the break comes before bytes 15, 31 and so on.
    sText += (i % 16 == 15) ? '\n' : ' ';
    sText += szPair;
  }
  sText += " F7\n";
  return sText;
}
