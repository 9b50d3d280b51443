// The recent-file list of the File menu: keys File1..File5 of the program's section in
// LINKORA.INI, File1 the newest, shown after a separator as items 700..704 "&%d %s". Entries are
// host paths kept whole, up to the length of every other path the programs hold.
#pragma once

#include <win16/kernel.h>
#include <win16/types.h>

constexpr int FILELIST_FIRST_ID = 700;
constexpr int FILELIST_COUNT = 5;
constexpr int FILELIST_PATH_SIZE = OFS_MAXPATHNAME;

// bAdd 0 (at start): appends the separator and the items. Otherwise the entry "dir\name" joins
// the list unless an entry already matches it (case-insensitive, whole names); a path longer
// than an entry holds is not listed.
void UpdateFileList(HMENU hFileMenu, BOOL bAdd, LPCSTR szDir, LPCSTR szName);
// Entry n (1..5) into szPath; FALSE when it is missing, empty, or longer than an entry holds (it
// is then no file the program can name).
BOOL GetFileListEntry(int n, LPSTR szPath);
