// Starting and stopping the network thread.
#include "network_thread.h"

#include "winbase.h"
#include "winuser.h"

namespace msn {

void NetworkThread::stop() {
    if (!m_thread.running()) return;
    m_core.requestStop();
    m_thread.join();
}

void NetworkThread::autoConnect() {
    MsnSettings& settings = m_core.settings();
    std::string name = settings.prefs.getPrefString(AUTO_CONNECT_MSN_UNAME);
    if (!settings.prefs.getPrefInt(AUTO_CONNECT_MSN) || name == "-") return;
    MsnCore::Guard guard(m_core);
    medium::SavedAccount* saved = settings.accounts.findExact(name);
    if (!medium::isFound(saved) || !saved->password || saved->password->empty()) return;
    std::string displayName = saved->profileName.empty() ? saved->name : saved->profileName;
    if (!m_core.createSession(guard, saved->name, *saved->password, displayName))
        m_core.outbox().selfEvent(-1, SELF_MESSAGE_BOX, "Error creating MSN connection.", MB_OK, "Error");
}

void NetworkThread::run() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0) {
        m_core.outbox().selfEvent(-1, SELF_MESSAGE_BOX,
                                        "Tessivar requires at least WinSock 2.0.  Please upgrade your version of "
                                        "WinSock before continuing!  Thanks.",
                                        MB_OK, "Fatal Winsock Error");
        m_core.outbox().flush();
        return;
    }
    {
        MsnCore::Guard guard(m_core);
        m_core.transactionIds(guard).seed(static_cast<uint32_t>(tvTime(nullptr)));
    }
    autoConnect();
    m_core.runNetworkLoop();
    WSACleanup();
}

}  // namespace msn
