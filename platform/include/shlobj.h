// Shell folders: special folder paths and the folder browser.
#pragma once

#include "windef.h"
