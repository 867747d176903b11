// The network thread's body.
#include "network_thread.h"

#include "winbase.h"
#include "winuser.h"

namespace yahoo {

namespace {

void autoConnect(PagerCore& core) {
    PagerSettings& settings = core.settings();
    std::string name = settings.prefs.getPrefString(AUTO_CONNECT_SN);
    // The name "-" stands for no account, so nothing is signed on even while AUTO_CONNECT is set.
    if (!settings.prefs.getPrefInt(AUTO_CONNECT) || name == "-") return;
    PagerCore::Guard guard(core);
    // `saved` points into the shared account list, so the guard is held from this lookup until
    // createSession has returned.
    medium::SavedAccount* saved = settings.accounts.findSavedAccount(name);
    if (!medium::isFound(saved)) return;
    core.createSession(guard, saved->name, saved->password.value_or(""));
}

}  // namespace

void runNetworkThread(PagerCore& core) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0) {
        core.outbox().selfEvent(-1, SELF_MESSAGE_BOX, medium::kWinSockTooOld, MB_OK, medium::kWinSockTooOldCaption);
        // The loop does not run on this path, so the message is flushed here.
        core.outbox().flush();
        return;
    }
    autoConnect(core);
    core.runNetworkLoop();
    WSACleanup();
}

}  // namespace yahoo
