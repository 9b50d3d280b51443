// Port names from multimedia device names: the device's own part and the port's number on it.
#pragma once

#include <portdrv.h>

constexpr int nMaxDeviceName = 32;

// The port's name from its device's name: at most nMax characters (and at most 31), then cut at
// the direction keyword; szOut holds nMax + 1 bytes.
void TruePortName(char* szOut, int nMax, const char* szDevice, bool bInput);

// Cuts the name where its direction keyword begins: for inputs "Input", else "Port-", else
// "In"; for outputs "Port-", else "Output", else "Out" (case-sensitive; no keyword: whole).
void CutAtKeyword(char* szName, bool bInput);

// The number after the first of "Output", "Out", "Input", "Port", "In" in the name, less one;
// 0 without a keyword or a digit after it.
INT16 PortNumberFromName(const char* szName);
