// The interface manager LINKORA as the programs see it: rings, messages, parameters, exports.
#pragma once

#include <win16/types.h>

#include <cstddef>
#include <cstdint>

using INT16 = std::int16_t;

// ---- Rings ------------------------------------------------------------------------------------
// A ring of capacity wSize lies in one global block of wSize + 15 bytes: this header, then the
// data from byte 14. Seven 16-bit words need no packing to be byte-exact.
struct MIDIRING {
  WORD wSize;       // capacity of the data area
  WORD wWrite;      // written only by the producer, after the event's bytes
  WORD wRead;       // written only by the consumer
  WORD wLastPort;   // output rings: port of the last event taken out
  WORD wReserved[3];
};
static_assert(sizeof(MIDIRING) == 14);
static_assert(offsetof(MIDIRING, wLastPort) == 6);

constexpr DWORD RING_HEADER = 14;
constexpr DWORD RING_SLACK = 15;  // a ring's block is its capacity plus this

inline BYTE* RingData(MIDIRING* lpRing) { return reinterpret_cast<BYTE*>(lpRing) + RING_HEADER; }

// Connection modes of OPENMIDI.
constexpr INT16 OM_TICKS = 1;
constexpr INT16 OM_MSECS = 2;
constexpr INT16 OM_IMMEDIATE = 4;
constexpr INT16 OM_SYSEXONLY = 8;
constexpr BYTE MIDI_ENDMARK = 0xFC;  // alone in an output ring: the end of the data

// ---- Tempo map --------------------------------------------------------------------------------
// A TempoRing is a MIDIRING header (wWrite marks the end) followed by 7-byte records.
#pragma pack(push, 1)
struct TEMPOEVENT {
  BYTE cType;
  DWORD lTick;
  WORD wValue;
};
#pragma pack(pop)
static_assert(sizeof(TEMPOEVENT) == 7);

constexpr BYTE TE_TEMPO = 0xF1;
constexpr BYTE TE_BEATS = 0xF2;
constexpr BYTE TE_BEATLEN = 0xF3;
constexpr BYTE TE_ACCENT = 0xF4;
constexpr BYTE TE_TEMPOQUIET = 0xF5;
constexpr BYTE TE_END = 0xFC;

// ---- Window messages --------------------------------------------------------------------------
constexpr UINT IM_INPUT = 0x1110;
constexpr UINT IM_STARTED = 0x1111;
constexpr UINT IM_STOPPED = 0x1112;
constexpr UINT IM_POSITION = 0x1113;
constexpr UINT IM_COUNTIN = 0x1114;
constexpr UINT IM_REWOUND = 0x1122;
constexpr UINT IM_LOCATED = 0x1123;
constexpr UINT IM_TEMPOMAP = 0x1180;
constexpr UINT IM_TEMPOMAPREQUEST = 0x1181;
constexpr UINT IM_PARAMCHANGED = 0x1190;
constexpr UINT IM_APPOPENED = 0x1191;
constexpr UINT IM_SYNCSTATUS = 0x1195;
constexpr UINT IM_STATUS = 0x1199;

// ---- Parameters (INFOMIDI, SETFLAGSMIDI, IM_PARAMCHANGED) -------------------------------------
enum InfoItem : INT16 {
  II_INPUTS = 0,
  II_OUTPUTS = 1,
  II_MSECPOS = 2,
  II_SYNCMODE = 3,
  II_SYNCPORT = 4,
  II_THRU = 5,
  II_TICKPOS = 6,
  II_RUNNING = 7,
  II_TEMPO = 8,
  II_BEATS = 9,
  II_METRONOME = 10,
  II_CLOCKOUT = 11,
  II_EXTSTART = 12,
  II_METROCHANNEL = 13,
  II_METRONOTE = 14,
  II_METROVELOCITY = 15,
  II_ACCENTNOTE = 16,
  II_ACCENTVELOCITY = 17,
  II_ACCENT = 18,
  II_ECHOMTC = 19,
  II_FRAMERATE = 20,
  II_STARTDELAY = 21,
  II_OFFSETHOURS = 22,
  II_OFFSETMINUTES = 23,
  II_OFFSETSECONDS = 24,
  II_OFFSETFRAMES = 25,
  II_METROPORT = 26,
  II_COUNTIN = 27,
  II_COUNTINLEN = 28,
  II_METROLENGTH = 29,
  II_FASTSPEED = 30,
  II_SPEED = 31,
  II_NORMSPEED = 32,
  II_BEATLEN = 33,
  II_METROKIND = 34,
  II_OPENAPPS = 35,
  II_LASTERROR = 36,
  II_MTCFRAMES = 37,  // the current time code in frames
  II_MTCBASE = 38,    // the time-code base: the offset (22 to 25) in milliseconds, which programs
                      // add to the millisecond position to show absolute time code
  II_CTRLRESET = 39,
  II_TEMPOMAP = 40,
  II_STRIPE = 41,
  II_VERSION = 99,
};

// ---- Exports ----------------------------------------------------------------------------------
// The library shows these names only; everything else of it stays inside.
#pragma GCC visibility push(default)
extern "C" {
int WEP(int nExitCode);
INT16 OPENMIDI(HINSTANCE hInst, HWND hWnd, INT16 nMode, MIDIRING* lpInRing, MIDIRING* lpOutRing);
void CLOSEMIDI(INT16 nAppId);
void SETSETUPMIDI(HWND hWnd);
INT16 INBUFFERSTATUS(INT16 nAppId);
INT16 STOREINBYTES(INT16 nByte, INT16 nInput);  // the drivers' input callback
void SENDMIDIBYTE(INT16 nByte, INT16 nPort);
INT16 SENDMIDIMESSAGE(INT16 nLength, const BYTE* lpBytes, INT16 nPort);
LONG INFOMIDI(INT16 nItem);
// lpName holds at least 16 bytes: a name of up to 15 characters and its zero.
INT16 GETMIDIPORTNAME(char* lpName, INT16 nPort, INT16 bIsInput);
void MYTICKCALLBACK();
INT16 SETMIDITEMPOMAP(INT16 nAppId, MIDIRING* lpTempoMap);
INT16 STARTMIDICLOCK(INT16 bFromZero);
INT16 STOPMIDICLOCK();
INT16 SETMIDIBPM(INT16 nBpm);
INT16 SETMIDIBEATS(INT16 nBeats);
// System exclusive data is read up to the first status byte, and never past the end of the
// global or local block that holds lpMessage; a message held elsewhere (a local array) must
// end in its status byte, as the suite's own messages do.
INT16 STOREMIDIOUT(INT16 nAppId, const BYTE* lpMessage, INT16 nPort);
INT16 OUTBUFFERSTATUS(INT16 nAppId);
INT16 GETMIDIMESSAGEINLENGTH(INT16 nAppId);
INT16 GETMIDIMESSAGEIN(INT16 nAppId, BYTE* lpDest, INT16 nSize);
LONG SETMIDIMSECPOSITION(LONG lMsec);
LONG SETMIDITICKPOSITION(LONG lTicks);
void SETFLAGSMIDI(INT16 nItem, INT16 nValue);
void CLOCKACKMIDI(INT16 nAppId);
void SETMTCOFFSETMIDI(INT16 nHours, INT16 nMinutes, INT16 nSeconds, INT16 nFrames);
void SETMIDITHRU(INT16 bOn);
INT16 SETMIDIINTHRU(INT16 nInput, INT16 nOutput);
INT16 GETMIDIINTHRU(INT16 nInput);
void SETMIDIINFILTERS(INT16 nInput, INT16 nMask);
INT16 GETMIDIINFILTERS(INT16 nInput);
void SETMIDIINCHANNEL(INT16 nInput, INT16 nChannel);
INT16 GETMIDIINCHANNEL(INT16 nInput);
INT16 FASTFORWARDMIDI();
INT16 NORMFORWARDMIDI();
INT16 ACTIVATEMIDIINPUT(INT16 nInput, INT16 bOn);
INT16 ISMIDIINPUTACTIVE(INT16 nInput);
INT16 STORESETUPFILE();
INT16 REWINDMIDI();
INT16 LOADKEYMAPFILE();
INT16 LOADPROGMAPFILE();
INT16 GETKEYMAP(INT16 nPort, INT16 nChannel);
INT16 SETKEYMAP(INT16 nPort, INT16 nChannel, INT16 nMap);
INT16 GETPROGMAP(INT16 nPort, INT16 nChannel);
INT16 SETPROGMAP(INT16 nPort, INT16 nChannel, INT16 nMap);
void GETKEYMAPDATA(INT16 nMap, INT16 nKey, BYTE* lpEntry);
void SETKEYMAPDATA(INT16 nMap, INT16 nKey, const BYTE* lpEntry);
INT16 GETPROGMAPDATA(INT16 nMap, INT16 nProgram);
void SETPROGMAPDATA(INT16 nMap, INT16 nProgram, INT16 nNewProgram);
void MYMMTIMERENTRY(UINT wTimerId, UINT wMsg, std::uintptr_t dwUser, std::uintptr_t dw1, std::uintptr_t dw2);
INT16 MIDIINSTALLTIMER(INT16 nPeriod, HWND hPanel);
BOOL CRDLGFUNC(HWND hPanel, UINT wMsg, WPARAM wParam, LPARAM lParam);  // the start-up panel's
void MIDIREMOVETIMER();
}
#pragma GCC visibility pop
