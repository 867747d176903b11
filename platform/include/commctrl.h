// Common controls: tree view, list view, progress bar and tooltips.
#pragma once

#include "windef.h"
