// The instrument dialog: picks a track's instrument by name from a database file, auditions each
// pick on the immediate connection, and edits and saves the database.
#include "instruments.h"
#include "instruments_ids.h"

#include <dialogs.h>
#include <editors.h>
#include <services.h>
#include <song.h>

#include <linkora.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/user.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr BYTE NONE = 128;  // a track field without a value
constexpr int PROGRAM_MAX = 127;
constexpr int BANK_MAX = 16383;
constexpr int ROLAND_BANK_MAX = 127;

// The dialog's memory while it is open: the records and the track it was opened for.
struct IDBDIALOG {
  INSTRUMENTLIST stRecords;
  std::int16_t nTrack = 0;
};
// One instance serves every helper below, so the dialog can be open once at a time. Line n of the
// list box must stay record n of stRecords: each insertion and removal is made in both at the same
// index.
IDBDIALOG stDialog;

// ---- Fields --------------------------------------------------------------------------------

LRESULT Item(HWND hDlg, int nId, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessage(hDlg, nId, message, wParam, lParam);
}

bool Checked(HWND hDlg, int nId) { return IsDlgButtonChecked(hDlg, nId) != 0; }

int Selection(HWND hDlg, int nId) { return static_cast<int>(Item(hDlg, nId, CB_GETCURSEL)); }

// A number field's value, or -1 when it holds no number in 0..nMax.
int FieldValue(HWND hDlg, int nId, int nMax) {
  BOOL bValid = FALSE;
  const UINT nValue = GetDlgItemInt(hDlg, nId, &bValid, FALSE);
  return bValid && static_cast<int>(nValue) <= nMax ? static_cast<int>(nValue) : -1;
}

// A Roland bank goes out as a single 7-bit value, hence 127; otherwise two 7-bit halves allow
// 16383. The limit follows the check box at the moment of the call, so a bank of 300 becomes out
// of range once the box is checked.
int BankMax(HWND hDlg) { return Checked(hDlg, IDC_IDBROLAND) ? ROLAND_BANK_MAX : BANK_MAX; }

// Steps around the ends: 127 + 1 gives 0, and 0 - 1 gives 127 for a program. An empty or
// out-of-range field counts as -1, so up leads to 0 and down to nMax.
void StepField(HWND hDlg, int nId, int nMax, int nStep) {
  int nValue = FieldValue(hDlg, nId, nMax) + nStep;
  if (nValue > nMax) nValue = 0;
  if (nValue < 0) nValue = nMax;
  SetDlgItemInt(hDlg, nId, static_cast<UINT>(nValue), FALSE);
}

// The state after loading, adding or removing: an audition takes the bank from the record but
// channel and port from the track. It has to run before ShowInstrumentRecord, whose audition reads
// these boxes.
void SetUseChecks(HWND hDlg) {
  CheckDlgButton(hDlg, IDC_IDBUSEBANK, 1);
  CheckDlgButton(hDlg, IDC_IDBUSECHAN, 0);
  CheckDlgButton(hDlg, IDC_IDBUSEPORT, 0);
}

void ClearFields(HWND hDlg) {
  SetDlgItemText(hDlg, IDC_IDBNAME, "");
  Item(hDlg, IDC_IDBPORT, CB_SETCURSEL, 0);
  Item(hDlg, IDC_IDBCHANNEL, CB_SETCURSEL, 0);
  SetDlgItemInt(hDlg, IDC_IDBPROGRAM, 0, FALSE);
  SetDlgItemInt(hDlg, IDC_IDBBANK, 0, FALSE);
}

// The line index doubles as the port number in records and tracks, so lines must stay in the order
// they are added. The text shows the driver's own port number plus 1, which may differ from the
// index.
void FillPorts(HWND hDlg, int nId) {
  const LONG lPorts = INFOMIDI(II_OUTPUTS);
  for (LONG lPort = 0; lPort < lPorts; ++lPort) {
    char szName[16] = "";
    const INT16 nDriverPort = GETMIDIPORTNAME(szName, static_cast<INT16>(lPort), 0);
    char szLine[40];
    std::snprintf(szLine, sizeof szLine, "%s Out %d", szName, nDriverPort + 1);
    Item(hDlg, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
  }
  Item(hDlg, nId, CB_SETCURSEL, 0);
}

// Line n stands for channel n + 1. Tracks store the line index itself (0-15), while records store
// it plus 1 so that 0 can mean no channel.
void FillChannels(HWND hDlg, int nId) {
  for (int nChannel = 1; nChannel <= 16; ++nChannel) {
    char szLine[8];
    std::snprintf(szLine, sizeof szLine, "%2d", nChannel);
    Item(hDlg, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
  }
  Item(hDlg, nId, CB_SETCURSEL, 0);
}

// ---- Audition ------------------------------------------------------------------------------

// A sound as it goes out: the track's values where the dialog does not give its own.
struct SOUND {
  BYTE cPort;
  BYTE cChannel;
  BYTE cProgram;
  WORD wBank;
  bool bBank;  // false: no bank select
  bool bRoland;
};

// The starting point of each audition, which the checked "use" boxes then override. A track
// without a port plays on port 0; a track without a channel keeps NONE, for which SendInstrument
// sends nothing.
SOUND TrackSound() {
  const TRACK& t = stTracks[stDialog.nTrack];
  return {t.cPort == NONE ? BYTE{0} : t.cPort, t.cChan, t.cProg, static_cast<WORD>(t.nBank), t.nBank != NONE,
          t.bRoland != 0};
}

void Send(const SOUND& s) { SendInstrument(s.cPort, s.cChannel, s.cProgram, s.bBank ? s.wBank : NO_BANK, s.bRoland); }

// Auditions the stored record rather than the fields. With "use channel" checked, a record without
// a channel is silent, although the channel box shows its first line for it.
void SendRecord(HWND hDlg, const IDBRECORD& r) {
  SOUND s = TrackSound();
  if (Checked(hDlg, IDC_IDBUSEBANK)) {
    // For a record without a bank this wraps to 0xFFFF; bBank is then false and Send passes
    // NO_BANK.
    s.wBank = static_cast<WORD>(r.wBank - 1);
    s.bBank = r.wBank != 0;
    s.bRoland = r.wRoland != 0;
  }
  if (Checked(hDlg, IDC_IDBUSEPORT)) s.cPort = static_cast<BYTE>(r.wPort);
  if (Checked(hDlg, IDC_IDBUSECHAN)) s.cChannel = r.wChannel ? static_cast<BYTE>(r.wChannel - 1) : NONE;
  s.cProgram = static_cast<BYTE>(r.wProgram - 1);
  Send(s);
}

// Auditions what the fields say, after an arrow or a changed port, channel or Roland box. A bad
// bank only drops the bank select, while a bad program stops the audition, as there is nothing
// left to send. Neither brings up a message.
void SendDialogInstrument(HWND hDlg) {
  SOUND s = TrackSound();
  if (Checked(hDlg, IDC_IDBUSEBANK)) {
    const int nBank = FieldValue(hDlg, IDC_IDBBANK, BankMax(hDlg));
    s.wBank = static_cast<WORD>(nBank);
    s.bBank = nBank >= 0;
    s.bRoland = Checked(hDlg, IDC_IDBROLAND);
  }
  if (Checked(hDlg, IDC_IDBUSEPORT)) s.cPort = static_cast<BYTE>(Selection(hDlg, IDC_IDBPORT));
  if (Checked(hDlg, IDC_IDBUSECHAN)) s.cChannel = static_cast<BYTE>(Selection(hDlg, IDC_IDBCHANNEL));
  const int nProgram = FieldValue(hDlg, IDC_IDBPROGRAM, PROGRAM_MAX);
  if (nProgram < 0) return;
  s.cProgram = static_cast<BYTE>(nProgram);
  Send(s);
}

// ---- The list ------------------------------------------------------------------------------

void ShowInstrumentRecord(HWND hDlg, int nIndex) {
  // Also the exit for an empty list, where callers pass index 0; the fields then stay as they are.
  if (nIndex < 0 || nIndex >= static_cast<int>(stDialog.stRecords.size())) return;
  const IDBRECORD& r = stDialog.stRecords[static_cast<size_t>(nIndex)];
  // Setting a selection or check from code raises no notification, so filling the controls does
  // not re-enter InstrumentCommand and the record is auditioned once, at the end.
  Item(hDlg, IDC_IDBLIST, LB_SETCURSEL, static_cast<WPARAM>(nIndex));
  SetDlgItemText(hDlg, IDC_IDBNAME, r.szName);
  Item(hDlg, IDC_IDBPORT, CB_SETCURSEL, r.wPort);
  Item(hDlg, IDC_IDBCHANNEL, CB_SETCURSEL, r.wChannel ? r.wChannel - 1u : 0u);
  SetDlgItemInt(hDlg, IDC_IDBBANK, r.wBank ? r.wBank - 1u : 0u, FALSE);
  SetDlgItemInt(hDlg, IDC_IDBPROGRAM, r.wProgram - 1u, FALSE);
  CheckDlgButton(hDlg, IDC_IDBROLAND, r.wRoland ? 1 : 0);
  SendRecord(hDlg, r);
}

// The track's port: a record on any port matches a track without one.
bool PortMatches(const IDBRECORD& r, const TRACK& t) { return t.cPort == NONE || r.wPort == t.cPort; }

// Finds the record to show when a file is loaded. The loop runs to the end, so the last match in
// name order wins; without a match, or for a track without a program, it is the first record. A
// track with program 4 and channel 2 looks for wProgram 5 and wChannel 3 or 0.
int PreSelection() {
  const TRACK& t = stTracks[stDialog.nTrack];
  if (t.cProg == NONE) return 0;
  const WORD wChannel = t.cChan == NONE ? 0 : static_cast<WORD>(t.cChan + 1);
  const WORD wBank = t.nBank == NONE ? 0 : static_cast<WORD>(t.nBank + 1);
  int nFound = 0;
  for (size_t i = 0; i < stDialog.stRecords.size(); ++i) {
    const IDBRECORD& r = stDialog.stRecords[i];
    const bool bChannel = r.wChannel == wChannel || r.wChannel == 0 || wChannel == 0;
    // Stricter than the channel test: a track without a bank matches only records without one,
    // whereas a track without a channel accepts any channel.
    const bool bBank = r.wBank == wBank || r.wBank == 0;
    if (r.wProgram == t.cProg + 1 && bChannel && bBank && PortMatches(r, t)) nFound = static_cast<int>(i);
  }
  return nFound;
}

void FillList(HWND hDlg) {
  Item(hDlg, IDC_IDBLIST, LB_RESETCONTENT);
  for (const IDBRECORD& r : stDialog.stRecords) Item(hDlg, IDC_IDBLIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r.szName));
}

// A missing file or unusable name just shows an empty list. After a failed read the message
// appears, and the records read before the bad one are still listed and can be used.
void LoadInstrumentDB(HWND hDlg, const char* szName) {
  if (ReadInstrumentDB(szName, stDialog.stRecords) == DBREAD::FAILED) ErrorBox(IDS_BADINSTRUMENTDB);
  FillList(hDlg);
  SetUseChecks(hDlg);
  if (stDialog.stRecords.empty()) return ClearFields(hDlg);
  ShowInstrumentRecord(hDlg, PreSelection());
}

void LoadSelectedFile(HWND hDlg, WORD wNotify) {
  char szName[PATH_SIZE] = "";
  const int nLine = Selection(hDlg, IDC_IDBFILE);
  // At CBN_SELCHANGE the edit part still holds the old text, so the new name is taken from the
  // selected line. For CBN_EDITCHANGE the edit part is already current.
  if (wNotify == CBN_SELCHANGE && nLine >= 0)
    Item(hDlg, IDC_IDBFILE, CB_GETLBTEXT, static_cast<WPARAM>(nLine), reinterpret_cast<LPARAM>(szName));
  else
    GetDlgItemText(hDlg, IDC_IDBFILE, szName, sizeof szName);
  LoadInstrumentDB(hDlg, szName);
}

void ListDatabaseFiles(HWND hDlg) {
  const std::string sPattern = std::string(szProgramDir) + "*.db";
  Item(hDlg, IDC_IDBFILE, CB_DIR, 0, reinterpret_cast<LPARAM>(sPattern.c_str()));
  // A track that names no database opens on the default one. If the chosen name is not among the
  // files found, the first line is selected instead.
  const char* szName = stTracks[stDialog.nTrack].szInstrDB[0] ? stTracks[stDialog.nTrack].szInstrDB : DEFAULT_INSTRUMENTDB;
  const LRESULT lLine = Item(hDlg, IDC_IDBFILE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(szName));
  Item(hDlg, IDC_IDBFILE, CB_SETCURSEL, lLine >= 0 ? static_cast<WPARAM>(lLine) : 0);
}

// The order matters. stDialog comes first because the helpers read its track; ports and channels
// are filled before loading because showing a record selects lines in them; the file list precedes
// reading the file name. The load is called explicitly since selecting a line from code sends no
// notification.
void InitInstrumentDialog(HWND hDlg, std::int16_t nTrack) {
  stDialog = IDBDIALOG{{}, nTrack};
  FillPorts(hDlg, IDC_IDBPORT);
  FillChannels(hDlg, IDC_IDBCHANNEL);
  Item(hDlg, IDC_IDBNAME, EM_LIMITTEXT, 19);
  // The low word of the base units is the average character width, so a column is 21 such
  // characters wide.
  Item(hDlg, IDC_IDBLIST, LB_SETCOLUMNWIDTH, 21 * LOWORD(GetDialogBaseUnits()));
  ListDatabaseFiles(hDlg);
  char szName[PATH_SIZE] = "";
  GetDlgItemText(hDlg, IDC_IDBFILE, szName, sizeof szName);
  LoadInstrumentDB(hDlg, szName);
}

// ---- Editing -------------------------------------------------------------------------------

// The record the fields describe; false (with the range message) when a number is out of range.
bool RecordFromFields(HWND hDlg, IDBRECORD& r) {
  // Zeroes the reserved bytes too, which have no field in the dialog.
  r = IDBRECORD{};
  const int nProgram = FieldValue(hDlg, IDC_IDBPROGRAM, PROGRAM_MAX);
  const int nBank = FieldValue(hDlg, IDC_IDBBANK, BankMax(hDlg));
  // The program is reported before the bank when both are bad, and the focus goes to the field
  // named here.
  const int nBad = nProgram < 0 ? IDC_IDBPROGRAM : nBank < 0 ? IDC_IDBBANK : 0;
  if (nBad) {
    ErrorBox(IDS_IDBRANGE);
    SetFocus(GetDlgItem(hDlg, nBad));
    return false;
  }
  GetDlgItemText(hDlg, IDC_IDBNAME, r.szName, sizeof r.szName);
  // A box without a selection returns -1, which is raised to the first line. Channel and bank come
  // out as at least 1, so the 0 that means "none" does not arise from the fields.
  r.wPort = static_cast<WORD>(std::max(Selection(hDlg, IDC_IDBPORT), 0));
  r.wChannel = static_cast<WORD>(std::max(Selection(hDlg, IDC_IDBCHANNEL), 0) + 1);
  r.wProgram = static_cast<WORD>(nProgram + 1);
  r.wBank = static_cast<WORD>(nBank + 1);
  r.wRoland = Checked(hDlg, IDC_IDBROLAND) ? 1 : 0;
  return true;
}

void AddInstrumentRecord(HWND hDlg) {
  IDBRECORD r;
  if (!RecordFromFields(hDlg, r)) return;
  // The index from the sorted insertion is reused for the list box. LB_INSERTSTRING places the
  // line exactly there, which keeps line and record numbers equal.
  const size_t nAt = InsertRecord(stDialog.stRecords, r);
  Item(hDlg, IDC_IDBLIST, LB_INSERTSTRING, nAt, reinterpret_cast<LPARAM>(r.szName));
  SetUseChecks(hDlg);
  ShowInstrumentRecord(hDlg, static_cast<int>(nAt));
}

int ListSelection(HWND hDlg) { return static_cast<int>(Item(hDlg, IDC_IDBLIST, LB_GETCURSEL)); }

// Needs a line that passed HasLine; the erase is undefined for any other index.
void DeleteSelected(HWND hDlg, int nLine) {
  Item(hDlg, IDC_IDBLIST, LB_DELETESTRING, static_cast<WPARAM>(nLine));
  stDialog.stRecords.erase(stDialog.stRecords.begin() + nLine);
}

bool HasLine(int nLine) { return nLine >= 0 && nLine < static_cast<int>(stDialog.stRecords.size()); }

// Replaces by deleting and adding, so a changed name moves to its sorted place. The fields are
// checked before the deletion because AddInstrumentRecord gives up on bad fields, and by then the
// old record would be gone. Without a selected line this acts as Add.
void EditInstrumentRecord(HWND hDlg) {
  IDBRECORD r;
  if (!RecordFromFields(hDlg, r)) return;  // the record stays as it was
  const int nLine = ListSelection(hDlg);
  if (HasLine(nLine)) DeleteSelected(hDlg, nLine);
  AddInstrumentRecord(hDlg);
}

void RemoveInstrumentRecord(HWND hDlg) {
  const int nLine = ListSelection(hDlg);
  ClearFields(hDlg);
  if (!HasLine(nLine)) return;
  DeleteSelected(hDlg, nLine);
  SetUseChecks(hDlg);
  ShowInstrumentRecord(hDlg, HasLine(nLine) ? nLine : 0);
}

// Empties the dialog's memory and leaves the file on disk alone. The file name goes as well, so a
// save needs a name entered or picked again.
void ClearInstruments(HWND hDlg) {
  stDialog.stRecords.clear();
  Item(hDlg, IDC_IDBLIST, LB_RESETCONTENT);
  ClearFields(hDlg);
  Item(hDlg, IDC_IDBFILE, CB_SETCURSEL, static_cast<WPARAM>(-1));
  SetDlgItemText(hDlg, IDC_IDBFILE, "");
}

void SaveInstruments(HWND hDlg) {
  char szName[PATH_SIZE] = "";
  GetDlgItemText(hDlg, IDC_IDBFILE, szName, sizeof szName);
  if (!IsDatabaseName(szName)) {  // no file named: nothing to write to
    MessageBeep(0);
    SetFocus(GetDlgItem(hDlg, IDC_IDBFILE));
    return;
  }
  if (!WriteInstrumentDB(szName, stDialog.stRecords)) return void(ErrorBox(IDS_IDBWRITE));
  // A name saved for the first time joins the file list; the search from -1 covers all lines, so a
  // known name is not added twice.
  if (Item(hDlg, IDC_IDBFILE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(szName)) < 0)
    Item(hDlg, IDC_IDBFILE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szName));
}

// The second dialog changes the records in place through the pointer. Names are not touched, so
// the sort order and the list lines remain valid; only the fields need refreshing, which auditions
// the selected record again.
void ModifyAll(HWND hDlg) {
  if (!DialogBoxParam(hInst, "IDBMODIFYALL", hDlg, IDBMODIFYALLPROC, reinterpret_cast<LPARAM>(&stDialog.stRecords)))
    return;
  const int nLine = ListSelection(hDlg);
  ShowInstrumentRecord(hDlg, HasLine(nLine) ? nLine : 0);
}

// Writes the fields to the track, not the selected record, so values edited without pressing Edit
// count too. Checks come before the first assignment, so a range error leaves the track as it was.
// TRUE means the command was handled, in that case as well.
BOOL AcceptInstrument(HWND hDlg) {
  const int nProgram = FieldValue(hDlg, IDC_IDBPROGRAM, PROGRAM_MAX);
  const int nBank = FieldValue(hDlg, IDC_IDBBANK, BankMax(hDlg));
  const bool bBank = Checked(hDlg, IDC_IDBUSEBANK);
  // The bank matters only if it will be used: with its box clear, a bad bank does not prevent Ok
  // and the track keeps its bank and Roland setting.
  if (nProgram < 0 || (bBank && nBank < 0)) {
    ErrorBox(IDS_IDBRANGE);
    SetFocus(GetDlgItem(hDlg, nProgram < 0 ? IDC_IDBPROGRAM : IDC_IDBBANK));
    return TRUE;
  }
  TRACK& t = stTracks[stDialog.nTrack];
  char szName[21] = "";
  GetDlgItemText(hDlg, IDC_IDBNAME, szName, sizeof szName);
  lstrcpy(t.szInstrument, szName);
  t.cProg = static_cast<BYTE>(nProgram);
  if (bBank) {
    t.nBank = static_cast<std::int16_t>(nBank);
    t.bRoland = Checked(hDlg, IDC_IDBROLAND) ? 1 : 0;
  }
  if (Checked(hDlg, IDC_IDBUSECHAN) && Selection(hDlg, IDC_IDBCHANNEL) >= 0) t.cChan = static_cast<BYTE>(Selection(hDlg, IDC_IDBCHANNEL));
  if (Checked(hDlg, IDC_IDBUSEPORT) && Selection(hDlg, IDC_IDBPORT) >= 0) t.cPort = static_cast<BYTE>(Selection(hDlg, IDC_IDBPORT));
  char szFile[PATH_SIZE] = "";
  // The track remembers the file only when a line of the file list is selected. Otherwise the name
  // is stored empty, and the dialog opens on the default database next time.
  if (Selection(hDlg, IDC_IDBFILE) >= 0) GetDlgItemText(hDlg, IDC_IDBFILE, szFile, sizeof szFile);
  lstrcpy(t.szInstrDB, IsDatabaseName(szFile) ? szFile : "");
  stDialog.stRecords.clear();
  // Comes after all track fields are written, since it is given just the track number.
  SendTrackSetup(stDialog.nTrack);
  EndDialog(hDlg, 1);
  return TRUE;
}

// Cases that return are complete; the four arrow cases break out of the switch to share the
// audition at the end. A click on a list line shows and auditions it, a double click accepts.
BOOL InstrumentCommand(HWND hDlg, WORD wId, WORD wNotify) {
  switch (wId) {
    case IDC_IDBLIST:
      if (wNotify == LBN_SELCHANGE) ShowInstrumentRecord(hDlg, ListSelection(hDlg));
      if (wNotify == LBN_DBLCLK) return AcceptInstrument(hDlg);
      return TRUE;
    case IDC_IDBFILE:
      if (wNotify == CBN_SELCHANGE || wNotify == CBN_EDITCHANGE) LoadSelectedFile(hDlg, wNotify);
      return TRUE;
    case IDC_IDBPORT:
    case IDC_IDBCHANNEL:
      if (wNotify == CBN_SELCHANGE) SendDialogInstrument(hDlg);
      return TRUE;
    case IDC_IDBROLAND:
      // Checking the box auditions at once; clearing it sends nothing until the next change.
      if (Checked(hDlg, IDC_IDBROLAND)) SendDialogInstrument(hDlg);
      return TRUE;
    case IDC_IDBPROGUP: StepField(hDlg, IDC_IDBPROGRAM, PROGRAM_MAX, 1); break;
    case IDC_IDBPROGDOWN: StepField(hDlg, IDC_IDBPROGRAM, PROGRAM_MAX, -1); break;
    case IDC_IDBBANKUP: StepField(hDlg, IDC_IDBBANK, BankMax(hDlg), 1); break;
    case IDC_IDBBANKDOWN: StepField(hDlg, IDC_IDBBANK, BankMax(hDlg), -1); break;
    case IDC_IDBADD: AddInstrumentRecord(hDlg); return TRUE;
    case IDC_IDBEDIT: EditInstrumentRecord(hDlg); return TRUE;
    case IDC_IDBREMOVE: RemoveInstrumentRecord(hDlg); return TRUE;
    case IDC_IDBCLEAR: ClearInstruments(hDlg); return TRUE;
    case IDC_IDBMODIFYALL: ModifyAll(hDlg); return TRUE;
    case IDC_IDBSAVE: SaveInstruments(hDlg); return TRUE;
    case IDOK: return AcceptInstrument(hDlg);
    // Auditions leave the track's fields alone, so there is nothing to restore in them; the
    // track's setup is sent after whatever was last auditioned.
    case IDCANCEL:
      stDialog.stRecords.clear();
      SendTrackSetup(stDialog.nTrack);
      EndDialog(hDlg, 0);
      return TRUE;
    default: return FALSE;
  }
  SendDialogInstrument(hDlg);  // after an arrow
  return TRUE;
}

// ---- Modify All ----------------------------------------------------------------------------

void ModifyRecords(HWND hDlg, INSTRUMENTLIST& stRecords) {
  const int nPort = Selection(hDlg, IDC_IDBPORT), nChannel = Selection(hDlg, IDC_IDBCHANNEL);
  const int nBank = FieldValue(hDlg, IDC_IDBBANK, BANK_MAX);
  for (IDBRECORD& r : stRecords) {
    if (Checked(hDlg, IDC_IDBUSEPORT) && nPort >= 0) r.wPort = static_cast<WORD>(nPort);
    if (Checked(hDlg, IDC_IDBUSECHAN) && nChannel >= 0) r.wChannel = static_cast<WORD>(nChannel + 1);
    if (Checked(hDlg, IDC_IDBUSEBANK) && nBank >= 0) r.wBank = static_cast<WORD>(nBank + 1);
    r.wRoland = Checked(hDlg, IDC_IDBROLAND) ? 1 : 0;
  }
}

}  // namespace

// Bank select goes before the program change because a MIDI device applies the bank with the next
// program change. A failed message ends the sequence, so no program change follows half a bank
// select.
void SendInstrument(BYTE cPort, BYTE cChannel, BYTE cProgram, WORD wBank, bool bRoland) {
  if (cChannel > 15) return;
  const BYTE cControl = static_cast<BYTE>(0xB0 | cChannel);
  if (wBank != NO_BANK && bRoland) {
    if (!SendImmediate(cControl, 0, static_cast<BYTE>(wBank & 0x7F), cPort)) return;
  } else if (wBank != NO_BANK) {
    // The 14-bit bank is split into controller 0 (high 7 bits) and controller 32 (low 7 bits):
    // bank 300 sends 2 and 44.
    if (!SendImmediate(cControl, 0, static_cast<BYTE>((wBank >> 7) & 0x7F), cPort)) return;
    if (!SendImmediate(cControl, 32, static_cast<BYTE>(wBank & 0x7F), cPort)) return;
  }
  SendImmediate(static_cast<BYTE>(0xC0 | cChannel), cProgram & 0x7F, 0, cPort);
}

BOOL INSTRUMENTDBPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "instrument database")) return TRUE;
  switch (message) {
    // At WM_INITDIALOG lParam is the track number given by the opener.
    case WM_INITDIALOG: InitInstrumentDialog(hDlg, static_cast<std::int16_t>(lParam)); return TRUE;
    // Relies on the 16-bit layout of WM_COMMAND: the control id is all of wParam and the
    // notification code is the high word of lParam.
    case WM_COMMAND: return InstrumentCommand(hDlg, static_cast<WORD>(wParam), HIWORD(lParam));
    default: return FALSE;
  }
}

BOOL IDBMODIFYALLPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  // Holds the caller's list between WM_INITDIALOG and Ok. The dialog is modal, so the list
  // outlives it.
  static INSTRUMENTLIST* lpRecords;
  if (DialogHelp(hDlg, message, wParam, "instrument database")) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      lpRecords = reinterpret_cast<INSTRUMENTLIST*>(lParam);
      FillPorts(hDlg, IDC_IDBPORT);
      FillChannels(hDlg, IDC_IDBCHANNEL);
      SetDlgItemInt(hDlg, IDC_IDBBANK, 0, FALSE);
      return TRUE;
    case WM_COMMAND:
      // The records change here, while the controls still exist to be read. Cancel ends with 0 and
      // the list untouched.
      if (wParam == IDOK) ModifyRecords(hDlg, *lpRecords);
      if (wParam == IDOK || wParam == IDCANCEL) EndDialog(hDlg, wParam == IDOK);
      return wParam == IDOK || wParam == IDCANCEL;
    default: return FALSE;
  }
}
