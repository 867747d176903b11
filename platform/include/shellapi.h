// Shell: tray icons and opening documents.
#pragma once

#include "windef.h"
