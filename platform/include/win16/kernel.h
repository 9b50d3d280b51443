// The kernel services: global memory, settings files, files, modules, strings and time.
#pragma once

#include <win16/types.h>

#include <cstdarg>

// ---- Global memory --------------------------------------------------------------------------
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
void* GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);       // TRUE while the block stays locked
DWORD GlobalSize(HGLOBAL mem);        // 0 for a handle that names no block
HGLOBAL GlobalFree(HGLOBAL mem);      // 0 on success, the handle on failure
UINT GlobalFlags(HGLOBAL mem);        // lock count in the low byte
UINT GlobalPageLock(HGLOBAL mem);     // the page-lock count; locking changes nothing here
UINT GlobalPageUnlock(HGLOBAL mem);

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_MOVEABLE = 0x0002;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
HLOCAL LocalAlloc(UINT flags, UINT bytes);
void* LocalLock(HLOCAL mem);
BOOL LocalUnlock(HLOCAL mem);
HLOCAL LocalFree(HLOCAL mem);

constexpr DWORD WF_PMODE = 0x0001;
constexpr DWORD WF_CPU386 = 0x0004;
constexpr DWORD WF_STANDARD = 0x0010;
constexpr DWORD WF_ENHANCED = 0x0020;
DWORD GetWinFlags();  // reports 386 enhanced mode

// ---- Settings files -------------------------------------------------------------------------
// A bare file name resolves in the settings directory: $LINKORA_HOME, else the suite's XDG
// config directory. A null key lists the section's keys, NUL-separated, ending in two NULs.
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                            int size, LPCSTR file);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);
// A null value deletes the key; a null key deletes the section.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
// The same on the desktop's own settings file, "WIN.INI" in the settings directory.
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size);
UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

// ---- Files ----------------------------------------------------------------------------------
constexpr int OF_READ = 0x0000;
constexpr int OF_WRITE = 0x0001;
constexpr int OF_READWRITE = 0x0002;
constexpr int OF_SHARE_DENY_NONE = 0x0040;
constexpr int OF_PARSE = 0x0100;
constexpr int OF_DELETE = 0x0200;
constexpr int OF_CREATE = 0x1000;
constexpr int OF_EXIST = 0x4000;
constexpr int OFS_MAXPATHNAME = 256;  // host paths are longer than the original's 128

struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  WORD nErrCode;
  BYTE reserved[4];
  char szPathName[OFS_MAXPATHNAME];
};

constexpr int READ = 0;
constexpr int WRITE = 1;
constexpr int READ_WRITE = 2;

// File names are host paths; a name whose case differs from the file on disk still opens it.
HFILE OpenFile(LPCSTR name, OFSTRUCT* info, UINT mode);
HFILE _lopen(LPCSTR path, int mode);
HFILE _lcreat(LPCSTR path, int attribute);
UINT _lread(HFILE file, void* buffer, UINT bytes);
UINT _lwrite(HFILE file, const void* buffer, UINT bytes);
LONG _hread(HFILE file, void* buffer, LONG bytes);
LONG _hwrite(HFILE file, const void* buffer, LONG bytes);
LONG _llseek(HFILE file, LONG offset, int origin);  // origin 0 start, 1 current, 2 end
HFILE _lclose(HFILE file);
constexpr UINT TF_FORCEDRIVE = 0x80;
// Creates the file exclusively, private to the user, and returns its unique number.
UINT GetTempFileName(BYTE drive, LPCSTR prefix, UINT unique, LPSTR tempFileName);

// ---- Modules --------------------------------------------------------------------------------
// "NAME.dll" or "NAME.EXE" loads NAME.so from the session's library directory, whatever the
// case; a result below 32 is an error code.
HINSTANCE LoadLibrary(LPCSTR name);
void FreeLibrary(HINSTANCE module);
FARPROC GetProcAddress(HINSTANCE module, LPCSTR name);  // by name, whatever the case
HMODULE GetModuleHandle(LPCSTR name);
int GetModuleFileName(HINSTANCE module, LPSTR buffer, int size);

// ---- Strings ----------------------------------------------------------------------------------
// The formats of the 16-bit wsprintf: %d %u %x %X %s %c %ld %lu %lx %lX with flags, width and
// precision; %d and its kin read an int, the l prefix a 32-bit LONG or DWORD.
int wsprintf(LPSTR buffer, LPCSTR format, ...);
int wvsprintf(LPSTR buffer, LPCSTR format, std::va_list args);
int lstrlen(LPCSTR text);
LPSTR lstrcpy(LPSTR dest, LPCSTR src);
LPSTR lstrcat(LPSTR dest, LPCSTR src);
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);

// ---- Time -----------------------------------------------------------------------------------
DWORD GetTickCount();  // milliseconds on the monotonic clock, wrapping at 32 bits
