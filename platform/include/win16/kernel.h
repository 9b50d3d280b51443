// The kernel services: global memory, settings files, files, modules, strings and time.
#pragma once

#include <win16/types.h>

#include <cstdarg>
#include <optional>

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

// Blocks up to 16 MB less 64 KB, as in 386 enhanced mode; safe from any thread.
// A locked block never moves: its address stays valid until the last GlobalUnlock.
// GlobalReAlloc keeps the handle. An unlocked moveable block (or a fixed one when the call
// passes GMEM_MOVEABLE) gets new storage whenever its size changes, so a pointer kept from
// before is stale; any other block only shrinks in place, and a grow fails (0) leaving it as
// it was. GMEM_ZEROINIT zeroes the bytes a grow adds; GMEM_MODIFY changes only the flags.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
void* GlobalLock(HGLOBAL mem);        // counts a lock; null for a handle that names no block
BOOL GlobalUnlock(HGLOBAL mem);       // TRUE while the block stays locked
DWORD GlobalSize(HGLOBAL mem);        // the size asked for; 0 for a handle that names no block
HGLOBAL GlobalFree(HGLOBAL mem);      // 0 on success, the handle on failure (a locked block)
UINT GlobalFlags(HGLOBAL mem);        // lock count in the low byte, GMEM_SHARE, GMEM_DISCARDABLE
UINT GlobalPageLock(HGLOBAL mem);     // the page-lock count; locking changes nothing here
UINT GlobalPageUnlock(HGLOBAL mem);

namespace platform {
// The bytes from an address to the end of the global or local block that holds it, as a far
// pointer's segment limit bounded a read through it; none for memory outside every block.
std::optional<DWORD> BlockBytesFrom(const void* address);
}  // namespace platform

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_MOVEABLE = 0x0002;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
// Local blocks follow the rules of global ones, under handles of their own.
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
// config directory; others are host paths. Section and key names compare without case.
// A null key lists the section's keys, NUL-separated, ending in two NULs. A missing key (or
// section) copies the default, less its trailing blanks. A value in matching quotes is read
// without them. What does not fit is cut to size - 1 characters (a list to size - 2, still
// ending in two NULs); the result is the count copied, the final NUL not counted.
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                            int size, LPCSTR file);
// The leading digits of the value; 0 for a value that starts otherwise (a minus sign too);
// the default for a missing or empty value.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);
// A null value deletes the key; a null key deletes the section. Comments, order and line ends
// of the rest of the file stay. The new file replaces the old one by a rename, so a crash
// leaves one or the other whole (and the next write removes what the crash left over); the
// read-modify-write holds a lock on the file, so writers in other processes lose nothing. Names or values with line breaks, a key with '=' and a
// section with ']' are refused (FALSE), as they would read back as something else.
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

// File names are host paths, a backslash separating directories as a slash does; a name whose
// case differs from the file on disk still opens it (and creating it writes that file).
// OpenFile fills szPathName with the full path (failing with nErrCode 3 when it does not fit);
// OF_PARSE does only that and answers 0, OF_EXIST opens and closes, OF_DELETE answers 1, and
// OF_CREATE creates or empties the file, opened for writing and reading unless OF_WRITE.
HFILE OpenFile(LPCSTR name, OFSTRUCT* info, UINT mode);
HFILE _lopen(LPCSTR path, int mode);
HFILE _lcreat(LPCSTR path, int attribute);  // the attribute is not kept: a normal file
UINT _lread(HFILE file, void* buffer, UINT bytes);
UINT _lwrite(HFILE file, const void* buffer, UINT bytes);
LONG _hread(HFILE file, void* buffer, LONG bytes);
LONG _hwrite(HFILE file, const void* buffer, LONG bytes);
LONG _llseek(HFILE file, LONG offset, int origin);  // origin 0 start, 1 current, 2 end
HFILE _lclose(HFILE file);
constexpr UINT TF_FORCEDRIVE = 0x80;
// With unique 0: creates "<first three characters of prefix><4 hex digits>.TMP" in $TMPDIR
// (else the settings directory) exclusively, mode 0600, and returns its number; a nonzero
// unique only forms that name. The drive is ignored; tempFileName holds OFS_MAXPATHNAME
// characters. 0 when no name could be had.
UINT GetTempFileName(BYTE drive, LPCSTR prefix, UINT unique, LPSTR tempFileName);

// ---- Modules --------------------------------------------------------------------------------
// "NAME.dll" or "NAME.EXE" loads the file of that name in the settings directory when one was
// installed there, else NAME.so from the session's library directory, whatever the case; a
// name with a directory loads that file. A result below 32 is an error code: 2 no
// such file, 11 not a module, 20 its LibMain answered 0. Loading a loaded module counts it
// and answers the same handle; its exported LibMain runs on the first load only.
HINSTANCE LoadLibrary(LPCSTR name);
void FreeLibrary(HINSTANCE module);  // the last one calls the module's WEP and unloads it
// By name, an exact match first, else one that differs in case; only the module's own exports.
FARPROC GetProcAddress(HINSTANCE module, LPCSTR name);
HMODULE GetModuleHandle(LPCSTR name);  // a loaded module by its name, extension and case aside
int GetModuleFileName(HINSTANCE module, LPSTR buffer, int size);  // the host path of its .so
// The system directory, where installed libraries go and LoadLibrary looks first: the settings
// directory (created when missing). The length copied; 0 when the path does not fit.
UINT GetSystemDirectory(LPSTR buffer, UINT size);

// ---- Strings ----------------------------------------------------------------------------------
// The formats of the 16-bit wsprintf: %d %i %u %x %X %s %c %ld %li %lu %lx %lX with the flags
// '-' and '0', width and precision; %d and its kin read an int, the l prefix a 32-bit LONG or
// DWORD. At most 1023 characters and a NUL are stored, as the original; the count is returned.
int wsprintf(LPSTR buffer, LPCSTR format, ...);
int wvsprintf(LPSTR buffer, LPCSTR format, std::va_list args);
int lstrlen(LPCSTR text);
LPSTR lstrcpy(LPSTR dest, LPCSTR src);
LPSTR lstrcat(LPSTR dest, LPCSTR src);
// The system order: without regard to case first, then lower case before upper case.
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);

// ---- Time -----------------------------------------------------------------------------------
DWORD GetTickCount();  // milliseconds on the monotonic clock, wrapping at 32 bits
