// The network thread's body.
#include "network_thread.h"

#include "winbase.h"
#include "winuser.h"

namespace msn {

namespace {

// Runs before the loop starts, so the session created here is taken up by its first pass.
void autoConnect(MsnCore& core) {
    MsnSettings& settings = core.settings();
    std::string name = settings.prefs.getPrefString(AUTO_CONNECT_MSN_UNAME);
    // The name "-" means no account, even with the preference on.
    if (!settings.prefs.getPrefInt(AUTO_CONNECT_MSN) || name == "-") return;
    MsnCore::Guard guard(core);
    medium::SavedAccount* saved = settings.accounts.findExact(name);
    if (!medium::isFound(saved) || !saved->password || saved->password->empty()) return;
    std::string displayName = saved->profileName.empty() ? saved->name : saved->profileName;
    if (!core.createSession(guard, saved->name, *saved->password, displayName))
        core.outbox().selfEvent(-1, SELF_MESSAGE_BOX, "Error creating MSN connection.", MB_OK, "Error");
}

}  // namespace

void runNetworkThread(MsnCore& core) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0) {
        core.outbox().selfEvent(-1, SELF_MESSAGE_BOX, medium::kWinSockTooOld, MB_OK, medium::kWinSockTooOldCaption);
        // The loop will not run after this failure, so the message is flushed here.
        core.outbox().flush();
        return;
    }
    {
        // The guard's scope ends before autoConnect takes its own.
        MsnCore::Guard guard(core);
        core.transactionIds(guard).seed(static_cast<uint32_t>(tvTime(nullptr)));
    }
    autoConnect(core);
    core.runNetworkLoop();
    WSACleanup();
}

}  // namespace msn
