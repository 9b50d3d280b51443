// The recent-file list of the File menu, kept in the program's section of the settings file.
#include "filelist.h"

#include "program.h"

#include <win16/kernel.h>
#include <win16/menu.h>

namespace {

constexpr LPCSTR szIniFile = "LINKORA.INI";
constexpr int MENUTEXT_SIZE = FILELIST_PATH_SIZE + 8;

void KeyName(LPSTR szKey, int n) { wsprintf(szKey, "File%d", n); }

// The entry's length, 0 when it is missing or too long to hold: read cut, it would name another
// file.
int ReadEntry(int n, LPSTR szPath) {
  char szKey[16];
  KeyName(szKey, n);
  char szWhole[FILELIST_PATH_SIZE + 1];
  const int nLength =
      GetPrivateProfileString(stProgramInfo.szFileListSection, szKey, "", szWhole, sizeof szWhole, szIniFile);
  if (nLength >= FILELIST_PATH_SIZE) return 0;
  lstrcpy(szPath, szWhole);
  return nLength;
}

void WriteEntry(int n, LPCSTR szPath) {
  char szKey[16];
  KeyName(szKey, n);
  WritePrivateProfileString(stProgramInfo.szFileListSection, szKey, szPath, szIniFile);
}

void AppendEntries(HMENU hFileMenu) {
  char szPath[FILELIST_PATH_SIZE];
  for (int n = 1; n <= FILELIST_COUNT && GetFileListEntry(n, szPath); ++n) {
    char szText[MENUTEXT_SIZE];
    wsprintf(szText, "&%d %s", n, szPath);
    AppendMenu(hFileMenu, MF_STRING, FILELIST_FIRST_ID - 1 + n, szText);
  }
}

// "dir\name"; FALSE when the whole path would not fit an entry (a cut one names another file).
BOOL JoinPath(LPSTR szPath, LPCSTR szDir, LPCSTR szName) {
  const int nDir = lstrlen(szDir);
  const BOOL bSeparated = nDir == 0 || szDir[nDir - 1] == '\\' || szDir[nDir - 1] == '/';
  if (nDir + (bSeparated ? 0 : 1) + lstrlen(szName) >= FILELIST_PATH_SIZE) return FALSE;
  wsprintf(szPath, bSeparated ? "%s%s" : "%s\\%s", szDir, szName);
  return TRUE;
}

BOOL IsListed(LPCSTR szPath) {
  char szEntry[FILELIST_PATH_SIZE];
  for (int n = 1; n <= FILELIST_COUNT; ++n)
    if (GetFileListEntry(n, szEntry) && lstrcmpi(szEntry, szPath) == 0) return TRUE;
  return FALSE;
}

// Every entry moves down one place, the last falls off; a missing entry moves down as a
// missing one, so that no entry is left behind twice.
void PushEntry(LPCSTR szPath) {
  char aszEntries[FILELIST_COUNT][FILELIST_PATH_SIZE];
  BOOL abPresent[FILELIST_COUNT];
  for (int n = 1; n < FILELIST_COUNT; ++n) abPresent[n - 1] = ReadEntry(n, aszEntries[n - 1]) > 0;
  for (int n = FILELIST_COUNT - 1; n >= 1; --n) WriteEntry(n + 1, abPresent[n - 1] ? aszEntries[n - 1] : nullptr);
  WriteEntry(1, szPath);
}

}  // namespace

BOOL GetFileListEntry(int n, LPSTR szPath) {
  szPath[0] = '\0';
  if (n < 1 || n > FILELIST_COUNT) return FALSE;
  return ReadEntry(n, szPath) > 0;
}

void UpdateFileList(HMENU hFileMenu, BOOL bAdd, LPCSTR szDir, LPCSTR szName) {
  if (!bAdd) {
    AppendMenu(hFileMenu, MF_SEPARATOR, 0, nullptr);
    AppendEntries(hFileMenu);
    return;
  }
  char szPath[FILELIST_PATH_SIZE];
  if (!JoinPath(szPath, szDir, szName) || IsListed(szPath)) return;
  PushEntry(szPath);
  for (int nId = FILELIST_FIRST_ID; nId < FILELIST_FIRST_ID + FILELIST_COUNT; ++nId)
    DeleteMenu(hFileMenu, nId, MF_BYCOMMAND);
  AppendEntries(hFileMenu);
}
