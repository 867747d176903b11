// The help viewer.
#pragma once

#include "windef.h"
