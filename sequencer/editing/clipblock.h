// The sequencer's clipboard block "Tivrel2Data": the span, then one section per track of
// events with times relative to the copy's start and the bytes of their attached data.
#pragma once

#include "song.h"

#include <cstdint>
#include <vector>

struct CLIPRANGE {
  LONG lFrom;
  LONG lTo;
  BOOL16 bFilter;
};

// One section of a block that was checked whole: its events and the data that follows them.
struct CLIPSECTION {
  const BYTE* lpEvents;
  LONG lCount;
  const BYTE* lpData;
  DWORD dwDataBytes;
};

constexpr DWORD CLIP_HEADER_SIZE = 6;

// The bytes a list's section takes (a missing list: an empty section).
DWORD ClipSectionSize(const EVENTLIST* lpList, const CLIPRANGE& stRange);
// Writes the section at lpOut; the bytes written, as ClipSectionSize counted them.
DWORD WriteClipSection(BYTE* lpOut, const EVENTLIST* lpList, const CLIPRANGE& stRange);
// Checks a block of dwSize bytes from its header to its last data byte; FALSE when any count
// runs past the block or an event is of no kind a list may hold.
BOOL ParseClipBlock(const BYTE* lpBlock, DWORD dwSize, LONG* lpSpan, std::vector<CLIPSECTION>& stSections);
