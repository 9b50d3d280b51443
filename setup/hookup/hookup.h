// HOOKUP, the port-driver installer: its driver table, the list file "HOOKUP.INF" read into it,
// and the copy of a driver with its key in the settings file.
#pragma once

#include <win16/types.h>

#include <cstdint>
#include <string>

using INT16 = std::int16_t;

constexpr int MAX_DRIVERS = 30;
constexpr INT16 NO_SETUP_IRQ = 999;  // a driver that needs no interrupt, port or extra value
// The suite's own driver names are longer than the 14 characters of old; a file name here
// holds up to 19.
constexpr int DRIVER_NAME_LEN = 20;

struct DriverEntry {
  char szFile[DRIVER_NAME_LEN];
  char szTitle[40];
  char szDescription[128];
  char szExtraTitle[22];
  INT16 nIrq;
  WORD nPort;
  INT16 nExtra;
  INT16 bInstalled;
};

extern DriverEntry stDrivers[MAX_DRIVERS];
extern char szDriverDir[260];
extern char szWantedFile[DRIVER_NAME_LEN];
extern char szSourcePath[300];

inline constexpr const char* szIniFile = "LINKORA.INI";
inline constexpr const char* szPortsSection = "Linkora.Ports";
inline constexpr const char* szListFile = "HOOKUP.INF";
inline constexpr const char* szMMDriver = "ifc_mmsystem.DLL";
inline constexpr const char* szMMValue = "999, 0, 0";

// ---- The list file and the settings (plain code) ---------------------------------------------
// Hexadecimal digits of either case after whatever precedes the first one; wraps at 16 bits.
WORD ParseHexValue(const char* lpText);
// Fills the entry's numbers and display name from a [Ports] value ("2, 330, 0,MPU-401");
// false when the value is "NONE".
bool ParsePortsValue(const char* lpValue, DriverEntry& stEntry);
// A name that stays in its directory: no path separator, drive or "..".
bool IsPlainFileName(const char* lpName);
// The name under which a driver is stored compressed on the disk.
std::string CompressedDriverName(const char* lpFile);
// Reads the table from the list file at the path; false when it has no [Ports] section. Keys
// that are no plain file names are left out.
bool ReadDriverTable(const char* lpListPath);
// Marks the entries that have a key in the settings and takes their numbers from it.
void MarkInstalledDrivers();
// True when the settings name a port driver.
bool PortsInstalled();
// The value the manager reads: "%d, %X, %d".
std::string PortsValue(int nIrq, WORD wPort, int nExtra);
// Replaces the ports section with the one key; false when the settings file cannot be written.
bool WriteDriverKey(const char* lpFile, const std::string& sValue);
// Expands or copies the driver from the source path into the system directory; false when any
// step fails.
bool CopyDriver(const char* lpSource, const char* lpFile);
// The path of the driver's installed copy.
std::string InstalledDriverPath(const char* lpFile);
// The path of a file in the driver directory.
std::string DriverDirPath(const char* lpFile);

// The typed set-up values, checked: an interrupt 0-15, a hexadecimal port, an extra value
// 0-32767. The message of the first bad field, or "" when all read.
std::string CheckSetupFields(const char* lpIrq, const char* lpPort, const char* lpExtra, int& nIrq, WORD& wPort,
                             int& nExtra);
