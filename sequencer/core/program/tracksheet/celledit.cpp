// The track sheet's cell editors over the selected tracks, the Num + and Num - stepping of a
// column, and the immediate sends of bank, program, volume and pan on the second connection.
#include "celledit.h"

#include "editors.h"
#include "mdichild.h"
#include "playback.h"
#include "record.h"
#include "services.h"
#include "tivrel_ids.h"

#include <linkora.h>
#include <msgbox.h>
#include <program.h>
#include <win16/dialog.h>
#include <win16/user.h>

#include <algorithm>
#include <cstring>
#include <thread>

// Changes one column for the selected tracks, either through a dialog or by a step, and sends the
// result to the MIDI output where the column has a message for it. EditTrackCell and StepTrackCell
// are the ways in; both write stTracks first, because the send functions read the track and not
// the new value. Dialogs exchange values through this table and szEditName. The table's order is
// the column number used in the switches, so a row cannot be moved alone. Its figures are maximum,
// minimum, value and track.
TRACKCOLUMN stTrackColumns[SHEET_COLUMNS] = {
    {"Name", 0, 0, 0, 0},           {"Instrument", 0, 0, 0, 0}, {"Solo", 0, 0, 0, 0},     {"Status", 0, 0, 0, 0},
    {"Mode", 0, 0, 0, 0},           {"Key Map", 0, 0, 0, 0},    {"Output Port", 0, 0, 0, 0}, {"Channel", 16, 1, 0, 0},
    {"Pitch", 127, -127, 0, 0},     {"Bank", 16383, 0, 0, 0},   {"Patch", 127, 0, 0, 0},   {"Volume", 127, 0, 0, 0},
    {"Pan", 63, -64, 0, 0},         {"Events", 0, 0, 0, 0}};

// As large as the track's own name field, so the whole field can be copied in with one memcpy.
char szEditName[sizeof TRACK::szName];

namespace {

constexpr DWORD SEND_WAIT_MS = 1000;  // the manager drains the ring within a tick; this is many
constexpr BYTE CC_BANK = 0, CC_BANK_LSB = 32, CC_VOLUME = 7, CC_PAN = 10;

// Walks the selected tracks from the first to the last; the visitor answers false to stop.
template <class VISIT>
void ForSelected(VISIT visit) {
  for (std::int16_t t = 0; t < NUM_TRACKS; ++t)
    if (stSelected[t] && !visit(t)) return;
}

int SelectedCount() {
  int n = 0;
  for (std::int16_t t = 0; t < NUM_TRACKS; ++t) n += stSelected[t] ? 1 : 0;
  return n;
}

// A track sends when the lowest bit of bPlay is set and it has a channel. Callers of SendNow must
// ask this first: masking a channel of none, 128, with 0x0F would give 0, the first channel.
bool Sends(const TRACK& t) { return (t.bPlay & 1) && t.cChan != VALUE_NONE; }

// One message of a track at once; given up after a bounded wait when the manager does not drain.
void SendNow(const TRACK& t, BYTE cStatus, BYTE cData1, BYTE cData2) {
  BYTE abMessage[12] = {};
  // The channel goes into the low half of the status byte: 0xB0 on stored channel 4 becomes 0xB4.
  abMessage[0] = static_cast<BYTE>(cStatus | (t.cChan & 0x0F));
  abMessage[1] = static_cast<BYTE>(cData1 & 0x7F);
  abMessage[2] = static_cast<BYTE>(cData2 & 0x7F);
  const DWORD dwStart = GetTickCount();
  while (!STOREMIDIOUT(nSecondConn, abMessage, t.cPort)) {
    // The unsigned difference stays right when the tick counter wraps to 0. On giving up, the
    // message is dropped and the caller is not told.
    if (GetTickCount() - dwStart > SEND_WAIT_MS) return;
    // Giving up the processor lets other tasks run while the output has no room for the message.
    if (!Yield()) std::this_thread::yield();
  }
}

void SendController(const TRACK& t, BYTE cController, BYTE cValue) { SendNow(t, 0xB0, cController, cValue); }

void RefreshRouting() {
  // Input routing is left as it is during a recording, so a change made then does not reach it
  // from here.
  if (!bRecording) SetInputRouting();
}

std::int16_t OutputPorts() { return static_cast<std::int16_t>(INFOMIDI(II_OUTPUTS)); }

// Steps through 0..nHigh and none (128): above 128 gives 0, below 0 gives 128.
BYTE StepWithNone(BYTE cValue, std::int16_t nDelta) {
  // None follows directly on the highest value here, so 127 plus 1 is already 128, and one more
  // step gives 0.
  const int n = cValue + nDelta;
  return static_cast<BYTE>(n > VALUE_NONE ? 0 : n < 0 ? VALUE_NONE : n);
}

// A map or channel from none: +1 gives the first, -1 the last; out of 0..nLast gives none.
BYTE StepOrNone(BYTE cValue, std::int16_t nDelta, int nLast) {
  // The values end far below 128, so none cannot be reached by adding and is handled first.
  // Channel 15 plus 1 gives none, and one more step gives 0.
  if (cValue == VALUE_NONE) return static_cast<BYTE>(nDelta > 0 ? 0 : nLast);
  const int n = cValue + nDelta;
  return static_cast<BYTE>(n < 0 || n > nLast ? VALUE_NONE : n);
}

// An overshoot lands on the opposite end, however large it is: 130 in -127..127 gives -127, not
// -125.
int Wrap(int n, int nLow, int nHigh) { return n > nHigh ? nLow : n < nLow ? nHigh : n; }

void StepTrack(std::int16_t nTrack, std::int16_t nColumn, std::int16_t nDelta) {
  TRACK& t = stTracks[nTrack];
  switch (nColumn) {
    // Solo and status have two states, so a step in either direction toggles them.
    case 2: t.bSolo = t.bSolo ? 0 : 1; break;
    case 3: t.bPlay = t.bPlay ? 0 : 1; break;
    case 4: t.nMode = static_cast<std::int16_t>(Wrap(t.nMode + nDelta, MODE_LINEAR, MODE_LINK)); break;
    case 5:
      t.cKeyMap = StepOrNone(t.cKeyMap, nDelta, 7);
      RefreshRouting();
      break;
    case 6: {
      const int nPorts = OutputPorts();
      const int n = t.cPort + nDelta;
      // The sum is an int because port 0 minus 1 must be seen as negative before it is stored in a
      // byte. With no ports at all both directions give 0.
      t.cPort = static_cast<BYTE>(n >= nPorts ? 0 : n < 0 ? std::max(0, nPorts - 1) : n);
      RefreshRouting();
      break;
    }
    case 7:
      t.cChan = StepOrNone(t.cChan, nDelta, 15);
      // The new channel has not had this track's settings yet, so all of them are sent. For a
      // channel of none the send functions do nothing.
      SendTrackSetup(nTrack);
      RefreshRouting();
      break;
    case 8: t.nTranspose = static_cast<std::int16_t>(Wrap(t.nTranspose + nDelta, -127, 127)); break;
    case 9:
      // The top of the range follows the track's own flag, as SendTrackBankProgram can put just 7
      // bits into a Roland bank.
      t.nBank = static_cast<std::int16_t>(Wrap(t.nBank + nDelta, 0, t.bRoland ? 127 : 16383));
      SendTrackBankProgram(nTrack);
      break;
    case 10:
      t.cProg = StepWithNone(t.cProg, nDelta);
      SendTrackBankProgram(nTrack);
      break;
    case 11:
      t.cVolume = StepWithNone(t.cVolume, nDelta);
      SendTrackVolume(nTrack);
      break;
    case 12:
      t.cPan = StepWithNone(t.cPan, nDelta);
      SendTrackPan(nTrack);
      break;
    default: break;
  }
}

// ---- Column editors ----------------------------------------------------------------------------
void EditTrackNames() {
  // Cancelling one track's dialog ends the walk but keeps the names already entered, so the
  // repaint depends on whether one was changed.
  bool bChanged = false;
  ForSelected([&](std::int16_t t) {
    std::memcpy(szEditName, stTracks[t].szName, sizeof szEditName);
    // The stored name may fill its field without a closing zero, and the dialog needs one.
    szEditName[sizeof szEditName - 1] = 0;
    stTrackColumns[0].nTrack = t;
    if (DialogBoxParam(hInst, "RENAMEDIAL", hFrameWnd, SETNAMEPROC, 0) != 1) return false;
    // Clearing the field first leaves nothing of a longer old name behind the new one.
    std::memset(stTracks[t].szName, 0, sizeof stTracks[t].szName);
    std::memcpy(stTracks[t].szName, szEditName, std::min<std::size_t>(std::strlen(szEditName), NAME_CHARS));
    UpdateMixerStrip(t, 0);
    SendToChildren(0, UM_PATTERNEDITED, static_cast<WPARAM>(t), 1);
    bChanged = true;
    return true;
  });
  if (bChanged) RepaintChildren(hTrackSheet);
}

// The instrument database dialog comes with the instrument database.
void ChooseTrackInstruments() { NotImplemented(); }

void ToggleTrackSolo() {
  // The first selected track decides for all: if it is on and the others are off, all go off.
  // FirstSelectedTrack must not be -1 here, which EditTrackCell has checked.
  const BYTE bSolo = stTracks[FirstSelectedTrack()].bSolo ? 0 : 1;
  ForSelected([&](std::int16_t t) {
    stTracks[t].bSolo = bSolo;
    UpdateMixerStrip(t, 2);
    return true;
  });
}

void SetTrackStatus() {
  // One track is simply toggled. Several may differ, so the dialog asks for one state for all of
  // them.
  if (SelectedCount() == 1) {
    TRACK& t = stTracks[FirstSelectedTrack()];
    t.bPlay = t.bPlay ? 0 : 1;
    UpdateMixerStrip(FirstSelectedTrack(), 3);
  } else {
    const auto nPlay = static_cast<int>(DialogBoxParam(hInst, "STATUSDIAL", hFrameWnd, SETSTATUSPROC, 0));
    if (nPlay >= 0)
      ForSelected([&](std::int16_t t) {
        stTracks[t].bPlay = static_cast<BYTE>(nPlay);
        UpdateMixerStrip(t, 3);
        return true;
      });
  }
  if (hScoreWnd) InvalidateRect(hScoreWnd, nullptr, TRUE);
}

void SetTrackMode() {
  // The mode cannot be changed from here during playback.
  if (bPlaying) return;
  if (SelectedCount() == 1) {
    TRACK& t = stTracks[FirstSelectedTrack()];
    // A mode at or past MODE_LINK starts again at MODE_LINEAR.
    t.nMode = static_cast<std::int16_t>(t.nMode >= MODE_LINK ? MODE_LINEAR : t.nMode + 1);
    return;
  }
  const auto nMode = static_cast<int>(DialogBoxParam(hInst, "MODEDIAL", hFrameWnd, SETMODEPROC, 0));
  if (nMode >= 0)
    ForSelected([&](std::int16_t t) {
      stTracks[t].nMode = static_cast<std::int16_t>(nMode);
      return true;
    });
}

void ChooseTrackPort() {
  const auto nPort =
      static_cast<int>(DialogBoxParam(hInst, "PORTDIAL", hFrameWnd, SETPORTPROC, stTracks[FirstSelectedTrack()].cPort));
  if (nPort < 0) return;
  ForSelected([&](std::int16_t t) {
    stTracks[t].cPort = static_cast<BYTE>(nPort);
    // The bank, program, volume and pan are sent again so that they reach the new port.
    // EditTrackCell refreshes the routing once, after the whole walk.
    SendTrackSetup(t);
    return true;
  });
}

// The value of the column in the dialog's terms.
std::int16_t ColumnValue(const TRACK& t, std::int16_t nColumn) {
  // Channels are stored from 0 and shown from 1, so 9 is shown as 10. Pan is stored from 0 and
  // shown around a centre of 0, so 64 is shown as 0. TakeValue reverses both and must be kept in
  // step.
  switch (nColumn) {
    case 7: return t.cChan == VALUE_NONE ? VALUE_NONE : static_cast<std::int16_t>(t.cChan + 1);
    case 8: return t.nTranspose;
    case 9: return t.nBank;
    case 10: return t.cProg;
    case 11: return t.cVolume;
    default: return static_cast<std::int16_t>(t.cPan - 64);
  }
}

void TakeValue(std::int16_t nTrack, std::int16_t nColumn, std::int16_t nValue, BYTE bRoland) {
  TRACK& t = stTracks[nTrack];
  switch (nColumn) {
    case 7:
      t.cChan = nValue == VALUE_NONE ? VALUE_NONE : static_cast<BYTE>(nValue - 1);
      RefreshRouting();
      if (t.cChan != VALUE_NONE) SendTrackSetup(nTrack);
      UpdateMixerStrip(nTrack, 7);
      break;
    case 8: t.nTranspose = nValue; break;
    case 9:
      t.nBank = nValue;
      // The flag has to be set before the send, which chooses the form of the bank message by it.
      t.bRoland = bRoland;
      SendTrackBankProgram(nTrack);
      break;
    case 10:
      t.cProg = static_cast<BYTE>(nValue);
      SendTrackBankProgram(nTrack);
      break;
    case 11:
      t.cVolume = static_cast<BYTE>(nValue);
      SendTrackVolume(nTrack);
      UpdateMixerStrip(nTrack, 11);
      break;
    default:
      t.cPan = static_cast<BYTE>(nValue + 64);
      SendTrackPan(nTrack);
      UpdateMixerStrip(nTrack, 12);
      break;
  }
}

void EnterTrackValue(std::int16_t nColumn) {
  const std::int16_t nFirst = FirstSelectedTrack();
  TRACKCOLUMN& c = stTrackColumns[nColumn];
  // The dialog reads the value and the track from the table when it opens, so both are set first.
  // The other selected tracks' values are not looked at, and OK overwrites them.
  c.nValue = ColumnValue(stTracks[nFirst], nColumn);
  c.nTrack = nFirst;
  if (DialogBoxParam(hInst, "USERVAL", hFrameWnd, USERVALFN, nColumn) != 1) return;
  // Read after the dialog, because accepting a bank stores the Roland box in this first track.
  const BYTE bRoland = stTracks[nFirst].bRoland;
  ForSelected([&](std::int16_t t) {
    TakeValue(t, nColumn, c.nValue, bRoland);
    return true;
  });
}

}  // namespace

void EditTrackCell(std::int16_t nColumn) {
  // The editors index stTracks with the first selected track, so an answer of -1 must not reach
  // them.
  if (FirstSelectedTrack() < 0) return;
  switch (nColumn) {
    case 0: EditTrackNames(); break;
    case 1: ChooseTrackInstruments(); break;
    case 2: ToggleTrackSolo(); break;
    case 3: SetTrackStatus(); break;
    case 4: SetTrackMode(); break;
    case 5:
      ChooseTrackKeyMaps();
      // Runs once for all the tracks, and after a cancel too, since earlier tracks of the walk may
      // already have a new map.
      RefreshRouting();
      break;
    case 6:
      ChooseTrackPort();
      RefreshRouting();
      break;
    default:
      if (nColumn >= 7 && nColumn <= 12) EnterTrackValue(nColumn);
      break;
  }
}

void StepTrackCell(std::int16_t nColumn, std::int16_t nDelta) {
  ForSelected([&](std::int16_t t) {
    StepTrack(t, nColumn, nDelta);
    return true;
  });
}

void SendTrackBankProgram(std::int16_t nTrack) {
  const TRACK& t = stTracks[nTrack];
  // Without a program no bank is sent either: in MIDI a bank select takes effect with the program
  // change that follows it.
  if (!Sends(t) || t.cProg == VALUE_NONE) return;
  if (t.bRoland) {
    SendController(t, CC_BANK, static_cast<BYTE>(t.nBank));
  } else {
    // The bank is split into two 7-bit halves: 300 gives 2 in the high part and 44 in the low
    // part, as 2 * 128 + 44 = 300. SendNow masks off the eighth bit of the low part.
    SendController(t, CC_BANK, static_cast<BYTE>(t.nBank >> 7));
    SendController(t, CC_BANK_LSB, static_cast<BYTE>(t.nBank));
  }
  // Must come after the bank controllers. A program change has one data byte, so the last one is
  // just filled with 0.
  SendNow(t, 0xC0, t.cProg, 0);
}

void SendTrackVolume(std::int16_t nTrack) {
  const TRACK& t = stTracks[nTrack];
  if (Sends(t) && t.cVolume != VALUE_NONE) SendController(t, CC_VOLUME, t.cVolume);
}

void SendTrackPan(std::int16_t nTrack) {
  const TRACK& t = stTracks[nTrack];
  if (Sends(t) && t.cPan != VALUE_NONE) SendController(t, CC_PAN, t.cPan);
}

void SendTrackSetup(std::int16_t nTrack) {
  // Each of these makes its own tests, so a track without a program still sends its volume and
  // pan.
  SendTrackBankProgram(nTrack);
  SendTrackVolume(nTrack);
  SendTrackPan(nTrack);
}

void ChooseTrackKeyMaps() {
  // A result of 0, such as a cancel, ends the walk; the maps chosen for earlier tracks stay.
  ForSelected([](std::int16_t t) { return DialogBoxParam(hInst, "KEYMAPDIAL", hFrameWnd, KEYMAPDIALPROC, t) != 0; });
}
