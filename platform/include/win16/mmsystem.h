// The multimedia services: the multimedia timer and the MIDI devices.
//
// Timer callbacks and every MIDI callback (MIM_*, MOM_*) run at interrupt time: on the layer's
// interrupt thread, one interrupt at a time, never under the task lock. From there only
// PostMessage reaches a window.
#pragma once

#include <win16/types.h>

#include <cstdint>

// An address or a handle passed through a callback's parameters: pointer-sized here.
using DWORD_PTR = std::uintptr_t;

using MMRESULT = UINT;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_NOTENABLED = 3;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;   // the host port or its server went away
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

constexpr MMRESULT MIDIERR_UNPREPARED = 64;
constexpr MMRESULT MIDIERR_STILLPLAYING = 65;
constexpr MMRESULT MIDIERR_NOMAP = 66;
constexpr MMRESULT MIDIERR_NOTREADY = 67;
constexpr MMRESULT MIDIERR_NODEVICE = 68;

constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;

// ---- Multimedia timer ------------------------------------------------------------------------
struct TIMECAPS {
  UINT wPeriodMin;  // 1 ms
  UINT wPeriodMax;  // 1000 ms
};

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;

// Runs at interrupt time. A periodic event's callbacks keep to the grid start + k * period on the
// monotonic clock; a callback never overlaps itself, and grid points that pass while one runs
// late are skipped rather than made up in a burst.
using LPTIMECALLBACK = void (*)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR dw1,
                                DWORD_PTR dw2);

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
MMRESULT timeBeginPeriod(UINT period);  // TIMERR_NOCANDO outside 1..1000
MMRESULT timeEndPeriod(UINT period);
// Returns the event id, 0 when the delay is outside 1..1000 or there is no callback.
UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                  UINT flags);
// Once it returns, the event's callback is not running and never runs again (unless called from
// that very callback, which then finishes normally).
MMRESULT timeKillEvent(UINT timerId);
DWORD timeGetTime();  // milliseconds on the monotonic clock, wrapping at 32 bits

// ---- MIDI devices ----------------------------------------------------------------------------
// Output devices: the loopback outputs first (always present), then the host's MIDI destinations
// (ALSA sequencer, JACK). Input devices: the loopback inputs, the suite's own input port on each
// host server ("Linkora In"), then the host's MIDI sources. The ports of the suite's own clients
// ("Linkora", on JACK also "Linkora-01", …) are never among the host's: the suite is not wired
// to itself. Device numbers are fixed from one midiOutGetNumDevs / midiInGetNumDevs to the
// next, which looks at the host's ports again.
using HMIDIOUT = HANDLE;
using HMIDIIN = HANDLE;

constexpr UINT MIDI_MAPPER = 0xFFFF;  // device -1: the MIDI mapper, an output
constexpr UINT MIDIMAPPER = MIDI_MAPPER;
constexpr int MAXPNAMELEN = 32;
// The loopback pairs: output device n sends to input device n, for n below this count.
constexpr UINT MIDI_LOOPBACK_DEVICES = 2;

constexpr UINT MOD_MIDIPORT = 1;
constexpr UINT MOD_SYNTH = 2;
constexpr UINT MOD_SQSYNTH = 3;
constexpr UINT MOD_FMSYNTH = 4;
constexpr UINT MOD_MAPPER = 5;

// The capability records keep the 16-bit layout.
#pragma pack(push, 1)
struct MIDIOUTCAPS {
  WORD wMid;
  WORD wPid;
  WORD vDriverVersion;
  char szPname[MAXPNAMELEN];  // the host's port name, cut to 31 characters
  WORD wTechnology;           // MOD_MIDIPORT, or MOD_MAPPER for the mapper
  WORD wVoices;
  WORD wNotes;
  WORD wChannelMask;
  DWORD dwSupport;
};
static_assert(sizeof(MIDIOUTCAPS) == 50);

struct MIDIINCAPS {
  WORD wMid;
  WORD wPid;
  WORD vDriverVersion;
  char szPname[MAXPNAMELEN];
};
static_assert(sizeof(MIDIINCAPS) == 38);
#pragma pack(pop)

// A long-message buffer. It holds host addresses, so it is an in-memory record (allocate
// sizeof(MIDIHDR)), not a byte-exact one.
struct MIDIHDR {
  LPSTR lpData;
  DWORD dwBufferLength;
  DWORD dwBytesRecorded;
  DWORD dwUser;
  DWORD dwFlags;
  MIDIHDR* lpNext;  // an input device takes its next buffer through this link
  DWORD reserved;
};
using LPMIDIHDR = MIDIHDR*;

constexpr DWORD MHDR_DONE = 0x00000001;
constexpr DWORD MHDR_PREPARED = 0x00000002;
constexpr DWORD MHDR_INQUEUE = 0x00000004;

constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_WINDOW = 0x00010000;  // not offered: MMSYSERR_INVALFLAG
constexpr DWORD CALLBACK_FUNCTION = 0x00030000;

constexpr UINT MM_MIM_OPEN = 0x3C1;
constexpr UINT MM_MIM_CLOSE = 0x3C2;
constexpr UINT MM_MIM_DATA = 0x3C3;
constexpr UINT MM_MIM_LONGDATA = 0x3C4;
constexpr UINT MM_MIM_ERROR = 0x3C5;
constexpr UINT MM_MIM_LONGERROR = 0x3C6;
constexpr UINT MM_MOM_OPEN = 0x3C7;
constexpr UINT MM_MOM_CLOSE = 0x3C8;
constexpr UINT MM_MOM_DONE = 0x3C9;
constexpr UINT MIM_OPEN = MM_MIM_OPEN;
constexpr UINT MIM_CLOSE = MM_MIM_CLOSE;
constexpr UINT MIM_DATA = MM_MIM_DATA;
constexpr UINT MIM_LONGDATA = MM_MIM_LONGDATA;
constexpr UINT MIM_ERROR = MM_MIM_ERROR;
constexpr UINT MIM_LONGERROR = MM_MIM_LONGERROR;
constexpr UINT MOM_OPEN = MM_MOM_OPEN;
constexpr UINT MOM_CLOSE = MM_MOM_CLOSE;
constexpr UINT MOM_DONE = MM_MOM_DONE;

// The callback of CALLBACK_FUNCTION, at interrupt time. MIM_DATA: dw1 is the short message
// (status in the low byte), dw2 its time stamp in milliseconds since midiInStart. MIM_LONGDATA:
// dw1 is the MIDIHDR (done, bytes recorded set), dw2 the time stamp. MOM_DONE: dw1 is the MIDIHDR.
using LPMIDICALLBACK = void (*)(HANDLE device, UINT message, DWORD_PTR instance, DWORD_PTR dw1,
                                DWORD_PTR dw2);

UINT midiOutGetNumDevs();
MMRESULT midiOutGetDevCaps(UINT deviceId, MIDIOUTCAPS* caps, UINT size);
MMRESULT midiOutOpen(HMIDIOUT* out, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance,
                     DWORD flags);
// MIDIERR_STILLPLAYING while long messages are queued: reset first.
MMRESULT midiOutClose(HMIDIOUT out);
// Returns every queued buffer (MOM_DONE has run for each when it returns) and sends all notes
// off on the 16 channels.
MMRESULT midiOutReset(HMIDIOUT out);
// A status byte below 80h uses the running status of the last message sent.
MMRESULT midiOutShortMsg(HMIDIOUT out, DWORD message);
MMRESULT midiOutPrepareHeader(HMIDIOUT out, MIDIHDR* header, UINT size);
MMRESULT midiOutUnprepareHeader(HMIDIOUT out, MIDIHDR* header, UINT size);
// Queues the buffer's bytes (any part of a system-exclusive message, or several); MHDR_DONE
// and MOM_DONE follow once they have gone out, in order with the short messages around them.
MMRESULT midiOutLongMsg(HMIDIOUT out, MIDIHDR* header, UINT size);

UINT midiInGetNumDevs();
MMRESULT midiInGetDevCaps(UINT deviceId, MIDIINCAPS* caps, UINT size);
MMRESULT midiInOpen(HMIDIIN* in, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance,
                    DWORD flags);
MMRESULT midiInClose(HMIDIIN in);  // MIDIERR_STILLPLAYING while buffers are queued: reset first
MMRESULT midiInStart(HMIDIIN in);
MMRESULT midiInStop(HMIDIIN in);   // a partly filled buffer comes back
// Stops input and returns every queued buffer (MIM_LONGDATA has run for each when it returns).
MMRESULT midiInReset(HMIDIIN in);
MMRESULT midiInPrepareHeader(HMIDIIN in, MIDIHDR* header, UINT size);
MMRESULT midiInUnprepareHeader(HMIDIIN in, MIDIHDR* header, UINT size);
// Queues a buffer for system-exclusive input. A buffer that came back may also be handed back
// by clearing MHDR_DONE and setting MHDR_INQUEUE in its flags, provided the buffers are linked
// through lpNext into a ring: the device takes the next buffer by that link when it needs one.
MMRESULT midiInAddBuffer(HMIDIIN in, MIDIHDR* header, UINT size);

namespace platform::mm {
// For tests: while loopback cable n is held, its output device answers MIDIERR_NOTREADY to
// short and long messages, and both its devices answer MIDIERR_STILLPLAYING to a close.
void HoldLoopback(UINT cable, bool held);
}  // namespace platform::mm

// ---- MCI command strings -----------------------------------------------------------------------
// The command strings songs use to start audio with the music: open, play, pause, resume, stop,
// seek, status and close of "waveaudio" devices, which play WAV files through the suite's JACK
// audio ports. Every other command gets MCI's own error. A command never waits ("wait" and
// "notify" are taken and ignored, no notification is posted); devices and aliases belong to
// the task that opened them. The return string, when given, is always terminated.
using MCIERROR = DWORD;

constexpr MCIERROR MCIERR_BASE = 256;
constexpr MCIERROR MCIERR_UNRECOGNIZED_KEYWORD = MCIERR_BASE + 3;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;
constexpr MCIERROR MCIERR_OUT_OF_MEMORY = MCIERR_BASE + 8;
constexpr MCIERROR MCIERR_CANNOT_LOAD_DRIVER = MCIERR_BASE + 10;
constexpr MCIERROR MCIERR_MISSING_COMMAND_STRING = MCIERR_BASE + 11;
constexpr MCIERROR MCIERR_PARAM_OVERFLOW = MCIERR_BASE + 12;
constexpr MCIERROR MCIERR_MISSING_STRING_ARGUMENT = MCIERR_BASE + 13;
constexpr MCIERROR MCIERR_BAD_INTEGER = MCIERR_BASE + 14;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = MCIERR_BASE + 17;
constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = MCIERR_BASE + 18;
constexpr MCIERROR MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;
constexpr MCIERROR MCIERR_DEVICE_NOT_READY = MCIERR_BASE + 20;
constexpr MCIERROR MCIERR_CANNOT_USE_ALL = MCIERR_BASE + 23;
constexpr MCIERROR MCIERR_EXTENSION_NOT_FOUND = MCIERR_BASE + 25;
constexpr MCIERROR MCIERR_OUTOFRANGE = MCIERR_BASE + 26;
constexpr MCIERROR MCIERR_FLAGS_NOT_COMPATIBLE = MCIERR_BASE + 28;
constexpr MCIERROR MCIERR_DUPLICATE_ALIAS = MCIERR_BASE + 33;
constexpr MCIERROR MCIERR_MISSING_DEVICE_NAME = MCIERR_BASE + 36;
constexpr MCIERROR MCIERR_NO_CLOSING_QUOTE = MCIERR_BASE + 38;
constexpr MCIERROR MCIERR_DUPLICATE_FLAGS = MCIERR_BASE + 39;
constexpr MCIERROR MCIERR_INVALID_FILE = MCIERR_BASE + 40;
constexpr MCIERROR MCIERR_EXTRA_CHARACTERS = MCIERR_BASE + 49;

MCIERROR mciSendString(LPCSTR command, LPSTR returnString, UINT returnSize, HWND callback);
// FALSE (and an empty buffer) for a code without a text; the text is cut to size - 1.
BOOL mciGetErrorString(MCIERROR error, LPSTR buffer, UINT size);

namespace platform::mci {
// The directory the calling task's file names resolve in: the song's. A name may not leave it
// (no "..", no absolute path elsewhere, no symbolic link out of it); until a directory is set,
// no file opens.
void SetSongDirectory(const char* directory);
// Closes every device the calling task opened: at Stop, at a song change, at exit. A task's
// devices close by themselves when the task ends.
void CloseTaskDevices();
}  // namespace platform::mci
