// A job through a real print service: the destination is offered by the set-up form, and the
// document handed to it completes. Skipped without a print service unless
// LINKORA_REQUIRE_CUPS is set (tools/dev test starts a private one with a file queue).
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/keys.h>
#include <win16/kernel.h>
#include <win16/print.h>
#include <win16/screen.h>
#include <win16/session.h>
#include <win16/user.h>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr int IDC_PRINTER = 1136;

// The LINKORA_CUPS_QUEUE variable wins over the first destination CUPS lists, and an empty result
// means there is none. The name is copied into a string before cupsFreeDests releases the array it
// came from.
std::string FirstQueue() {
  if (const char* queue = std::getenv("LINKORA_CUPS_QUEUE")) return queue;
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::string name = count > 0 ? dests[0].name : "";
  cupsFreeDests(count, dests);
  return name;
}

// A job missing from the list reads as pending, so the caller's polling goes on until its
// deadline. CUPS_WHICHJOBS_ALL matters here: a list of active jobs alone would drop the job once
// it completes.
ipp_jstate_t StateOf(const std::string& queue, int job) {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  for (int i = 0; i < count; ++i)
    if (jobs[i].id == job) state = jobs[i].state;
  cupsFreeJobs(count, jobs);
  return state;
}

int NewestJob(const std::string& queue) {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  int newest = 0;
  for (int i = 0; i < count; ++i) newest = std::max(newest, jobs[i].id);
  cupsFreeJobs(count, jobs);
  return newest;
}

// Runs as a timer callback while PrintDlg is still waiting for the user. Until the active window
// is the set-up form it returns with the timer left running, so the next tick tries again.
void Choose(HWND, UINT, UINT id, DWORD) {
  const HWND dlg = GetActiveWindow();
  char caption[64] = "";
  GetWindowText(dlg, caption, sizeof caption);
  if (std::string(caption) != "Print Setup") return;
  // Stopped before the form is touched, so that a later tick does not drive it a second time.
  KillTimer(0, id);
  const std::string queue = FirstQueue();
  // Starting at -1 searches from the first entry, and the exact form keeps "Office" from matching
  // "Office2".
  const LRESULT index = SendDlgItemMessage(dlg, IDC_PRINTER, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(queue.c_str()));
  EXPECT_GE(index, 1);  // after "PDF file"
  SendDlgItemMessage(dlg, IDC_PRINTER, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  const HWND ok = GetDlgItem(dlg, IDOK);
  platform::screen::Click(ok, POINT{5, 5}, VK_LBUTTON);
}

TEST(PrintServiceTest, AJobHandedToADestinationCompletes) {
  const std::string queue = FirstQueue();
  if (queue.empty()) {
    if (std::getenv("LINKORA_REQUIRE_CUPS")) FAIL() << "no print service destination";
    GTEST_SKIP() << "no print service";
  }
  platform::ScopedTask task;
  const int before = NewestJob(queue);
  PRINTDLG pd{sizeof(PRINTDLG), 0, 0, 0, 0, PD_PRINTSETUP | PD_RETURNDC, 0, 0, 0, 0, 1, 0};
  // The timer has to exist before PrintDlg, which does not return until the form is closed.
  SetTimer(0, 0, 20, Choose);
  ASSERT_TRUE(PrintDlg(&pd));
  ASSERT_NE(pd.hDC, 0);
  const DOCINFO info{sizeof(DOCINFO), "Service Test", nullptr};
  ASSERT_GT(StartDoc(pd.hDC, &info), 0);
  ASSERT_GT(StartPage(pd.hDC), 0);
  Rectangle(pd.hDC, 300, 300, 900, 600);
  ASSERT_GT(EndPage(pd.hDC), 0);
  ASSERT_GT(EndDoc(pd.hDC), 0);
  DeleteDC(pd.hDC);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);

  const int job = NewestJob(queue);
  ASSERT_GT(job, before);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  ipp_jstate_t state = StateOf(queue, job);
  // The job states are ordered, so this leaves the loop on stopped, cancelled, aborted or
  // completed, and only the last passes the check below.
  while (state < IPP_JSTATE_STOPPED && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    state = StateOf(queue, job);
  }
  EXPECT_EQ(state, IPP_JSTATE_COMPLETED);
  if (const char* output = std::getenv("LINKORA_CUPS_OUTPUT")) {
    // The head starts as four NUL characters, so an output file that cannot be opened fails the
    // comparison too.
    std::ifstream in(output, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
  }
}

}  // namespace
