// Small helpers the host's dialogs share.
#pragma once

#include "windef.h"

// Centres a dialog on the screen's work area.
void centreOnWorkArea(HWND dialog);
