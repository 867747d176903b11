// Starting and stopping the network thread.
#include "network_thread.h"

#include "winbase.h"
#include "winuser.h"

namespace oscar {

bool NetworkThread::start() {
    if (m_thread) return true;
    m_thread = CreateThread(nullptr, 0, threadProc, this, 0, &m_threadId);
    return m_thread != nullptr;
}

void NetworkThread::stop() {
    if (!m_thread) return;
    m_core.requestStop();
    if (GetCurrentThreadId() == m_threadId) return;  // the loop ends by itself
    // The core outlives the thread, however long its last cycle takes: wait
    // without a limit, serving what the loop sends to this thread's windows
    // meanwhile, or a send in progress could never finish. Posted messages
    // stay queued for the thread's own loop.
    for (;;) {
        DWORD woke = MsgWaitForMultipleObjects(1, &m_thread, FALSE, INFINITE, QS_SENDMESSAGE);
        if (woke != WAIT_OBJECT_0 + 1) break;
        MSG message;
        PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);  // serves the sent messages
    }
    CloseHandle(m_thread);
    m_thread = nullptr;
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

DWORD WINAPI NetworkThread::threadProc(LPVOID parameter) {
    auto* self = static_cast<NetworkThread*>(parameter);
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0) {
        self->m_core.outbox().messageBoxWithoutSession(
            "Tessivar requires at least WinSock 2.0.  Please upgrade your version of WinSock before continuing!  "
            "Thanks.",
            "Fatal Winsock Error", BOX_PLAIN);
        self->m_core.outbox().flush();
        return 0;
    }
    tvSrand(static_cast<unsigned>(tvTime(nullptr)));
    self->autoConnect(AUTO_CONNECT_AIM, AUTO_CONNECT_AIM_SN, "Error creating AIM connection.");
    self->autoConnect(AUTO_CONNECT_ICQ, AUTO_CONNECT_ICQ_UIN, "Error creating ICQ connection.");
    self->m_core.runNetworkLoop();
    WSACleanup();
    return 0;
}

}  // namespace oscar
