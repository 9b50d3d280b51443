// Note numbers and their names: 60 is C4, 0 is C-1, sharps only.
#include "song.h"

#include <cstring>

namespace {

constexpr const char* szNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// The first name whose characters begin the text; the one-letter names come first.
int MatchNoteName(const char* szText) {
  for (int i = 0; i < 12; ++i)
    if (std::strncmp(szText, szNoteNames[i], std::strlen(szNoteNames[i])) == 0) return i;
  return -1;
}

// A decimal number with an optional leading '-', read up to the first other character; large
// values stop growing so that the arithmetic stays in range.
int ReadOctave(const char* szText) {
  bool bNegative = *szText == '-';
  if (bNegative) ++szText;
  int nValue = 0;
  for (; *szText >= '0' && *szText <= '9'; ++szText)
    if (nValue < 10000) nValue = nValue * 10 + (*szText - '0');
  return bNegative ? -nValue : nValue;
}

}  // namespace

void NoteToName(std::int16_t nNote, char* szBuffer) {
  int nName = ((nNote % 12) + 12) % 12;
  if (nNote / 12 >= 1)
    wsprintf(szBuffer, "%s%d", szNoteNames[nName], (nNote - 12) / 12);
  else
    wsprintf(szBuffer, "%s-1", szNoteNames[nName]);
}

std::int16_t NameToNote(char* szText) {
  for (char* p = szText; *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  while (*szText && (*szText < 'A' || *szText > 'G')) ++szText;
  int nName = MatchNoteName(szText);
  if (nName < 0) return 0;
  szText += std::strlen(szNoteNames[nName]);
  int nSharps = 0;
  for (; *szText; ++szText) {
    if (*szText == '#')
      ++nSharps;
    else if (*szText != ' ')
      return static_cast<std::int16_t>(ReadOctave(szText) * 12 + nName + nSharps + 12);
  }
  return 0;
}
