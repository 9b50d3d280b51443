// The interface between the interface manager and its one loaded port driver.
#pragma once

#include <win16/types.h>

#include <cstddef>
#include <cstdint>

using INT16 = std::int16_t;

// The manager's input callback (STOREINBYTES): received byte, global input number.
extern "C" {
using INCALLBACKPROC = INT16 (*)(INT16 nByte, INT16 nInput);
}

// What the manager keeps per driver and the driver fills at installation. Byte-exact: the
// driver writes fields from nInPorts on through the address it is given. The entry points are
// host functions and so cannot live in a 16-bit record; they are kept beside it in
// DRIVERENTRIES.
#pragma pack(push, 1)
struct DRIVERRECORD {
  INT16 bInstalled;     // result of InstallMIDIPort; nonzero: remove at shut-down
  HINSTANCE hDriver;    // the loaded library
  INT16 nInPorts;
  INT16 nOutPorts;
  INT16 bCap1;          // read by nothing
  INT16 bCap2;          // read by nothing
  INT16 bNoThru;        // nonzero: outputs refused as thru targets
  char szPortName[16];  // up to 15 characters and their zero; empty: names come from GetTruePortName
};
#pragma pack(pop)
static_assert(sizeof(DRIVERRECORD) == 30);
static_assert(offsetof(DRIVERRECORD, szPortName) == 14);

// The characters a port name keeps; every buffer that holds one has room for its zero too.
constexpr int PORTNAME_LEN = 15;
static_assert(sizeof(DRIVERRECORD::szPortName) == PORTNAME_LEN + 1);

// The entry points, exported by the driver in capitals and looked up by these names
// (GetProcAddress ignores case).
extern "C" {
using INSTALLMIDIPORTPROC = INT16 (*)(INT16 nIrq, WORD wPort, INT16 nExtra, DRIVERRECORD* lpRecord);
using REMOVEMIDIPORTPROC = void (*)();
using SENDPORTBYTEPROC = INT16 (*)(INT16 nByte, INT16 nDriverPort);
using SETSYNCPROC = INT16 (*)(INT16 nMode, INT16 nDriverInput);
using STRIPETAPEPROC = INT16 (*)();
using SETINCALLBACKPROC = INT16 (*)(INCALLBACKPROC lpfnCallback, INT16 nGlobalInput, INT16 nDriverInput);
using ACTIVATEINPROC = INT16 (*)(INT16 nGlobalInput, INT16 bOn);
// lpName holds nMaxLen characters and a zero.
using GETTRUEPORTNAMEPROC = INT16 (*)(char* lpName, INT16 nMaxLen, INT16 nDriverPort, INT16 bIsInput);
}

// Null for an entry point the driver does not export; the manager never calls a null entry.
struct DRIVERENTRIES {
  INSTALLMIDIPORTPROC lpfnInstallMIDIPort;
  REMOVEMIDIPORTPROC lpfnRemoveMIDIPort;
  SENDPORTBYTEPROC lpfnSendPortByte;
  SETSYNCPROC lpfnSetSync;
  STRIPETAPEPROC lpfnStripeTape;
  SETINCALLBACKPROC lpfnSetInCallBack;
  ACTIVATEINPROC lpfnActivateIn;
  GETTRUEPORTNAMEPROC lpfnGetTruePortName;
};

// The manager installs the driver named by the first key of section "Linkora.Ports" with the
// three numbers of its value, written by the port-driver installer as "%d, %X, %d": the
// interrupt in decimal, the port address in hexadecimal, the extra parameter in decimal.

// The names the manager looks the entry points up by.
inline constexpr const char* szInstallMIDIPort = "InstallMIDIPort";
inline constexpr const char* szRemoveMIDIPort = "RemoveMIDIPort";
inline constexpr const char* szSendPortByte = "SendPortByte";
inline constexpr const char* szStripeTape = "StripeTape";
inline constexpr const char* szSetSync = "SetSync";
inline constexpr const char* szSetInCallBack = "SetInCallBack";
inline constexpr const char* szActivateIn = "ActivateIn";
inline constexpr const char* szGetTruePortName = "GetTruePortName";
