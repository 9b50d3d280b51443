// Reading and writing the pattern file.
#include "patternfile.h"

#include "services.h"
#include "songfile.h"

#include <cstring>
#include <memory>

namespace {

constexpr char szPatternMagic[] = "TivrelPattern";
// The terminating NUL is left out, so 13 bytes are stored and compared.
constexpr DWORD PATTERN_MAGIC_SIZE = sizeof szPatternMagic - 1;

BOOL ReadPattern(FileReader& stReader, PATTERN& stPattern) {
  char cMagic[PATTERN_MAGIC_SIZE];
  BYTE cVersion;
  if (!stReader.Read(cMagic, PATTERN_MAGIC_SIZE)) return Fail(IDS_READERROR);
  if (std::memcmp(cMagic, szPatternMagic, PATTERN_MAGIC_SIZE) != 0) return Fail(IDS_HEADERCORRUPT);
  if (!stReader.Read(&cVersion, 1)) return Fail(IDS_READERROR);
  if (cVersion > PATTERNFILE_VERSION) return Fail(IDS_VERSIONNEWER);
  if (!stReader.Read(&stPattern, sizeof stPattern)) return Fail(IDS_READERROR);
  // Handles and pointers stored in a file mean nothing in this process, so they are cleared before
  // ReadPatternEvents works on the record.
  stPattern.hEvents = 0;
  stPattern.lpEvents = 0;
  stPattern.lPassOffset = 0;
  if (PumpMessages()) return FALSE;
  if (CheckPattern(stPattern) && ReadPatternEvents(stReader, stPattern)) return TRUE;
  ErrorBox(0);
  return FALSE;
}

bool WritePattern(FileWriter& stWriter, void* lpContext) {
  // The context points to the slot number, which SavePatternFile keeps alive on its stack because
  // SaveFileSafely makes the callback before it returns.
  const PATTERN& stPattern = stPatterns[*static_cast<std::int16_t*>(lpContext)];
  // The record written is the copy from PatternForFile, while the events come from the pattern in
  // memory.
  PATTERN stStored = PatternForFile(stPattern);
  return stWriter.Write(szPatternMagic, PATTERN_MAGIC_SIZE) && stWriter.WriteValue(PATTERNFILE_VERSION) &&
         stWriter.WriteValue(stStored) && WritePatternEvents(stWriter, stPattern);
}

}  // namespace

BOOL ReadPatternFile(HFILE hFile, std::int16_t nPattern) {
  BeginLoadProgress(LOADKIND::PATTERN, FALSE, 1);
  // Reading works on a local copy, and the slot is replaced only when record and events have both
  // been read, so a bad file can't leave it half filled.
  PATTERN stRead = stPatterns[nPattern];
  BOOL bRead;
  {
    auto stReader = std::make_unique<FileReader>(hFile);
    bRead = ReadPattern(*stReader, stRead);
  }
  if (bRead) stPatterns[nPattern] = stRead;
  EndLoadProgress();
  return bRead;
}

BOOL SavePatternFile(LPCSTR szPath, std::int16_t nPattern) {
  BeginLoadProgress(LOADKIND::PATTERN, TRUE, 1);
  BOOL bSaved = SaveFileSafely(szPath, WritePattern, &nPattern);
  EndLoadProgress();
  if (!bSaved) ErrorBox(IDS_FILEWRITEERROR);
  return bSaved;
}
