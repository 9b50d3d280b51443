// The byte readers of Standard MIDI Files: a buffered stream over an open file that never reads
// past the end of the chunk it is in. The import and the song-list player both read with these.
#pragma once

#include <win16/kernel.h>

#include <cstdint>

constexpr int SMF_BUFFER_SIZE = 8192;

struct SMFSTREAM {
  HFILE hFile;
  LONG lFileSize;
  LONG lBufferStart;  // file offset of cBuffer[0]
  LONG lLimit;        // file offset where reading stops: the end of the chunk, else of the file
  UINT wFill;         // bytes held in cBuffer
  UINT wAvail;        // of those, the bytes before the limit
  UINT wNext;         // next byte of cBuffer to hand out
  BOOL16 bEnd;        // a read ran into the limit
  BYTE cBuffer[SMF_BUFFER_SIZE];
};

// The chunk of a Standard MIDI File and where its data starts.
struct SMFCHUNK {
  LONG lStart;
  LONG lLength;
};

// Starts a stream at the file's current position; the limit is the end of the file.
void OpenSmfStream(SMFSTREAM& stStream, HFILE hFile);
inline LONG StreamOffset(const SMFSTREAM& stStream) {
  return stStream.lBufferStart + static_cast<LONG>(stStream.wNext);
}
inline LONG BytesLeft(const SMFSTREAM& stStream) { return stStream.lLimit - StreamOffset(stStream); }
// Moves to a file offset and sets the offset where reading stops (clipped to the file's end).
BOOL SeekStream(SMFSTREAM& stStream, LONG lOffset, LONG lLimit);

BOOL RefillStream(SMFSTREAM& stStream);
// The next byte, or -1 at the limit (and bEnd is set).
inline int ReadByte(SMFSTREAM& stStream) {
  if (stStream.wNext >= stStream.wAvail && !RefillStream(stStream)) return -1;
  return stStream.cBuffer[stStream.wNext++];
}

// The bytes held before the limit from the next one on, for a reader that takes several at once
// and then hands them out with TakeHeldBytes.
inline const BYTE* HeldBytes(const SMFSTREAM& stStream, UINT& wCount) {
  wCount = stStream.wNext < stStream.wAvail ? stStream.wAvail - stStream.wNext : 0;
  return stStream.cBuffer + stStream.wNext;
}
inline void TakeHeldBytes(SMFSTREAM& stStream, UINT wCount) { stStream.wNext += wCount; }

DWORD ReadBigEndian(SMFSTREAM& stStream, int nCount);
WORD ReadWord(SMFSTREAM& stStream);
// A variable-length number of at most four bytes (28 bits); -1 at the limit or when a fifth
// byte would follow. Inline: the import reads one before every event.
constexpr int MAX_VARLEN_BYTES = 4;  // 28 bits; a fifth byte is no number a file may hold
inline LONG ReadVarLen(SMFSTREAM& stStream) {
  DWORD dwValue = 0;
  for (int n = 0; n < MAX_VARLEN_BYTES; ++n) {
    int nByte = ReadByte(stStream);
    if (nByte < 0) return -1;
    dwValue = (dwValue << 7) | static_cast<DWORD>(nByte & 0x7F);
    if (!(nByte & 0x80)) return static_cast<LONG>(dwValue);
  }
  return -1;
}
// Beats per minute from count bytes of microseconds per quarter, at most 500; 0 when the bytes
// give no tempo (zero microseconds, or slower than one beat a minute).
std::int16_t ReadTempo(SMFSTREAM& stStream, int nCount);
// Skips count bytes; the last byte skipped, or -1 when the limit came first (or count was 0).
int SkipBytes(SMFSTREAM& stStream, LONG lCount);
// Reads count bytes; FALSE when the limit came first.
BOOL ReadBytes(SMFSTREAM& stStream, BYTE* lpBytes, LONG lCount);

// "MThd": scans byte by byte for the tag; the chunk's data follows. FALSE at the end of the file.
BOOL FindHeaderChunk(SMFSTREAM& stStream, SMFCHUNK& stChunk);
// From a chunk boundary: the next "MTrk" chunk, passing over chunks of other kinds by their
// lengths. 0 at the end of the file, -1 when a chunk's length runs past the end of the file.
int FindTrackChunk(SMFSTREAM& stStream, SMFCHUNK& stChunk);
