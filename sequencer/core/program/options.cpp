// The Options menu's dialogs: the record input, the transport options with the MIDI remote and
// the time-code offset, the metronome, and the two go-to dialogs, which leave lGotoTarget.
#include "optiondlgs.h"

#include "tivrel.h"

#include <dialogs.h>
#include <linkora.h>
#include <portdrv.h>

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/user.h>

#include <cstdio>
#include <iterator>

namespace {

// Runs five modal dialogs over the song header, the program's settings and the MIDI manager's
// values. Each procedure offers a message to DialogHelp first, fills its controls on
// WM_INITDIALOG, and on OK hands over to an Accept function that reads them back. Accepting ends
// the dialog with 1 and cancelling with 0; input that fails a check leaves it open. The time
// dialog sets lGotoTarget in milliseconds and the position dialog sets it in ticks, so the caller
// must know which one ran.
constexpr LPCSTR szIniFile = "LINKORA.INI";
constexpr BYTE ALL_PORTS = 128;
constexpr int NOTE_TEXT_SIZE = 15;  // 14 characters and the NUL

// ---- Shared pieces ---------------------------------------------------------------------------
void CheckBox(HWND hDlg, int nId, int bOn) { CheckDlgButton(hDlg, nId, bOn ? 1 : 0); }
// Any nonzero button state becomes 1, so the song's BYTE switches and the INI values hold just 0
// or 1.
BYTE Checked(HWND hDlg, int nId) { return IsDlgButtonChecked(hDlg, nId) ? 1 : 0; }

// One line "%s Input %d" per input port of the manager.
void FillInputPorts(HWND hDlg, int nId) {
  // Ports are added in ascending order because callers convert between line index and port number,
  // directly or with an offset of one.
  const LONG lInputs = INFOMIDI(II_INPUTS);
  for (INT16 nPort = 0; nPort < lInputs; ++nPort) {
    char szName[PORTNAME_LEN + 1] = {};
    const INT16 nDriverPort = GETMIDIPORTNAME(szName, nPort, TRUE);
    szName[PORTNAME_LEN] = '\0';
    // The 24 extra chars cover " Input " (7), a 16-bit port number plus one (at most 6 with its
    // sign) and the NUL.
    char szLine[PORTNAME_LEN + 24];
    std::snprintf(szLine, sizeof szLine, "%s Input %d", szName, nDriverPort + 1);
    SendDlgItemMessage(hDlg, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
  }
}

// With nothing selected this is CB_ERR, which is negative, so callers test the sign before using
// it as an index.
int SelectedLine(HWND hDlg, int nId) { return static_cast<int>(SendDlgItemMessage(hDlg, nId, CB_GETCURSEL, 0, 0)); }

// FALSE means the command was not Cancel, so a dialog procedure can return this result directly as
// its answer to the message.
BOOL EndOnCancel(HWND hDlg, WPARAM wId) {
  if (wId != IDCANCEL) return FALSE;
  EndDialog(hDlg, 0);
  return TRUE;
}

// ---- Record input ----------------------------------------------------------------------------
constexpr int IDC_RECPORT = 100;
constexpr int IDC_FIRSTFILTER = 110;  // 110..117: bits 0x01..0x80 of the record filter
constexpr int IDC_FIRSTCHANNEL = 120;  // 120..135: channels 1..16

void ShowRecordInput(HWND hDlg) {
  SendDlgItemMessage(hDlg, IDC_RECPORT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("All Inputs"));
  FillInputPorts(hDlg, IDC_RECPORT);
  const int nLine = stSongHdr.cRecPort == ALL_PORTS ? 0 : stSongHdr.cRecPort + 1;
  SendDlgItemMessage(hDlg, IDC_RECPORT, CB_SETCURSEL, static_cast<WPARAM>(nLine), 0);
  // The mask leaves the bit at its own weight, for instance 0x20; CheckBox reduces that to 1.
  for (int nBit = 0; nBit < 8; ++nBit) CheckBox(hDlg, IDC_FIRSTFILTER + nBit, stSongHdr.wRecFilter & (1 << nBit));
  for (int nChannel = 0; nChannel < 16; ++nChannel)
    CheckBox(hDlg, IDC_FIRSTCHANNEL + nChannel, stSongHdr.cRecChannels[nChannel]);
}

void AcceptRecordInput(HWND hDlg) {
  const int nLine = SelectedLine(hDlg, IDC_RECPORT);
  if (nLine >= 0) stSongHdr.cRecPort = nLine == 0 ? ALL_PORTS : static_cast<BYTE>(nLine - 1);
  // The filter is built up from zero, so bits above 0x80 do not survive an OK. Ticking only boxes
  // 110 and 112 gives 0x05.
  WORD wFilter = 0;
  for (int nBit = 0; nBit < 8; ++nBit)
    if (Checked(hDlg, IDC_FIRSTFILTER + nBit)) wFilter |= static_cast<WORD>(1 << nBit);
  stSongHdr.wRecFilter = wFilter;
  for (int nChannel = 0; nChannel < 16; ++nChannel)
    stSongHdr.cRecChannels[nChannel] = Checked(hDlg, IDC_FIRSTCHANNEL + nChannel);
  EndDialog(hDlg, 1);
}

// ---- Transport -------------------------------------------------------------------------------
constexpr int IDC_REMOTEPORT = 100, IDC_REMOTECHANNEL = 101, IDC_CHASE = 103, IDC_SENDSETUP = 104,
              IDC_REMOTEON = 105, IDC_PUNCHIN = 106, IDC_AUTOREWIND = 109, IDC_LOOP = 110, IDC_PUNCH = 111,
              IDC_KEEPPASSES = 112, IDC_PUNCHOUT = 116, IDC_STARTON = 120, IDC_STOPON = 130, IDC_START = 221,
              IDC_STOP = 231, IDC_FIRSTNOTE = 300, IDC_ABSOLUTE = 400, IDC_HOURS = 401, IDC_MINUTES = 402,
              IDC_SECONDS = 403, IDC_FRAMES = 404, IDC_BIGSMPTE = 410;

// Pairs a check box with the song field behind it. The same table drives both filling and
// accepting, so a new row is enough to add a switch in both directions.
struct TRANSPORTSWITCH {
  int nId;
  BYTE SONGHDR::*lpField;
};
constexpr TRANSPORTSWITCH kSwitches[] = {
    {IDC_CHASE, &SONGHDR::bChase},         {IDC_SENDSETUP, &SONGHDR::bSendSetup},
    {IDC_PUNCH, &SONGHDR::bPunch},         {IDC_STARTON, &SONGHDR::bStartTime},
    {IDC_STOPON, &SONGHDR::bStopTime},     {IDC_AUTOREWIND, &SONGHDR::bAutoRewind},
    {IDC_LOOP, &SONGHDR::bLoop},
};

// nFirstId is the first of three consecutive controls, for measure, beat and tick; the start time,
// for example, uses 221 to 223.
struct TRANSPORTTIME {
  int nFirstId;
  LONG SONGHDR::*lpField;
  BOOL bBlockEnd;  // a marked block shows its end here, else its start
};
constexpr TRANSPORTTIME kTimes[] = {
    {IDC_START, &SONGHDR::lStartTime, FALSE},
    {IDC_STOP, &SONGHDR::lStopTime, TRUE},
    {IDC_PUNCHIN, &SONGHDR::lPunchIn, FALSE},
    {IDC_PUNCHOUT, &SONGHDR::lPunchOut, TRUE},
};

// The index ties together nRemoteNotes[i], control 300 + i and the INI key, so the order here must
// match the order of the notes.
constexpr LPCSTR szRemoteKeys[5] = {"RecordNote", "PlayNote", "StopNote", "RewindNote", "FastForwardNote"};

// The time-code offset's fields in the order they are checked and sent; each has its limit.
struct OFFSETFIELD {
  int nId;
  std::int16_t nItem;
};
constexpr OFFSETFIELD kOffsetFields[] = {
    {IDC_FRAMES, II_OFFSETFRAMES},
    {IDC_HOURS, II_OFFSETHOURS},
    {IDC_MINUTES, II_OFFSETMINUTES},
    {IDC_SECONDS, II_OFFSETSECONDS},
};

// The limit is exclusive: at 30 frames a second 29 passes and 30 does not. The frame limit is
// fetched from the manager at each check, so it follows the current rate.
int OffsetLimit(std::int16_t nItem) {
  switch (nItem) {
    case II_OFFSETFRAMES: return static_cast<int>(INFOMIDI(II_FRAMERATE));
    case II_OFFSETHOURS: return 24;
    default: return 60;
  }
}

// Reads the loop box, so that box must be set first. Disabling leaves the tick as it is, and OK
// still stores it.
void EnableKeepPasses(HWND hDlg) { EnableWindow(GetDlgItem(hDlg, IDC_KEEPPASSES), IsDlgButtonChecked(hDlg, IDC_LOOP)); }

void ShowTransport(HWND hDlg) {
  for (const TRANSPORTSWITCH& s : kSwitches) CheckBox(hDlg, s.nId, stSongHdr.*s.lpField);
  CheckBox(hDlg, IDC_KEEPPASSES, bNewTakePerPass);
  EnableKeepPasses(hDlg);
  // While a block is marked, its bounds replace all four song times in the fields, and an OK then
  // stores those bounds in the song.
  const BOOL bBlock = lBlockStart != lBlockEnd;
  for (const TRANSPORTTIME& t : kTimes)
    ShowPositionFields(hDlg, t.nFirstId, bBlock ? (t.bBlockEnd ? lBlockEnd : lBlockStart) : stSongHdr.*t.lpField);
  for (int i = 0; i < 5; ++i) {
    char szNote[NOTE_TEXT_SIZE];
    NoteToName(nRemoteNotes[i], szNote);
    SetDlgItemText(hDlg, IDC_FIRSTNOTE + i, szNote);
    SendDlgItemMessage(hDlg, IDC_FIRSTNOTE + i, EM_LIMITTEXT, NOTE_TEXT_SIZE - 1, 0);
  }
  CheckBox(hDlg, IDC_REMOTEON, bRemoteOn);
  FillInputPorts(hDlg, IDC_REMOTEPORT);
  // There is no line for all inputs in this list, so the line index is the port number itself.
  SendDlgItemMessage(hDlg, IDC_REMOTEPORT, CB_SETCURSEL, static_cast<WPARAM>(nRemotePort), 0);
  for (int nChannel = 1; nChannel <= 16; ++nChannel) {
    char szLine[4];
    std::snprintf(szLine, sizeof szLine, "%d", nChannel);
    SendDlgItemMessage(hDlg, IDC_REMOTECHANNEL, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
  }
  // The stored channel counts from 0 and matches the line index: value 9 selects the line reading
  // "10".
  SendDlgItemMessage(hDlg, IDC_REMOTECHANNEL, CB_SETCURSEL, cRemoteChannel, 0);
  CheckBox(hDlg, IDC_BIGSMPTE, bBigDisplay);
  CheckBox(hDlg, IDC_ABSOLUTE, bAbsoluteSmpte);
  for (const OFFSETFIELD& f : kOffsetFields) SetDlgItemInt(hDlg, f.nId, static_cast<UINT>(INFOMIDI(f.nItem)), FALSE);
}

void WriteSetting(LPCSTR szSection, LPCSTR szKey, int nValue) {
  // Twelve chars hold the longest 32-bit int, "-2147483648", and its NUL.
  char szValue[12];
  std::snprintf(szValue, sizeof szValue, "%d", nValue);
  WritePrivateProfileString(szSection, szKey, szValue, szIniFile);
}

void AcceptRemote(HWND hDlg) {
  for (int i = 0; i < 5; ++i) {
    char szNote[NOTE_TEXT_SIZE] = {};
    GetDlgItemText(hDlg, IDC_FIRSTNOTE + i, szNote, sizeof szNote);
    nRemoteNotes[i] = NameToNote(szNote);
  }
  const int nChannel = SelectedLine(hDlg, IDC_REMOTECHANNEL);
  // Without a selection the channel falls back to 0, whereas the port below keeps its former
  // value.
  cRemoteChannel = static_cast<BYTE>(nChannel < 0 ? 0 : nChannel);
  const int nPort = SelectedLine(hDlg, IDC_REMOTEPORT);
  if (nPort >= 0) nRemotePort = static_cast<std::int16_t>(nPort);
  bRemoteOn = Checked(hDlg, IDC_REMOTEON);
  for (int i = 0; i < 5; ++i) WriteSetting("Tivrel.Remote", szRemoteKeys[i], nRemoteNotes[i]);
  // Channel and port are written to the INI file counting from 1, so channel value 9 is saved as
  // 10.
  WriteSetting("Tivrel.Remote", "Channel", cRemoteChannel + 1);
  WriteSetting("Tivrel.Remote", "InputPort", nRemotePort + 1);
  WriteSetting("Tivrel.Remote", "RemoteOn", bRemoteOn);
}

// Each valid field goes to the manager and into the song at once; FALSE at the first invalid.
BOOL AcceptTimeCodeOffset(HWND hDlg) {
  for (const OFFSETFIELD& f : kOffsetFields) {
    int nValue = 0;
    // Text that is no number is refused just like a value at or over the limit. Fields earlier in
    // the table have been applied by then.
    if (!ReadUnsignedField(hDlg, f.nId, &nValue) || nValue >= OffsetLimit(f.nItem)) return FALSE;
    SETFLAGSMIDI(f.nItem, static_cast<INT16>(nValue));
    // The index is the distance from II_OFFSETHOURS, so hours go to element 0 and the other three
    // item numbers must lie above it.
    stSongHdr.cSmpteOffset[f.nItem - II_OFFSETHOURS] = static_cast<BYTE>(nValue);
  }
  return TRUE;
}

// The four times are checked together before any is stored.
BOOL AcceptTimes(HWND hDlg) {
  // Ticks are collected by table row, so the second loop can store alTicks[i] through the same
  // row's field pointer.
  LONG alTicks[std::size(kTimes)];
  for (std::size_t i = 0; i < std::size(kTimes); ++i)
    if (!ReadPositionFields(hDlg, kTimes[i].nFirstId, &alTicks[i])) return FALSE;
  for (std::size_t i = 0; i < std::size(kTimes); ++i) stSongHdr.*kTimes[i].lpField = alTicks[i];
  return TRUE;
}

void AcceptTransport(HWND hDlg) {
  for (const TRANSPORTSWITCH& s : kSwitches) stSongHdr.*s.lpField = Checked(hDlg, s.nId);
  bNewTakePerPass = Checked(hDlg, IDC_KEEPPASSES);
  // Returning without EndDialog keeps the dialog open with the text as typed, and the remote and
  // offset settings are not reached.
  if (!AcceptTimes(hDlg)) {
    ErrorBox(IDS_DATAINPUTERROR);
    return;
  }
  AcceptRemote(hDlg);
  if (!AcceptTimeCodeOffset(hDlg)) {
    ErrorBox(IDS_DATAINPUTERROR);
    return;
  }
  bAbsoluteSmpte = Checked(hDlg, IDC_ABSOLUTE);
  bBigDisplay = Checked(hDlg, IDC_BIGSMPTE);
  WriteSetting("Tivrel.SMPTE", "Absolute", bAbsoluteSmpte);
  WriteSetting("Tivrel.SMPTE", "BigDisplay", bBigDisplay);
  // This comes after both SMPTE flags have their new values.
  ShowPosition(INFOMIDI(II_TICKPOS));
  EndDialog(hDlg, 1);
}

// ---- Metronome -------------------------------------------------------------------------------
constexpr int IDC_ACCENT = 101, IDC_METROPLAY = 102, IDC_METRORECORD = 103, IDC_LEADIN = 107, IDC_LEADINPLAY = 108,
              IDC_LEADINRECORD = 109, IDC_LEADINUP = 117, IDC_LEADINDOWN = 127;
constexpr TRANSPORTSWITCH kMetroSwitches[] = {
    {IDC_ACCENT, &SONGHDR::bAccent},         {IDC_METROPLAY, &SONGHDR::bMetroPlay},
    {IDC_METRORECORD, &SONGHDR::bMetroRecord}, {IDC_LEADINPLAY, &SONGHDR::bLeadInPlay},
    {IDC_LEADINRECORD, &SONGHDR::bLeadInRecord},
};

void StepLeadInField(HWND hDlg, BOOL bUp) {
  int nValue = -1;  // text that is no number is outside the range
  // -1 lies below the range, so from unreadable text an up arrow gives 0 and a down arrow gives
  // 100.
  if (!ReadUnsignedField(hDlg, IDC_LEADIN, &nValue)) nValue = -1;
  SetDlgItemInt(hDlg, IDC_LEADIN, static_cast<UINT>(StepLeadIn(nValue, bUp)), FALSE);
}

void AcceptMetronome(HWND hDlg) {
  for (const TRANSPORTSWITCH& s : kMetroSwitches) stSongHdr.*s.lpField = Checked(hDlg, s.nId);
  int nLeadIn = 0;
  // The bound of 100 has to agree with MAX_LEADIN, which limits what the arrows can produce. Zero
  // is accepted.
  if (!ReadUnsignedField(hDlg, IDC_LEADIN, &nLeadIn) || nLeadIn > 100) {
    ErrorBox(IDS_BADLEADIN);
    return;
  }
  stSongHdr.cLeadIn = static_cast<BYTE>(nLeadIn);
  EndDialog(hDlg, 1);
}

// ---- Go to a time ----------------------------------------------------------------------------
constexpr int IDC_TIMEFIRST = 104;  // hours, minutes, seconds, frames
// Up arrows run from 114 to 117 and down arrows from 124 to 127, in the order of the fields.
constexpr int IDC_TIMEUP = 114, IDC_TIMEDOWN = 124;

int FrameRate() { return static_cast<int>(INFOMIDI(II_FRAMERATE)); }

// The largest value of each field: hours, minutes, seconds, frames.
int TimeLimit(int nField) {
  // These limits are inclusive, unlike those of OffsetLimit. At 25 frames a second the last frame
  // is 24.
  const int anLimits[3] = {23, 59, 59};
  return nField < 3 ? anLimits[nField] : FrameRate() - 1;
}

void ShowGotoTime(HWND hDlg) {
  const TIMEFIELDS stTime = TimeFieldsOf(static_cast<DWORD>(INFOMIDI(II_MSECPOS)), FrameRate());
  const int anFields[4] = {stTime.nHours, stTime.nMinutes, stTime.nSeconds, stTime.nFrames};
  for (int i = 0; i < 4; ++i) SetDlgItemInt(hDlg, IDC_TIMEFIRST + i, static_cast<UINT>(anFields[i]), FALSE);
}

BOOL StepTimeArrow(HWND hDlg, WPARAM wId) {
  const BOOL bUp = wId >= IDC_TIMEUP && wId < IDC_TIMEUP + 4;
  if (!bUp && !(wId >= IDC_TIMEDOWN && wId < IDC_TIMEDOWN + 4)) return FALSE;
  const int nField = static_cast<int>(wId) - (bUp ? IDC_TIMEUP : IDC_TIMEDOWN);
  int nValue = 0;
  // One above the limit counts as outside the range, so StepWithin answers 0 for an up arrow and
  // the limit for a down arrow.
  if (!ReadUnsignedField(hDlg, IDC_TIMEFIRST + nField, &nValue)) nValue = TimeLimit(nField) + 1;
  SetDlgItemInt(hDlg, IDC_TIMEFIRST + nField, static_cast<UINT>(StepWithin(nValue, 0, TimeLimit(nField), bUp)), FALSE);
  return TRUE;
}

// A field left holding a number above its limit is pointed out (and kept).
void CheckTimeField(HWND hDlg, WPARAM wId, LPARAM lParam) {
  // In 16-bit Windows WM_COMMAND carries the control id in wParam and the notification code in the
  // high word of lParam. Only a field losing the focus is checked.
  if (HIWORD(lParam) != EN_KILLFOCUS || wId < IDC_TIMEFIRST || wId >= IDC_TIMEFIRST + 4) return;
  const int nField = static_cast<int>(wId) - IDC_TIMEFIRST;
  int nValue = 0;
  // Empty or non-numeric text passes here without a message; AcceptGotoTime refuses it on OK.
  if (ReadUnsignedField(hDlg, static_cast<int>(wId), &nValue) && nValue > TimeLimit(nField)) ErrorBox(IDS_VALUETOOHIGH);
}

void AcceptGotoTime(HWND hDlg) {
  TIMEFIELDS stTime{};
  // The pointers follow the control order, so field i of the dialog lands in the matching member.
  int* const apFields[4] = {&stTime.nHours, &stTime.nMinutes, &stTime.nSeconds, &stTime.nFrames};
  for (int i = 0; i < 4; ++i)
    if (!ReadUnsignedField(hDlg, IDC_TIMEFIRST + i, apFields[i])) return;
  // An invalid time leaves the dialog open without a message, and lGotoTarget keeps its value.
  if (!IsValidTime(stTime, FrameRate())) return;
  // With absolute SMPTE on, the typed time is measured from the manager's base: base 3600000 and 1
  // h 0 min 5 s give 5000. A time before the base gives 0.
  lGotoTarget = TimeFieldsMs(stTime, FrameRate(), bAbsoluteSmpte ? INFOMIDI(II_MTCBASE) : 0);
  EndDialog(hDlg, 1);
}

// ---- Go to a position ------------------------------------------------------------------------
constexpr int IDC_POSFIRST = 104;

void AcceptGotoPosition(HWND hDlg) {
  LONG lTicks = 0;
  // The check covers the meter too, so a beat the measure does not have is refused even if an
  // arrow produced it.
  if (!ReadPositionFields(hDlg, IDC_POSFIRST, &lTicks)) {
    ErrorBox(IDS_DATAINPUTERROR);
    return;
  }
  lGotoTarget = lTicks;
  EndDialog(hDlg, 1);
}

}  // namespace

BOOL INPUTPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (DialogHelp(hDlg, message, wParam, "record input")) return TRUE;
  if (message == WM_INITDIALOG) {
    ShowRecordInput(hDlg);
    return TRUE;
  }
  // FALSE leaves a message to the default dialog handling.
  if (message != WM_COMMAND) return FALSE;
  if (wParam == IDOK) {
    AcceptRecordInput(hDlg);
    return TRUE;
  }
  return EndOnCancel(hDlg, wParam);
}

BOOL CONTROLPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (DialogHelp(hDlg, message, wParam, "transport")) return TRUE;
  if (message == WM_INITDIALOG) {
    ShowTransport(hDlg);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (wParam) {
    // A click on the loop box changes no song data; it only updates whether the box for keeping
    // passes can be used.
    case IDC_LOOP: EnableKeepPasses(hDlg); return TRUE;
    case IDOK: AcceptTransport(hDlg); return TRUE;
    default: return EndOnCancel(hDlg, wParam);
  }
}

BOOL METROPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (DialogHelp(hDlg, message, wParam, "metronome")) return TRUE;
  if (message == WM_INITDIALOG) {
    for (const TRANSPORTSWITCH& s : kMetroSwitches) CheckBox(hDlg, s.nId, stSongHdr.*s.lpField);
    SetDlgItemInt(hDlg, IDC_LEADIN, stSongHdr.cLeadIn, FALSE);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (wParam) {
    case IDC_LEADINUP: StepLeadInField(hDlg, TRUE); return TRUE;
    case IDC_LEADINDOWN: StepLeadInField(hDlg, FALSE); return TRUE;
    case IDOK: AcceptMetronome(hDlg); return TRUE;
    default: return EndOnCancel(hDlg, wParam);
  }
}

BOOL GOTOTIMEPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "goto time")) return TRUE;
  if (message == WM_INITDIALOG) {
    ShowGotoTime(hDlg);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (StepTimeArrow(hDlg, wParam)) return TRUE;
  if (wParam == IDOK) {
    AcceptGotoTime(hDlg);
    return TRUE;
  }
  // The check only reports, so control goes on to EndOnCancel, which returns FALSE for a field's
  // id.
  CheckTimeField(hDlg, wParam, lParam);
  return EndOnCancel(hDlg, wParam);
}

BOOL GOTOTICKPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (DialogHelp(hDlg, message, wParam, "goto")) return TRUE;
  if (message == WM_INITDIALOG) {
    ShowPositionFields(hDlg, IDC_POSFIRST, INFOMIDI(II_TICKPOS));
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  // StepPositionArrow has its own first field id, 104, which must stay equal to IDC_POSFIRST or
  // the arrows would change other controls than the ones read on OK.
  if (StepPositionArrow(hDlg, wParam)) return TRUE;
  if (wParam == IDOK) {
    AcceptGotoPosition(hDlg);
    return TRUE;
  }
  return EndOnCancel(hDlg, wParam);
}
