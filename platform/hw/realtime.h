// Real-time priority for the threads that keep MIDI on time: the interrupt thread and the MIDI
// output senders. The precision of their deadlines comes from this priority and from sleeping to
// absolute deadlines, never from spinning.
#pragma once

namespace platform::hw {

// Moves the calling thread to SCHED_FIFO at the wanted priority, or at the highest that
// RLIMIT_RTPRIO grants, and makes its timers wake at their deadline (no timer slack).
// Returns the priority it got; 0 when the system grants none (or LINKORA_NO_REALTIME is set),
// and the thread stays at normal priority.
int RaiseToRealTime(int wanted);

}  // namespace platform::hw
