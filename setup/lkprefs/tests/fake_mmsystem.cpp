// A multimedia library with three MIDI inputs and twelve outputs, for the device list test: it is
// installed under the library's name in the system directory, which is searched first. Its
// entry points carry the plain names a program looks up.
#include <win16/mmsystem.h>

#include <cstdio>

UINT FakeInCount() __asm__("midiInGetNumDevs");
UINT FakeOutCount() __asm__("midiOutGetNumDevs");
MMRESULT FakeInCaps(UINT, MIDIINCAPS*, UINT) __asm__("midiInGetDevCaps");
MMRESULT FakeOutCaps(UINT, MIDIOUTCAPS*, UINT) __asm__("midiOutGetDevCaps");

UINT FakeInCount() { return 3; }
UINT FakeOutCount() { return 12; }

MMRESULT FakeInCaps(UINT wDevice, MIDIINCAPS* lpCaps, UINT) {
  std::snprintf(lpCaps->szPname, sizeof lpCaps->szPname, "Keyboard %u", wDevice + 1);
  return MMSYSERR_NOERROR;
}

MMRESULT FakeOutCaps(UINT wDevice, MIDIOUTCAPS* lpCaps, UINT) {
  std::snprintf(lpCaps->szPname, sizeof lpCaps->szPname, "Synth %u", wDevice + 1);
  return MMSYSERR_NOERROR;
}
