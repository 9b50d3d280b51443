/*
 * Keeps the selected tracks' lists locked for an object's lifetime and spreads a job over them on
 * several threads. The constructor collects the lists in track order, RunAtOnce deals out their
 * indexes through one shared counter, and the destructor unlocks them.
 */
#include "lists.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

SelectedLists::SelectedLists() {
  ForEachSelectedTrack([this](std::int16_t nTrack, EVENTLIST*) {
    // Locked once more for the time this lives; ForEachSelectedTrack lets go of its own lock.
    if (auto* lpList = static_cast<EVENTLIST*>(GlobalLock(stTracks[nTrack].hEvents))) stLists_.push_back({nTrack, lpList});
  });
}

SelectedLists::~SelectedLists() {
  for (const SELECTEDLIST& stList : stLists_) GlobalUnlock(stTracks[stList.nTrack].hEvents);
}

void SelectedLists::RunAtOnce(const std::function<void(std::size_t)>& fnJob) {
  std::atomic<std::size_t> nNext{0};
  std::exception_ptr pFirstError;
  std::mutex stErrorMutex;
  const auto Work = [&] {
    // Each index goes to one thread only. An exception must not leave a thread, which would end
    // the program, so it is kept and the remaining jobs still run.
    for (std::size_t k; (k = nNext.fetch_add(1)) < stLists_.size();) {
      try {
        fnJob(k);
      } catch (...) {
        std::lock_guard stGuard(stErrorMutex);
        if (!pFirstError) pFirstError = std::current_exception();
      }
    }
  };
  // The caller works too: 3 lists on 8 processors start 2 threads.
  const std::size_t nThreads = std::min<std::size_t>(stLists_.size(), std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> stThreads;
  for (std::size_t n = 1; n < nThreads; ++n) {
    try {
      stThreads.emplace_back(Work);
    } catch (const std::system_error&) {
      break;  // the threads there are share the work
    }
  }
  Work();
  // Work refers to locals here, so every thread must end before they go.
  for (std::thread& stThread : stThreads) stThread.join();
  if (pFirstError) std::rethrow_exception(pFirstError);
}
