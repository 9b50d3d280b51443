// The ".SXD" text of a system-exclusive message: "F0", the bytes as pairs of hexadecimal digits
// separated by white space, and "F7" (or the end of the text). The first 12 characters are
// checked before anything is read; the reader and the check take the same white space.
#pragma once

#include <win16/types.h>

#include <string>
#include <vector>

constexpr int IDS_SXDNOTHING = 1103;  // "There's no Sysex data to Export."
constexpr int IDS_SXDWRITE = 1104;    // "Can't write to File.\nPossibly out of disk space..."
constexpr int IDS_SXDFORMAT = 1105;   // "System Exclusive File format is wrong.\n..."

// Every item within the first 12 characters is two hexadecimal digits and white space.
bool IsSxdHeader(const std::string& sText);

struct SXDREAD {
  std::vector<BYTE> abBytes;  // the bytes read before the end or the first bad pair
  bool bBad = false;          // a pair above 7F, or one that is no hexadecimal pair
};
// The bytes between "F0" and "F7"; the text's header is checked by IsSxdHeader first.
SXDREAD ReadSxdBytes(const std::string& sText);
// "F0", the bytes and "F7", sixteen pairs to a line, which ReadSxdBytes reads back.
std::string FormatSxd(const std::vector<BYTE>& abBytes);
