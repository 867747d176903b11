/*
 * Empty definitions of three resets and destroyMenuOfWindow(); calling them changes nothing.
 */
#include "user_state.h"
namespace platform::user {
void resetMenus() {}
void resetAccelerators() {}
void resetMessageBoxes() {}
void destroyMenuOfWindow(HMENU) {}
}
