// Buffered reading and writing of the sequencer's files. The reader knows how many bytes the
// file still holds, so that every count taken from a file is checked before anything is
// allocated for it; the writer remembers its first error.
#pragma once

#include <win16/kernel.h>

#include <cstddef>

class FileReader {
 public:
  explicit FileReader(HFILE hFile);  // reads from the current position to the end
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  bool Read(void* lpDest, DWORD dwBytes);  // false, and nothing consumed, when fewer remain
  bool Skip(DWORD dwBytes);
  DWORD Remaining() const { return dwFileLeft + (dwBufferEnd - dwBufferPos); }
  // True when nCount records of nSize bytes each can still follow.
  bool Holds(LONG lCount, DWORD dwSize) const {
    return lCount >= 0 && static_cast<unsigned long long>(lCount) * dwSize <= Remaining();
  }
  HFILE File() const { return hFile; }

 private:
  bool Fill();

  HFILE hFile;
  DWORD dwFileLeft;
  DWORD dwBufferPos = 0;
  DWORD dwBufferEnd = 0;
  BYTE cBuffer[32768];
};

class FileWriter {
 public:
  explicit FileWriter(HFILE hFile) : hFile(hFile) {}
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  bool Write(const void* lpSource, DWORD dwBytes);
  template <class T>
  bool WriteValue(const T& value) {
    return Write(&value, sizeof value);
  }
  bool Flush();  // writes what is buffered; false once any write failed
  bool Ok() const { return bOk; }

 private:
  HFILE hFile;
  bool bOk = true;
  DWORD dwUsed = 0;
  BYTE cBuffer[65536];
};

// Writes a file through a temporary file in the same directory that replaces the old file only
// once it is complete, so that a failed save leaves the old file as it was.
using FILEWRITEPROC = bool (*)(FileWriter& stWriter, void* lpContext);
BOOL SaveFileSafely(LPCSTR szPath, FILEWRITEPROC lpfnWrite, void* lpContext);

// Copies a file's fixed-width text field, ending it with a NUL within the field.
void CopyTextField(char* lpDest, const char* lpSource, std::size_t nSize);
