// The automatic backup. The song is written only while it is stopped: the write takes the
// program's thread for as long as it lasts, and a fill that waited for it could let the output
// ring run dry. A backup due while the song plays (or while a dialog or a load holds the frame)
// is written at the first minute after it.
#include "backup.h"

#include "songfile.h"
#include "tivrel.h"

#include <dialogs.h>
#include <msgbox.h>
#include <program.h>
#include <win16/kernel.h>
#include <win16/user.h>

namespace {

constexpr UINT MINUTE_MS = 60000;
constexpr UINT MAX_MINUTES = 60;

std::int16_t nMinutesPassed;  // since the last backup, or since the start
bool bLastBackupFailed;       // its message was shown: the next failure stays quiet

bool CanWriteSong() {
  return szBackupFile[0] && !bPlaying && !bRecording && !bPatternMode && !hProgressDlg && IsWindowEnabled(hFrameWnd);
}

void WriteBackup() {
  const BOOL bWritten = WriteSongQuietly(szBackupFile);
  if (!bWritten && !bLastBackupFailed) ErrorBox(IDS_FILEWRITEERROR);
  bLastBackupFailed = !bWritten;
}

}  // namespace

void StartAutoBackup() {
  const UINT wMinutes = GetPrivateProfileInt("Backup", stProgramInfo.szTitle, 0, "LINKORA.INI");
  nBackupMinutes = static_cast<std::int16_t>(wMinutes <= MAX_MINUTES ? wMinutes : 0);
  nMinutesPassed = 0;
  SetTimer(hFrameWnd, IDT_AUTOBACKUP, MINUTE_MS, nullptr);
}

void AutoBackupMinute() {
  if (nBackupMinutes <= 0) return;
  if (nMinutesPassed < nBackupMinutes) ++nMinutesPassed;
  if (nMinutesPassed < nBackupMinutes) return;
  if (!bSongChanged) {
    nMinutesPassed = 0;
    return;
  }
  if (!CanWriteSong()) return;
  WriteBackup();
  nMinutesPassed = 0;
}
