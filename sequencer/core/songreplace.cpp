// A song kept aside while a file is read into a new one.
#include "services.h"
#include "song.h"

#include <win16/mmsystem.h>

#include <cstring>
#include <memory>

namespace {

struct KEPTSONG {
  SONGBLOCK stBlock;
  BYTE cScorePrint[SCOREPRINT_SIZE];
  char szFileDir[FILEDIR_BUFFER];
  BOOL16 bChanged;
  std::int16_t nMciTrust;
};
std::unique_ptr<KEPTSONG> lpKeptSong;

// FreeSong frees the blocks of the song in memory: the kept block is put there to be freed.
void FreeKeptBlock(const SONGBLOCK& stKept) {
  auto stRead = std::make_unique<SONGBLOCK>(stSong);
  stSong = stKept;
  FreeSong();
  stSong = *stRead;
}

}  // namespace

void BeginSongReplace() {
  lpKeptSong = std::make_unique<KEPTSONG>();
  lpKeptSong->stBlock = stSong;
  std::memcpy(lpKeptSong->cScorePrint, stScorePrint, SCOREPRINT_SIZE);
  lstrcpy(lpKeptSong->szFileDir, szFileDir);
  lpKeptSong->bChanged = bSongChanged;
  lpKeptSong->nMciTrust = nMciTrust;
  NewSong();  // takes the handles off the song block without freeing what they refer to
}

void EndSongReplace(BOOL bRead) {
  if (!lpKeptSong) return;
  if (bRead) {
    FreeKeptBlock(lpKeptSong->stBlock);
    nMciTrust = MCI_UNASKED;  // commands from a file wait for the user's word
    // What the old song's MCI commands opened goes with it; the program names the new song's
    // directory once it knows the file's path.
    platform::mci::CloseTaskDevices();
  } else {
    FreeSong();
    stSong = lpKeptSong->stBlock;
    std::memcpy(stScorePrint, lpKeptSong->cScorePrint, SCOREPRINT_SIZE);
    lstrcpy(szFileDir, lpKeptSong->szFileDir);
    bSongChanged = lpKeptSong->bChanged;
    nMciTrust = lpKeptSong->nMciTrust;
  }
  lpKeptSong.reset();
}
