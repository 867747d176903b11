// Starting and stopping the network thread.
#include "network_thread.h"

#include "winbase.h"
#include "winuser.h"

namespace yahoo {

bool NetworkThread::start() {
    if (m_thread) return true;
    m_thread = CreateThread(nullptr, 0, threadProc, this, 0, &m_threadId);
    return m_thread != nullptr;
}

void NetworkThread::stop() {
    if (!m_thread) return;
    m_core.requestStop();
    if (GetCurrentThreadId() == m_threadId) return;  // the loop ends by itself
    // The loop never waits on a peer, so its last cycle ends soon; meanwhile
    // what it sends to this thread's windows is served, or a send in
    // progress could never finish. No timer: the clock may be a test's,
    // standing still.
    while (MsgWaitForMultipleObjects(1, &m_thread, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
        MSG message;
        PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
    CloseHandle(m_thread);
    m_thread = nullptr;
}

void NetworkThread::autoConnect() {
    PagerSettings& settings = m_core.settings();
    std::string name = settings.prefs.getPrefString(AUTO_CONNECT_SN);
    if (!settings.prefs.getPrefInt(AUTO_CONNECT) || name == "-") return;
    PagerCore::Guard guard(m_core);
    medium::SavedAccount* saved = settings.accounts.findSavedAccount(name);
    if (!medium::isFound(saved)) return;
    m_core.createSession(guard, saved->name, saved->password.value_or(""));
}

DWORD WINAPI NetworkThread::threadProc(LPVOID parameter) {
    auto* self = static_cast<NetworkThread*>(parameter);
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0) {
        self->m_core.outbox().selfEvent(-1, SELF_MESSAGE_BOX,
                                        "Tessivar requires at least WinSock 2.0.  Please upgrade your version of "
                                        "WinSock before continuing!  Thanks.",
                                        MB_OK, "Fatal Winsock Error");
        self->m_core.outbox().flush();
        return 0;
    }
    self->autoConnect();
    self->m_core.runNetworkLoop();
    WSACleanup();
    return 0;
}

}  // namespace yahoo
