// The event filter: which events of a range an edit touches, and its ".TVE" set-up files.
#include "editing.h"

#include "filestream.h"
#include "services.h"

#include <cstring>
#include <memory>

// Decides for one event at a time whether an edit touches it, by testing it against the single
// global record stEventFilter. MatchEventFilter sorts events by status byte: below 0x80 nothing
// matches, from 0xF0 up only the kind's switch counts, and the rest go through the channel test
// and then the value windows of their kind. The same record is replaced whole from a set-up file,
// written whole to one, or has its kind switches set from a bit mask, so a change made by one
// caller holds for the next match.
const EVENTFILTER stDefaultFilter = {
    128, 1,                // any channel, match ranges
    1, 0, 127, 1, 127, 0, 127, 0, 0x0FFFFFFF,  // notes
    1, 0, 127, 0, 127,     // key pressure
    1, 128, 0, 127,        // controllers
    1, 0, 127,             // programs
    1, 0, 127,             // aftertouch
    1, 0, 16384,           // pitch bend
    1, 1, 1, 1, 1};        // sysex, lyric, mark, symbol, MCI

EVENTFILTER stEventFilter = stDefaultFilter;

namespace {

bool Within(BYTE cValue, BYTE cLo, BYTE cHi) { return cLo <= cValue && cValue <= cHi; }

// A value window under "Match Range", else equality with its From value.
bool MatchValue(BYTE cValue, BYTE cLo, BYTE cHi) {
  // In equality mode the To value is ignored and may hold anything.
  return stEventFilter.wMatchRange ? Within(cValue, cLo, cHi) : cValue == cLo;
}

bool MatchNote(const EVENT& e) {
  const EVENTFILTER& f = stEventFilter;
  if (!f.wNotes) return false;
  // Exact matching compares key and velocity only; the duration window counts in range mode alone.
  if (!f.wMatchRange) return e.cData1 == f.cNoteLo && e.cData2 == f.cVelLo;
  // Unsigned difference: on at 480 and off at 960 gives 480 ticks. An off time before the on time
  // wraps to a huge value, which the default upper limit 0x0FFFFFFF shuts out.
  const DWORD dwDuration = static_cast<DWORD>(e.lOffTime) - static_cast<DWORD>(e.lTime);
  const DWORD dwLo = f.lDurLo, dwHi = f.lDurHi;
  return Within(e.cData1, f.cNoteLo, f.cNoteHi) && Within(e.cData2, f.cVelLo, f.cVelHi) && dwLo <= dwDuration &&
         dwDuration <= dwHi;
}

bool MatchBend(const EVENT& e) {
  const EVENTFILTER& f = stEventFilter;
  if (!f.wBend) return false;
  // Two 7-bit halves, the high one in cData2: 64 and 0 give 8192, the centre, and 127 and 127 give
  // 16383, so the default limit of 16384 takes in every bend.
  const std::int16_t nValue = static_cast<std::int16_t>(e.cData2 * 128 + e.cData1);
  const std::int16_t nLo = f.nBendLo, nHi = f.nBendHi;
  return f.wMatchRange ? nLo <= nValue && nValue <= nHi : nValue == nLo;
}

bool MatchSpecial(BYTE cStatus) {
  const EVENTFILTER& f = stEventFilter;
  switch (cStatus) {
    case EV_SYSEX: return f.wSysex;
    case EV_LYRIC: return f.wLyric;
    case EV_MARK: return f.wMark;
    case EV_MCI: return f.wMCI;
    case EV_SYMBOL: return f.wSymbol;
    default: return false;  // the end event, a deleted one, anything else
  }
}

bool MatchChannelMessage(const EVENT& e) {
  const EVENTFILTER& f = stEventFilter;
  // 128 stands for any channel; otherwise the low nibble, 0 to 15, must be equal.
  if (f.cChannel != 128 && (e.cStatus & 0x0F) != f.cChannel) return false;
  switch (e.cStatus & 0xF0) {
    case 0x80:
    case 0x90: return MatchNote(e);
    case 0xA0: return f.wKeyPress && MatchValue(e.cData1, f.cKPNoteLo, f.cKPNoteHi) && MatchValue(e.cData2, f.cKPValLo, f.cKPValHi);
    case 0xB0:
      // The controller number is compared exactly even in range mode; only its value has a window.
      return f.wControl && (f.cCtrlNum == 128 || f.cCtrlNum == e.cData1) && MatchValue(e.cData2, f.cCtrlValLo, f.cCtrlValHi);
    case 0xC0: return f.wProgram && MatchValue(e.cData1, f.cProgLo, f.cProgHi);
    case 0xD0: return f.wAftertouch && MatchValue(e.cData1, f.cATLo, f.cATHi);
    // Only 0xE0 is left here, since MatchEventFilter passes on statuses 0x80 to 0xEF.
    default: return MatchBend(e);
  }
}

// The settings directory and the plain name; FALSE when they do not fit or the name is no plain
// name.
BOOL SetupPath(LPCSTR szName, char* szPath) {
  if (!szName[0] || std::strpbrk(szName, "\\/:")) return FALSE;
  // The sum must stay below PATH_SIZE to leave room for the terminating zero.
  if (lstrlen(szSettingsDir) + lstrlen(szName) >= PATH_SIZE) return FALSE;
  lstrcpy(szPath, szSettingsDir);
  lstrcat(szPath, szName);
  return TRUE;
}

bool WriteFilterRecord(FileWriter& stWriter, void*) { return stWriter.WriteValue(stEventFilter); }

}  // namespace

std::int16_t MatchEventFilter(EVENT stEvent) {
  if (stEvent.cStatus < 0x80) return 0;
  if (stEvent.cStatus >= 0xF0) return MatchSpecial(stEvent.cStatus) ? 1 : 0;
  return MatchChannelMessage(stEvent) ? 1 : 0;
}

void SetFilterTypes(std::int16_t nMask, BYTE cChannel) {
  EVENTFILTER& f = stEventFilter;
  // Mask 0x21, for example, turns on notes and bends and turns the other kinds off. The value
  // windows and the match mode stay as they were.
  auto Bit = [nMask](int n) -> std::int16_t { return (nMask >> n) & 1; };
  f.cChannel = cChannel;
  f.wNotes = Bit(0);
  f.wKeyPress = Bit(1);
  f.wControl = Bit(2);
  f.wProgram = Bit(3);
  f.wAftertouch = Bit(4);
  f.wBend = Bit(5);
  f.wSysex = Bit(6);
  f.wMCI = f.wLyric = f.wMark = f.wSymbol = Bit(7);
}

void ReadFilterFile(LPCSTR szName) {
  char szPath[PATH_SIZE];
  if (!SetupPath(szName, szPath)) return;
  const HFILE hFile = _lopen(szPath, OF_READ);
  // A name that opens no file is passed over silently, as the dialog calls this while a name is
  // still being typed.
  if (hFile == HFILE_ERROR) return;
  EVENTFILTER stRead;
  bool bRead;
  {
    // The reader lives in its own block so that it is gone before the handle is closed.
    auto stReader = std::make_unique<FileReader>(hFile);
    bRead = stReader->Read(&stRead, sizeof stRead);
  }
  _lclose(hFile);
  if (!bRead) {
    ErrorBox(IDS_FILTERREAD);
    return;
  }
  // Copied only after a full read, so a short file leaves the current filter whole.
  stEventFilter = stRead;
}

BOOL WriteFilterFile(LPCSTR szName) {
  char szPath[PATH_SIZE];
  return SetupPath(szName, szPath) && SaveFileSafely(szPath, WriteFilterRecord, nullptr);
}
