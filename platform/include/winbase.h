// Kernel services: modules, files, private-profile ini files, threads, time and processes.
#pragma once

#include "windef.h"
