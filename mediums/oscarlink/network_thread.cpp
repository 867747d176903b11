// Starting and stopping the network thread.
#include "network_thread.h"

#include "winbase.h"
#include "winuser.h"

namespace oscar {

void NetworkThread::stop() {
    if (!m_thread.running()) return;
    m_core.requestStop();
    m_thread.join();
}

void NetworkThread::autoConnect(OscarPref enabled, OscarPref account, const char* failure) {
    OscarSettings& settings = m_core.settings();
    std::string name = settings.prefs.getPrefString(account);
    if (!settings.prefs.getPrefInt(enabled) || name == "-") return;
    medium::SavedAccount* saved = settings.accounts.findSavedAccount(name);
    if (!medium::isFound(saved)) return;
    std::string password = saved->password.value_or("");
    OscarCore::Guard guard(m_core);
    if (!m_core.createSession(guard, saved->name.c_str(), password.c_str(), "Tessivar User"))
        m_core.outbox().messageBoxWithoutSession(failure, "Error", BOX_PLAIN);
}

void NetworkThread::run() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0) {
        m_core.outbox().messageBoxWithoutSession(
            "Tessivar requires at least WinSock 2.0.  Please upgrade your version of WinSock before continuing!  "
            "Thanks.",
            "Fatal Winsock Error", BOX_PLAIN);
        m_core.outbox().flush();
        return;
    }
    tvSrand(static_cast<unsigned>(tvTime(nullptr)));
    autoConnect(AUTO_CONNECT_AIM, AUTO_CONNECT_AIM_SN, "Error creating AIM connection.");
    autoConnect(AUTO_CONNECT_ICQ, AUTO_CONNECT_ICQ_UIN, "Error creating ICQ connection.");
    m_core.runNetworkLoop();
    WSACleanup();
}

}  // namespace oscar
