// Sound playback: wave files, resources and system sounds are checked and
// recorded (testapi/shell.h); on the desktop waves play through its sound
// server, and without one PlaySound is FALSE.
#pragma once

#include "windef.h"

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010
#define SND_NOWAIT 0x00002000L
#define SND_ALIAS 0x00010000L
#define SND_ALIAS_ID 0x00110000L
#define SND_FILENAME 0x00020000L
#define SND_RESOURCE 0x00040004L
#define SND_PURGE 0x0040
#define SND_APPLICATION 0x0080

TV_BEGIN_DECLS

// FALSE when the sound cannot be found or is not a wave ("RIFF"/"WAVE").
// A null sound stops what plays and succeeds.
BOOL WINAPI PlaySound(LPCSTR sound, HMODULE module, DWORD flags);
BOOL WINAPI sndPlaySound(LPCSTR sound, UINT flags);

TV_END_DECLS

#define PlaySoundA PlaySound
#define sndPlaySoundA sndPlaySound
