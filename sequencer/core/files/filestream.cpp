// Buffered file access for the sequencer's readers and writers.
#include "filestream.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

// Moves bytes between open file handles and fixed buffers. The reader counts what is left in two
// parts, dwFileLeft on disk and the unread span of cBuffer, and Read and Skip refuse a request
// larger than their sum before touching anything. The writer collects bytes until its buffer
// fills, latches the first failure in bOk and needs a final Flush. SaveFileSafely runs a callback
// over such a writer on a temporary file, then flushes, closes and renames, in that order.
FileReader::FileReader(HFILE hFile) : hFile(hFile) {
  LONG lHere = _llseek(hFile, 0, 1);
  LONG lEnd = _llseek(hFile, 0, 2);
  _llseek(hFile, lHere, 0);
  dwFileLeft = (lHere >= 0 && lEnd > lHere) ? static_cast<DWORD>(lEnd - lHere) : 0;
}

bool FileReader::Fill() {
  DWORD dwWant = std::min<DWORD>(sizeof cBuffer, dwFileLeft);
  LONG lGot = _hread(hFile, cBuffer, static_cast<LONG>(dwWant));
  if (lGot <= 0) {
    dwFileLeft = 0;
    return false;
  }
  dwBufferPos = 0;
  dwBufferEnd = static_cast<DWORD>(lGot);
  dwFileLeft -= std::min(dwFileLeft, dwBufferEnd);
  return true;
}

bool FileReader::Read(void* lpDest, DWORD dwBytes) {
  if (dwBytes > Remaining()) return false;
  auto* lpOut = static_cast<BYTE*>(lpDest);
  DWORD dwBuffered = std::min(dwBytes, dwBufferEnd - dwBufferPos);
  std::memcpy(lpOut, cBuffer + dwBufferPos, dwBuffered);
  dwBufferPos += dwBuffered;
  lpOut += dwBuffered;
  dwBytes -= dwBuffered;
  // With 100 bytes buffered, a read of 40000 copies those 100 and fetches 39900 directly, while a
  // read of 20000 gets its last 19900 through Fill.
  if (dwBytes >= sizeof cBuffer) {  // large pieces go straight to their place
    LONG lGot = _hread(hFile, lpOut, static_cast<LONG>(dwBytes));
    if (lGot != static_cast<LONG>(dwBytes)) {
      dwFileLeft = 0;
      return false;
    }
    dwFileLeft -= dwBytes;
    return true;
  }
  while (dwBytes > 0) {
    if (dwBufferPos == dwBufferEnd && !Fill()) return false;
    DWORD dwPiece = std::min(dwBytes, dwBufferEnd - dwBufferPos);
    std::memcpy(lpOut, cBuffer + dwBufferPos, dwPiece);
    dwBufferPos += dwPiece;
    lpOut += dwPiece;
    dwBytes -= dwPiece;
  }
  return true;
}

bool FileReader::Skip(DWORD dwBytes) {
  if (dwBytes > Remaining()) return false;
  DWORD dwBuffered = std::min(dwBytes, dwBufferEnd - dwBufferPos);
  dwBufferPos += dwBuffered;
  dwBytes -= dwBuffered;
  if (dwBytes == 0) return true;
  // The buffer is used up here, so the file position is that of the next unread byte and a
  // relative seek lands correctly.
  if (_llseek(hFile, static_cast<LONG>(dwBytes), 1) < 0) return false;
  dwFileLeft -= dwBytes;
  return true;
}

bool FileWriter::Write(const void* lpSource, DWORD dwBytes) {
  const auto* lpIn = static_cast<const BYTE*>(lpSource);
  while (dwBytes > 0 && bOk) {
    // A full buffer is written only when more bytes arrive, so the tail stays here until the
    // caller flushes.
    if (dwUsed == sizeof cBuffer && !Flush()) break;
    DWORD dwPiece = std::min<DWORD>(dwBytes, sizeof cBuffer - dwUsed);
    std::memcpy(cBuffer + dwUsed, lpIn, dwPiece);
    dwUsed += dwPiece;
    lpIn += dwPiece;
    dwBytes -= dwPiece;
  }
  return bOk;
}

bool FileWriter::Flush() {
  if (bOk && dwUsed > 0) bOk = _hwrite(hFile, cBuffer, static_cast<LONG>(dwUsed)) == static_cast<LONG>(dwUsed);
  dwUsed = 0;
  return bOk;
}

namespace {

bool HostPath(LPCSTR szPath, std::filesystem::path& stPath) {
  OFSTRUCT stInfo{};
  if (OpenFile(szPath, &stInfo, OF_PARSE) == HFILE_ERROR) return false;
  stPath = stInfo.szPathName;
  return true;
}

}  // namespace

BOOL SaveFileSafely(LPCSTR szPath, FILEWRITEPROC lpfnWrite, void* lpContext) {
  char szTemp[OFS_MAXPATHNAME];
  // The two extra characters are the "$" and the closing NUL.
  if (lstrlen(szPath) + 2 > OFS_MAXPATHNAME) return FALSE;
  wsprintf(szTemp, "%s$", szPath);
  std::filesystem::path stTemp, stTarget;
  if (!HostPath(szTemp, stTemp) || !HostPath(szPath, stTarget)) return FALSE;
  HFILE hFile = _lcreat(szTemp, 0);
  if (hFile == HFILE_ERROR) return FALSE;
  bool bWritten;
  {
    auto stWriter = std::make_unique<FileWriter>(hFile);
    bWritten = lpfnWrite(*stWriter, lpContext) && stWriter->Flush();
  }
  // The close comes first in the test so that the handle is released even after a failed write.
  bWritten = _lclose(hFile) != HFILE_ERROR && bWritten;
  std::error_code stError;
  if (bWritten) std::filesystem::rename(stTemp, stTarget, stError);
  if (!bWritten || stError) {
    std::filesystem::remove(stTemp, stError);
    return FALSE;
  }
  return TRUE;
}

void CopyTextField(char* lpDest, const char* lpSource, std::size_t nSize) {
  // Source and destination may be the same field, and nSize must be at least 1.
  std::memmove(lpDest, lpSource, nSize);
  lpDest[nSize - 1] = '\0';
}
