#include "realtime.h"

#include <algorithm>
#include <cstdlib>

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace platform::hw {
namespace {

bool RealTimeSwitchedOff() {
  const char* off = std::getenv("LINKORA_NO_REALTIME");
  return off && *off && *off != '0';
}

bool SetFifo(int priority) {
  sched_param param{};
  param.sched_priority = priority;
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

// What an unprivileged user may ask for: the soft limit, as JACK users set it for the audio group.
int GrantedByLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_RTPRIO, &limit) != 0) return 0;
  return limit.rlim_cur == RLIM_INFINITY ? sched_get_priority_max(SCHED_FIFO)
                                         : static_cast<int>(limit.rlim_cur);
}

}  // namespace

int RaiseToRealTime(int wanted) {
  prctl(PR_SET_TIMERSLACK, 1UL);  // wake at the deadline, not up to 50 us after it
  if (RealTimeSwitchedOff()) return 0;
  if (SetFifo(wanted)) return wanted;
  int granted = std::min(wanted, GrantedByLimit());
  return granted > 0 && SetFifo(granted) ? granted : 0;
}

}  // namespace platform::hw
