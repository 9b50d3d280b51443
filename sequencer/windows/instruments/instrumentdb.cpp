// The instrument database file: read record by record, each checked and put in name order, and
// written back whole.
#include "instruments.h"

#include <song.h>

#include <win16/kernel.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The highest port value a record may carry. It stays below 128, which marks a track without a
// port, so a record's port can be copied into a track without turning into "none".
constexpr WORD MAX_PORT = 127;     // a track's port byte; 128 is none
constexpr WORD MAX_BANK1 = 16384;  // bank + 1

std::string DatabasePath(const char* szName) { return std::string(szProgramDir) + szName; }

}  // namespace

// Both reading and writing ask this first, so a name with a backslash, slash or colon does not
// reach DatabasePath. The ending is compared without regard to case: "Instrmnt.db" (11 characters)
// and "A.DB" (4) pass.
bool IsDatabaseName(const char* szName) {
  const size_t nLength = std::strlen(szName);
  if (nLength < 4 || nLength > 12) return false;  // an 8.3 name
  if (std::strpbrk(szName, "\\/:")) return false;
  if (std::strcmp(szName, "..") == 0) return false;
  return lstrcmpi(szName + nLength - 3, ".db") == 0;
}

// The name's zero byte is looked for first because InsertRecord and the dialog treat szName as a C
// string. A program of 0 is refused since users of the record subtract 1 from it.
bool IsValidRecord(const IDBRECORD& r) {
  return std::memchr(r.szName, 0, sizeof r.szName) && r.wPort <= MAX_PORT && r.wChannel <= 16 && r.wProgram >= 1 &&
         r.wProgram <= 128 && r.wBank <= MAX_BANK1;
}

size_t InsertRecord(INSTRUMENTLIST& stList, const IDBRECORD& stRecord) {
  const auto it = std::upper_bound(stList.begin(), stList.end(), stRecord, [](const IDBRECORD& a, const IDBRECORD& b) {
    return lstrcmp(a.szName, b.szName) < 0;
  });
  // Taken before the insertion, which can reallocate the vector and invalidate the iterator. With
  // names A, B, B, C a new B gets index 3.
  const auto nAt = it - stList.begin();
  stList.insert(it, stRecord);
  return static_cast<size_t>(nAt);
}

DBREAD ReadInstrumentDB(const char* szName, INSTRUMENTLIST& stList) {
  stList.clear();
  if (!IsDatabaseName(szName)) return DBREAD::MISSING;
  const HFILE hFile = _lopen(DatabasePath(szName).c_str(), OF_READ);
  if (hFile == HFILE_ERROR) return DBREAD::MISSING;
  const LONG lLength = _llseek(hFile, 0, 2);
  _llseek(hFile, 0, 0);
  DBREAD eResult = lLength < 0 ? DBREAD::FAILED : DBREAD::READ;
  // The division drops an incomplete record at the end: a file of 150 bytes gives 2 records and
  // leaves 8 bytes unread. An empty file is READ with an empty list.
  for (LONG n = lLength / static_cast<LONG>(sizeof(IDBRECORD)); n > 0 && eResult == DBREAD::READ; --n) {
    IDBRECORD stRecord;
    if (_lread(hFile, &stRecord, sizeof stRecord) != sizeof stRecord || !IsValidRecord(stRecord)) {
      eResult = DBREAD::FAILED;
      break;
    }
    // Reserved bytes are zeroed on reading, so a later save writes zeros there whatever the file
    // held.
    std::memset(stRecord.cReserved33, 0, sizeof stRecord.cReserved33);
    stRecord.wReserved29 = 0;
    InsertRecord(stList, stRecord);
  }
  _lclose(hFile);
  return eResult;
}

BOOL WriteInstrumentDB(const char* szName, const INSTRUMENTLIST& stList) {
  if (!IsDatabaseName(szName)) return FALSE;
  const HFILE hFile = _lcreat(DatabasePath(szName).c_str(), 0);
  if (hFile == HFILE_ERROR) return FALSE;
  const UINT nBytes = static_cast<UINT>(stList.size() * sizeof(IDBRECORD));
  const bool bWritten = nBytes == 0 || _lwrite(hFile, stList.data(), nBytes) == nBytes;
  // The close is evaluated first, so the handle is released even after a short write, and a
  // failing close also counts as a failed write.
  return _lclose(hFile) != HFILE_ERROR && bWritten;
}
