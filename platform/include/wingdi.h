// GDI: device contexts, drawing, bitmaps, palettes, regions, fonts and text.
#pragma once

#include "windef.h"
