// The network thread's body.
#include "network_thread.h"

#include "winbase.h"
#include "winuser.h"

namespace oscar {

namespace {

// Starts WinSock, signs on the accounts chosen for automatic connection, AIM before ICQ, then
// stays in the network loop until that returns. Both sign-ons share one path, which gives up
// quietly when the preference is off, the name is "-" or no saved account matches.
void autoConnect(OscarCore& core, OscarPref enabled, OscarPref account, const char* failure) {
    OscarSettings& settings = core.settings();
    std::string name = settings.prefs.getPrefString(account);
    if (!settings.prefs.getPrefInt(enabled) || name == "-") return;
    medium::SavedAccount* saved = settings.accounts.findSavedAccount(name);
    if (!medium::isFound(saved)) return;
    std::string password = saved->password.value_or("");
    OscarCore::Guard guard(core);
    if (!core.createSession(guard, saved->name.c_str(), password.c_str(), "Tessivar User"))
        core.outbox().messageBoxWithoutSession(failure, "Error", BOX_PLAIN);
}

}  // namespace

void runNetworkThread(OscarCore& core) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0) {
        core.outbox().messageBoxWithoutSession(medium::kWinSockTooOld, medium::kWinSockTooOldCaption, BOX_PLAIN);
        // This path returns before the network loop, so the queued box has to be delivered here.
        core.outbox().flush();
        return;
    }
    tvSrand(static_cast<unsigned>(tvTime(nullptr)));
    autoConnect(core, AUTO_CONNECT_AIM, AUTO_CONNECT_AIM_SN, "Error creating AIM connection.");
    autoConnect(core, AUTO_CONNECT_ICQ, AUTO_CONNECT_ICQ_UIN, "Error creating ICQ connection.");
    core.runNetworkLoop();
    WSACleanup();
}

}  // namespace oscar
