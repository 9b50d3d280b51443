// Standard MIDI File byte readers. Every read stops at the stream's limit, so a chunk that lies
// about its contents can never make a reader run into the next chunk or past the file.
#include "smfread.h"

#include <algorithm>
#include <cstring>

namespace {

// Hands out the bytes of a MIDI file from one buffer that is refilled on demand, and builds
// numbers, tempos and chunk searches on top of that. OpenSmfStream comes first; after it the place
// in the file is the buffer's start plus wNext, and the limit decides how much of the buffer may
// be given out. A read that meets the limit or fails sets bEnd, and SeekStream clears it. The
// chunk finders leave the stream at the chunk's data but do not narrow the limit to that chunk.
constexpr LONG CHUNK_HEADER_SIZE = 8;
constexpr std::int16_t MAX_TEMPO = 500;

// Counts the buffered bytes that lie before the limit: a buffer that starts at offset 1000 and
// holds 8192 bytes gives 500 when the limit is 1500, and 0 when the limit is 1000 or less.
UINT AvailableBytes(const SMFSTREAM& stStream) {
  LONG lToLimit = stStream.lLimit - stStream.lBufferStart;
  return static_cast<UINT>(std::clamp<LONG>(lToLimit, 0, static_cast<LONG>(stStream.wFill)));
}

bool IsTag(const BYTE* lpBytes, const char* szTag) { return std::memcmp(lpBytes, szTag, 4) == 0; }

}  // namespace

void OpenSmfStream(SMFSTREAM& stStream, HFILE hFile) {
  stStream.hFile = hFile;
  // Seeking to the end gives the file's size, so the starting position is fetched first and put
  // back afterwards.
  LONG lStart = _llseek(hFile, 0, 1);
  stStream.lFileSize = _llseek(hFile, 0, 2);
  _llseek(hFile, lStart, 0);
  stStream.lBufferStart = lStart;
  stStream.lLimit = stStream.lFileSize;
  stStream.wFill = 0;
  stStream.wAvail = 0;
  stStream.wNext = 0;
  stStream.bEnd = 0;
}

BOOL SeekStream(SMFSTREAM& stStream, LONG lOffset, LONG lLimit) {
  stStream.lLimit = std::min(lLimit, stStream.lFileSize);
  stStream.bEnd = 0;
  LONG lBufferEnd = stStream.lBufferStart + static_cast<LONG>(stStream.wFill);
  // An offset just past the buffered bytes is accepted too: wNext then equals wFill and the next
  // read refills from there.
  if (lOffset >= stStream.lBufferStart && lOffset <= lBufferEnd) {
    stStream.wNext = static_cast<UINT>(lOffset - stStream.lBufferStart);
    stStream.wAvail = AvailableBytes(stStream);
    return TRUE;
  }
  if (_llseek(stStream.hFile, lOffset, 0) != lOffset) return FALSE;
  stStream.lBufferStart = lOffset;
  stStream.wFill = 0;
  stStream.wAvail = 0;
  stStream.wNext = 0;
  return TRUE;
}

// The buffer may hold bytes past the limit (the next chunk); they are never handed out.
BOOL RefillStream(SMFSTREAM& stStream) {
  LONG lOffset = StreamOffset(stStream);
  LONG lBufferEnd = stStream.lBufferStart + static_cast<LONG>(stStream.wFill);
  if (lOffset >= stStream.lLimit) {
    stStream.bEnd = 1;
    return FALSE;
  }
  if (lOffset < lBufferEnd) {  // the limit moved on within the buffered bytes
    stStream.wAvail = AvailableBytes(stStream);
    return TRUE;
  }
  if (_llseek(stStream.hFile, lOffset, 0) != lOffset) {
    stStream.bEnd = 1;
    return FALSE;
  }
  UINT wRead = _lread(stStream.hFile, stStream.cBuffer, SMF_BUFFER_SIZE);
  // _lread reports failure as HFILE_ERROR, which as an unsigned count is larger than the buffer.
  if (wRead == 0 || wRead > SMF_BUFFER_SIZE) {
    stStream.bEnd = 1;
    return FALSE;
  }
  stStream.lBufferStart = lOffset;
  stStream.wFill = wRead;
  stStream.wNext = 0;
  stStream.wAvail = AvailableBytes(stStream);
  return TRUE;
}

// The bytes 01 E0 give 1 * 256 + 224 = 480. At the limit the bytes read so far are returned, so
// only bEnd tells a caller that the number was cut short.
DWORD ReadBigEndian(SMFSTREAM& stStream, int nCount) {
  DWORD dwValue = 0;
  for (int i = 0; i < nCount; ++i) {
    int nByte = ReadByte(stStream);
    if (nByte < 0) break;
    dwValue = (dwValue << 8) | static_cast<DWORD>(nByte);
  }
  return dwValue;
}

WORD ReadWord(SMFSTREAM& stStream) { return static_cast<WORD>(ReadBigEndian(stStream, 2)); }

// More than four bytes of microseconds is no tempo any program writes; the extra leading bytes
// would only overflow, so the value is kept to its last four.
std::int16_t ReadTempo(SMFSTREAM& stStream, int nCount) {
  DWORD dwMicroseconds = ReadBigEndian(stStream, nCount);
  if (dwMicroseconds == 0) return 0;
  // 500000 microseconds give 120; 100000 would give 600 and is held at 500; anything above
  // 60000000 divides to 0.
  DWORD dwTempo = 60000000u / dwMicroseconds;
  return static_cast<std::int16_t>(std::min<DWORD>(dwTempo, MAX_TEMPO));
}

int SkipBytes(SMFSTREAM& stStream, LONG lCount) {
  int nLast = -1;
  while (lCount > 0) {
    if (stStream.wNext >= stStream.wAvail && !RefillStream(stStream)) return -1;
    UINT wTake = static_cast<UINT>(std::min<LONG>(lCount, static_cast<LONG>(stStream.wAvail - stStream.wNext)));
    stStream.wNext += wTake;
    nLast = stStream.cBuffer[stStream.wNext - 1];
    lCount -= static_cast<LONG>(wTake);
  }
  return nLast;
}

BOOL ReadBytes(SMFSTREAM& stStream, BYTE* lpBytes, LONG lCount) {
  while (lCount > 0) {
    if (stStream.wNext >= stStream.wAvail && !RefillStream(stStream)) return FALSE;
    UINT wTake = static_cast<UINT>(std::min<LONG>(lCount, static_cast<LONG>(stStream.wAvail - stStream.wNext)));
    std::memcpy(lpBytes, stStream.cBuffer + stStream.wNext, wTake);
    stStream.wNext += wTake;
    lpBytes += wTake;
    lCount -= static_cast<LONG>(wTake);
  }
  return TRUE;
}

BOOL FindHeaderChunk(SMFSTREAM& stStream, SMFCHUNK& stChunk) {
  BYTE cLast[4] = {};
  for (;;) {
    int nByte = ReadByte(stStream);
    if (nByte < 0) return FALSE;
    // The last four bytes slide through cLast, so the tag is found at any offset, even behind
    // other data.
    std::memmove(cLast, cLast + 1, 3);
    cLast[3] = static_cast<BYTE>(nByte);
    if (IsTag(cLast, "MThd")) break;
  }
  DWORD dwLength = ReadBigEndian(stStream, 4);
  stChunk.lStart = StreamOffset(stStream);
  stChunk.lLength = static_cast<LONG>(std::min<DWORD>(dwLength, 0x7FFFFFFF));
  return !stStream.bEnd;
}

int FindTrackChunk(SMFSTREAM& stStream, SMFCHUNK& stChunk) {
  for (;;) {
    BYTE cHeader[CHUNK_HEADER_SIZE];
    if (!ReadBytes(stStream, cHeader, CHUNK_HEADER_SIZE)) return 0;
    DWORD dwLength = (DWORD{cHeader[4]} << 24) | (DWORD{cHeader[5]} << 16) | (DWORD{cHeader[6]} << 8) | cHeader[7];
    LONG lStart = StreamOffset(stStream);
    // The length is compared with the bytes remaining instead of being added to lStart, so a huge
    // value cannot overflow.
    if (dwLength > static_cast<DWORD>(stStream.lFileSize - lStart)) return -1;
    stChunk.lStart = lStart;
    stChunk.lLength = static_cast<LONG>(dwLength);
    if (IsTag(cHeader, "MTrk")) return 1;
    if (!SeekStream(stStream, lStart + stChunk.lLength, stStream.lFileSize)) return 0;
  }
}
