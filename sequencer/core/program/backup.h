// The automatic backup: a changed song is written into this copy's backup file (claimed at
// start, deleted at exit) every "Backup" interval of the settings, while the song is stopped.
#pragma once

#include <win16/types.h>

// The frame's timer: one tick a minute.
constexpr UINT IDT_AUTOBACKUP = 1;

// Reads the interval (key of the program's title in section "Backup") and starts the timer.
void StartAutoBackup();
// One minute has passed: writes the backup when one is due and the song can be written.
void AutoBackupMinute();
