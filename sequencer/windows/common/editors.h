// The sequencer's editor windows as the rest of the program sees them: their window procedures
// (registered by the start-up), the track mixer's and the score's services, and the flags the
// editors share.
#pragma once

#include <win16/types.h>

#include <cstdint>

extern "C" {
LRESULT SONGFRAMEWNDPROC(HWND, UINT, WPARAM, LPARAM);    // TVSongWClass, stores hSongEditor
LRESULT MIXERWNDPROC(HWND, UINT, WPARAM, LPARAM);        // TVMixerWClass
LRESULT SCOREWNDPROC(HWND, UINT, WPARAM, LPARAM);        // TVScoreWClass
LRESULT SONGEDITORPOSPROC(HWND, UINT, WPARAM, LPARAM);   // TVSongEdPosWClass
LRESULT TRACKNAMEWNDPROC(HWND, UINT, WPARAM, LPARAM);    // TVSongNamesWClass
LRESULT SONGEDITWNDPROC(HWND, UINT, WPARAM, LPARAM);     // TVSongEditWClass
LRESULT GRAPHEDITWNDPROC(HWND, UINT, WPARAM, LPARAM);    // TVGraphEditWClass
LRESULT KEYEDITWNDPROC(HWND, UINT, WPARAM, LPARAM);      // TVKeyEditWClass
LRESULT KEYWNDPROC(HWND, UINT, WPARAM, LPARAM);          // TVKeyWClass
LRESULT GRAPHPOSWNDPROC(HWND, UINT, WPARAM, LPARAM);     // TVGraphPosWClass
LRESULT CTRLEDITWNDPROC(HWND, UINT, WPARAM, LPARAM);     // TVCtrlEditWClass
LRESULT CTRLSCALEWNDPROC(HWND, UINT, WPARAM, LPARAM);    // TVCrlScaleWClass
LRESULT EVENTLISTPROC(HWND, UINT, WPARAM, LPARAM);       // TVEventWClass
LRESULT TEMPOEDITWNDPROC(HWND, UINT, WPARAM, LPARAM);    // TVTempoWClass
LRESULT METEREDITWNDPROC(HWND, UINT, WPARAM, LPARAM);    // TVMeterWClass
LRESULT KEYSIGWNDPROC(HWND, UINT, WPARAM, LPARAM);       // TVKeysigWClass
LRESULT TEMPOPOSWNDPROC(HWND, UINT, WPARAM, LPARAM);     // TVTempoPosWClass
LRESULT TEMPOMAPWNDPROC(HWND, UINT, WPARAM, LPARAM);     // TVTempoMapWClass
LRESULT TEMPOSCALEWNDPROC(HWND, UINT, WPARAM, LPARAM);   // TVTempoScaleWClass
LRESULT PATTERNFRAMEPROC(HWND, UINT, WPARAM, LPARAM);    // TVPatFrameWClass
LRESULT TVPATTERNWNDPROC(HWND, UINT, WPARAM, LPARAM);    // TVPatSheetWClass
LRESULT TVRLHEXEDITPROC(HWND, UINT, WPARAM, LPARAM);     // TVHexEditWClass
}

// Set before the song and graphic editors scroll or invalidate, and by ResetSong.
extern BOOL16 bEditorRedraw;

void OpenGraphicEditor(std::int16_t nIndex, std::int16_t nIsTrack);
void UpdateMixerStrip(std::int16_t nTrack, std::int16_t nCode);
void UpdateMixerEffects();
void ApplyScoreSettings(std::int16_t nRepaint);
// File > Print: the score printed; File > Printer Setup: the printer the next job uses.
BOOL PrintScore();
void PrinterSetup();
// A three-byte message now on the immediate connection, retried for a bounded time; FALSE when
// the manager did not take it.
BOOL SendImmediate(BYTE cStatus, BYTE cData1, BYTE cData2, BYTE cPort);
// The text of an event's data block (from byte 8) into the buffer; 0 without a usable block.
std::int16_t GetEventText(HGLOBAL hData, char* szBuffer, std::int16_t nSize);
