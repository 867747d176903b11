// The platform layer's Win32 interface, as one include.
#pragma once

#include "windef.h"
#include "winbase.h"
#include "winreg.h"
#include "winuser.h"
#include "wingdi.h"
#include "commdlg.h"
#include "shellapi.h"
#include "mmsystem.h"
