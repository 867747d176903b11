// WinSock 2 over BSD sockets.
#pragma once

#include "windef.h"
