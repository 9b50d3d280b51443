/*
 * Drives modal dialogs from inside their own message loop and builds the song data they work on.
 * RunWith stores the steps in one shared script, starts a timer and calls the command; while the
 * command's dialog waits for input, the timer runs the steps against whichever dialog is active.
 * The event helpers fill and read tracks through their global memory handles, so a locked list has
 * to be unlocked again. EditingTest resets the shared song, filter and block state, then loads the
 * controls and creates the frame window before a test body runs.
 */
#include "editing_fixture.h"
#include "sysex.h"

#include <program.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/keys.h>
#include <win16/screen.h>
#include <win16/user.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

// The frame and the program's title, for the tests that run without the program's globals; those
// that link them (the editing links playback, which reads them) take the program's own.
__attribute__((weak)) extern const PROGRAMINFO stProgramInfo = {"Tivrel", "Tivrel.HLP", "Tivrel.FileList", 2, 10, ' '};
__attribute__((weak)) HWND hFrameWnd;

namespace editing_test {

namespace {

// There is a single script, so one RunWith cannot be nested in another. nNext is the step still
// waiting to succeed, and wTimer is 0 while no timer runs.
struct SCRIPT {
  std::vector<Step> stSteps;
  std::size_t nNext = 0;
  UINT wTimer = 0;
};

SCRIPT stScript;

// May be called repeatedly: clearing the id keeps a second call from killing a timer that is
// already gone.
void StopScript() {
  if (stScript.wTimer) KillTimer(0, stScript.wTimer);
  stScript.wTimer = 0;
}

// Runs at most one step per tick, and nNext moves on only when that step answers true. The timer
// stops with the last step, so a script has to end with one that closes the dialog, or the command
// never returns.
void RunStep(HWND, UINT, UINT, DWORD) {
  if (stScript.nNext < stScript.stSteps.size() && stScript.stSteps[stScript.nNext]()) ++stScript.nNext;
  if (stScript.nNext == stScript.stSteps.size()) StopScript();
}

void Pump() {
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace

// The channel is merged into the status unmasked and must be 0 to 15: channel 2 gives 0x92. The
// length becomes an absolute off time, so 240 ticks from 480 end at 720.
EVENT Note(LONG lTime, BYTE cKey, BYTE cVelocity, LONG lLength, BYTE cChannel) {
  EVENT e = MakeEvent(static_cast<BYTE>(0x90 | cChannel), lTime, cKey, cVelocity);
  e.cOffVel = 64;
  e.lOffTime = lTime + lLength;
  return e;
}

EVENT Channel(BYTE cStatus, LONG lTime, BYTE cData1, BYTE cData2) { return MakeEvent(cStatus, lTime, cData1, cData2); }

// The block holds the length twice, as two 4-byte fields, then the bytes from offset 8. The ninth
// extra byte stays zero and ends the text: "hello" takes 14 bytes with 5 in both fields. An event
// that is never put into a track must have its block freed by the caller.
EVENT WithData(BYTE cStatus, LONG lTime, const std::string& bytes) {
  EVENT e = MakeEvent(cStatus, lTime);
  const auto dwLength = static_cast<DWORD>(bytes.size());
  const HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, dwLength + 9);
  auto* lpData = static_cast<BYTE*>(GlobalLock(hData));
  std::memcpy(lpData, &dwLength, 4);
  std::memcpy(lpData + 4, &dwLength, 4);
  std::memcpy(lpData + 8, bytes.data(), dwLength);
  GlobalUnlock(hData);
  SetEventData(e, hData);
  return e;
}

// Takes the length from the second field, so zero bytes inside the data are kept. An event without
// a block gives an empty string.
std::string DataOf(const EVENT& stEvent) {
  const HGLOBAL hData = EventData(stEvent);
  auto* lpData = hData ? static_cast<const BYTE*>(GlobalLock(hData)) : nullptr;
  if (!lpData) return "";
  DWORD dwLength;
  std::memcpy(&dwLength, lpData + 4, 4);
  std::string bytes(reinterpret_cast<const char*>(lpData + 8), dwLength);
  GlobalUnlock(hData);
  return bytes;
}

// Each insertion continues from the list pointer the previous one returned, not from the first
// pointer.
void AddEvents(std::int16_t nTrack, const std::vector<EVENT>& stEvents) {
  EVENTLIST* lpList = GetTrackEvents(nTrack);
  ASSERT_NE(lpList, nullptr);
  for (const EVENT& e : stEvents) lpList = InsertTrackEvent(e, nTrack, lpList);
  Unlock(nTrack);
}

// lCount includes the end event, hence the count less one. The events are copies, but an attached
// data handle in them is still the track's own block.
std::vector<EVENT> Events(std::int16_t nTrack) {
  std::vector<EVENT> stEvents;
  const HGLOBAL hList = stTracks[nTrack].hEvents;
  auto* lpList = hList ? static_cast<EVENTLIST*>(GlobalLock(hList)) : nullptr;
  if (!lpList) return stEvents;
  stEvents.assign(ListEvents(lpList), ListEvents(lpList) + lpList->lCount - 1);
  GlobalUnlock(hList);
  return stEvents;
}

// Answers -1 when the last event is not an end event. The time is copied before the unlock because
// stEnd refers into the locked block. The track must already have a list.
LONG EndTime(std::int16_t nTrack) {
  EVENTLIST* lpList = Lock(nTrack);
  const EVENT& stEnd = ListEvents(lpList)[lpList->lCount - 1];
  const LONG lTime = stEnd.cStatus == EV_END ? stEnd.lTime : -1;
  Unlock(nTrack);
  return lTime;
}

std::vector<LONG> Times(std::int16_t nTrack) {
  std::vector<LONG> stTimes;
  for (const EVENT& e : Events(nTrack)) stTimes.push_back(LONG{e.lTime});
  return stTimes;
}

EVENTLIST* Lock(std::int16_t nTrack) { return static_cast<EVENTLIST*>(GlobalLock(stTracks[nTrack].hEvents)); }

// Also clears the track's stored pointer, which must not be used once the block is unlocked.
void Unlock(std::int16_t nTrack) {
  GlobalUnlock(stTracks[nTrack].hEvents);
  stTracks[nTrack].lpEvents = 0;
}

void SelectOnly(std::initializer_list<std::int16_t> stChosen) {
  std::memset(stSelected, 0, sizeof stSelected);
  for (std::int16_t n : stChosen) stSelected[n] = 1;
}

HWND ActiveDialog() {
  const HWND hActive = GetActiveWindow();
  return hActive != hFrameWnd ? hActive : 0;
}

// The step counts as done even when an expectation inside it fails, so a failed check is reported
// once and the script goes on.
Step Check(std::function<void()> fnCheck) {
  return [fnCheck] {
    if (!ActiveDialog()) return false;
    fnCheck();
    return true;
  };
}

// Clicks the middle of the control, and is tried again while the dialog or the control does not
// exist yet.
Step Click(int nId) {
  return [nId] {
    const HWND hItem = ActiveDialog() ? GetDlgItem(ActiveDialog(), nId) : 0;
    if (!hItem) return false;
    RECT rc;
    GetClientRect(hItem, &rc);
    return platform::screen::Click(hItem, POINT{rc.right / 2, rc.bottom / 2}, VK_LBUTTON);
  };
}

// Keeps the pointer, not a copy, so the text must live until the script has run.
Step SetText(int nId, const char* szText) {
  return [nId, szText] {
    if (!ActiveDialog()) return false;
    SetDlgItemText(ActiveDialog(), nId, szText);
    return true;
  };
}

Step Press(UINT wKey) {
  return [wKey] { return ActiveDialog() && platform::screen::PressKey(wKey); };
}

void RunWith(std::vector<Step> stSteps, const std::function<void()>& fnCommand) {
  StopScript();
  stScript = SCRIPT{std::move(stSteps), 0, 0};
  // The timer has to start before the command, which does not return until its dialogs have
  // closed.
  stScript.wTimer = SetTimer(0, 0, 5, RunStep);
  fnCommand();
  EXPECT_EQ(stScript.nNext, stScript.stSteps.size()) << "steps left over";
  StopScript();
}

Step Picture(const char* szName) {
  // Shared because the step is stored as a copyable function whose captured values are constant;
  // all its copies must see the same flag.
  auto bWaited = std::make_shared<bool>(false);
  return [szName, bWaited] {
    if (!ActiveDialog()) return false;
    if (!*bWaited) return *bWaited = true, false;
    EXPECT_TRUE(SavePicture(ActiveDialog(), szName)) << szName;
    return true;
  };
}

std::string ItemText(int nId) {
  char szText[256] = "";
  GetDlgItemText(ActiveDialog(), nId, szText, sizeof szText);
  return szText;
}

// An error from creating the directory is not reported here; the result is that of writing the
// picture.
bool SavePicture(HWND hWnd, const std::string& name) {
  const char* szRoot = std::getenv("LINKORA_TEST_OUTPUT");
  const std::filesystem::path dir = std::filesystem::path(szRoot ? szRoot : ".") / "editing";
  std::error_code stError;
  std::filesystem::create_directories(dir, stError);
  return platform::screen::SaveWindowPng(hWnd, (dir / name).string());
}

void RegisterHexEditor() {
  WNDCLASS wc{};
  wc.lpfnWndProc = TVRLHEXEDITPROC;
  wc.cbWndExtra = 26;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "TVHexEditWClass";
  RegisterClass(&wc);
}

void UnregisterHexEditor() { UnregisterClass("TVHexEditWClass", 0); }

void EditingTest::SetUp() {
  StartEmptySong();
  DeleteUndo();
  stEventFilter = stDefaultFilter;
  bAllEvents = bUseFilter = 0;
  nEditOption = 0;
  lBlockStart = lBlockEnd = 0;
  SelectOnly({0});
  // The settings directory, as the start-up leaves it: the program's own.
  const std::string home = std::string(std::getenv("LINKORA_HOME")) + "/";
  std::error_code stError;
  std::filesystem::create_directories(home, stError);
  lstrcpy(szSettingsDir, home.c_str());
  // On 16-bit Windows a LoadLibrary result below 32 is an error code, not a handle.
  hControls_ = LoadLibrary("OVCTRL.dll");
  ASSERT_GE(hControls_, 32);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "EditingTestFrame";
  RegisterClass(&wc);
  hFrameWnd = CreateWindow("EditingTestFrame", "Tivrel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
  ASSERT_NE(hFrameWnd, 0);
  // Clears the messages left by creating the window before the first script starts.
  Pump();
}

void EditingTest::TearDown() {
  // The timer goes first, so that no step can run while the song and the frame are being taken
  // down.
  StopScript();
  DeleteUndo();
  FreeSong();
  DestroyWindow(hFrameWnd);
  hFrameWnd = 0;
  UnregisterClass("EditingTestFrame", 0);
  // TearDown also runs after a failed SetUp, when there may be no library to free.
  if (hControls_ >= 32) FreeLibrary(hControls_);
}

}  // namespace editing_test
