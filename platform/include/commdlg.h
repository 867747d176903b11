// Common dialogs: open and save file dialogs.
#pragma once

#include "windef.h"
