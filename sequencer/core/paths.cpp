// The program's paths and the settings read once at start.
#include "song.h"

char szProgramDir[PATH_SIZE];
char szSettingsDir[PATH_SIZE];
char szDefaultSettings[PATH_SIZE];
char szBackupFile[PATH_SIZE];
BOOL16 bAbsoluteSmpte;
BOOL16 bBigDisplay;
BYTE cRemoteChannel;
std::int16_t nRemotePort;
BOOL16 bRemoteOn;
std::int16_t nRemoteNotes[5];

namespace {

constexpr const char* szIniFile = "LINKORA.INI";
constexpr int MAX_BACKUPS = 100;

// The directory of the running program, up to and including its last separator; room is kept
// for the file names that are appended to it.
void ReadProgramDir() {
  int nLength = GetModuleFileName(hInst, szProgramDir, PATH_SIZE - 16);
  while (nLength > 0 && szProgramDir[nLength - 1] != '/' && szProgramDir[nLength - 1] != '\\') --nLength;
  szProgramDir[nLength] = '\0';
}

void ReadRemoteSettings() {
  cRemoteChannel = static_cast<BYTE>(GetPrivateProfileInt("Tivrel.Remote", "Channel", 1, szIniFile) - 1);
  nRemotePort = static_cast<std::int16_t>(GetPrivateProfileInt("Tivrel.Remote", "InputPort", 1, szIniFile) - 1);
  bRemoteOn = static_cast<BOOL16>(GetPrivateProfileInt("Tivrel.Remote", "RemoteOn", 0, szIniFile));
  const char* szKeys[5] = {"RecordNote", "PlayNote", "StopNote", "RewindNote", "FastForwardNote"};
  for (int i = 0; i < 5; ++i)
    nRemoteNotes[i] = static_cast<std::int16_t>(GetPrivateProfileInt("Tivrel.Remote", szKeys[i], 96 + i, szIniFile));
}

// Each running copy of the program owns the first backup name that no file has yet.
void ClaimBackupFile() {
  for (int n = 0; n < MAX_BACKUPS; ++n) {
    wsprintf(szBackupFile, "%sBACKUP%d.TVQ", szProgramDir, n);
    OFSTRUCT stInfo;
    if (OpenFile(szBackupFile, &stInfo, OF_EXIST) != HFILE_ERROR) continue;
    HFILE hFile = _lcreat(szBackupFile, 0);
    if (hFile != HFILE_ERROR) {
      _lclose(hFile);
      return;
    }
    break;
  }
  szBackupFile[0] = '\0';
}

}  // namespace

void InitPaths() {
  ReadProgramDir();
  lstrcpy(szFileDir, szProgramDir);
  lstrcpy(szSettingsDir, szProgramDir);
  wsprintf(szDefaultSettings, "%sDEFAULT.TVS", szProgramDir);
  bAbsoluteSmpte = static_cast<BOOL16>(GetPrivateProfileInt("Tivrel.SMPTE", "Absolute", 0, szIniFile));
  bBigDisplay = static_cast<BOOL16>(GetPrivateProfileInt("Tivrel.SMPTE", "BigDisplay", 0, szIniFile));
  ReadRemoteSettings();
  ClaimBackupFile();
}
