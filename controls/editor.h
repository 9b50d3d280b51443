// The dialog-editor interface: the class list, the class information records and the style
// texts written into resource scripts.
#pragma once

#include <win16/types.h>

#include <cstdint>

namespace ovctrl {

#pragma pack(push, 1)
struct CLASSENTRY {
  DWORD lpfnInfo;   // library instance in the high word, export ordinal in the low word
  DWORD lpfnStyle;
  DWORD lpfnFlags;
  char szClass[20];
};
static_assert(sizeof(CLASSENTRY) == 32);

struct CLASSLIST {
  WORD wCount;
  CLASSENTRY stClass[11];
};
static_assert(sizeof(CLASSLIST) == 354);

struct CTLTYPE {
  WORD wType;
  WORD wWidth;
  WORD wHeight;
  DWORD dwStyle;
  char szDescr[22];
  WORD hToolBit;
  WORD hDropCurs;
};
static_assert(sizeof(CTLTYPE) == 36);

struct CTLINFO {
  WORD wVersion;
  WORD wCtlTypes;
  char szClass[20];
  char szTitle[94];
  BYTE bReserved[10];
  CTLTYPE stType[12];
};
static_assert(sizeof(CTLINFO) == 560);
#pragma pack(pop)

}  // namespace ovctrl

// The editor's resource-load callback, kept for the bitmap buttons that live inside it.
using RESOURCELOADPROC = HGLOBAL (*)(LPCSTR type, LPCSTR name);

extern "C" {
HGLOBAL LISTCLASSES(LPCSTR appClass, WORD version, RESOURCELOADPROC loadResource, FARPROC edit);
HGLOBAL INCBUTTONINFO();
HGLOBAL OVFADERINFO();
HGLOBAL OVPOTINFO();
HGLOBAL OVSWITCHINFO();
HGLOBAL OVLEDINFO();
HGLOBAL OVMETERINFO();
HGLOBAL OVMOUSETXTINFO();
HGLOBAL OVSMOUSETXTINFO();
HGLOBAL OVBITRCBTNINFO();
HGLOBAL OVGROUPINFO();
HGLOBAL OVCHKRCBTNINFO();

HINSTANCE INCBUTTONFLAGS(DWORD style, LPSTR buffer, WORD size);
HINSTANCE OVFADERFLAGS(DWORD style, LPSTR buffer, WORD size);
HINSTANCE OVPOTFLAGS(DWORD style, LPSTR buffer, WORD size);
HINSTANCE OVSWITCHFLAGS(DWORD style, LPSTR buffer, WORD size);
HINSTANCE OVLEDFLAGS(DWORD style, LPSTR buffer, WORD size);
HINSTANCE OVMETERFLAGS(DWORD style, LPSTR buffer, WORD size);
HINSTANCE OVMOUSETXTFLAGS(DWORD style, LPSTR buffer, WORD size);
HINSTANCE OVBITRCBTNFLAG(DWORD style, LPSTR buffer, WORD size);
HINSTANCE OVGROUPFLAGS(DWORD style, LPSTR buffer, WORD size);
HINSTANCE OVCHKRCBTNFLAG(DWORD style, LPSTR buffer, WORD size);
}

namespace ovctrl {
// The editor's resource-load function as LISTCLASSES kept it (null before).
RESOURCELOADPROC EditorResourceLoader();
}
