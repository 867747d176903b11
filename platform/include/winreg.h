// The registry: a small file-backed store per user.
#pragma once

#include "windef.h"
