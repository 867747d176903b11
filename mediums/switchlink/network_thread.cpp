// Starting and stopping the network thread.
#include "network_thread.h"

#include "winbase.h"
#include "winuser.h"

namespace msn {

bool NetworkThread::start() {
    if (m_thread) return true;
    m_thread = CreateThread(nullptr, 0, threadProc, this, 0, &m_threadId);
    return m_thread != nullptr;
}

void NetworkThread::stop() {
    if (!m_thread) return;
    m_core.requestStop();
    if (GetCurrentThreadId() == m_threadId) return;  // the loop ends by itself
    // The core outlives the thread, however long its last cycle takes: wait,
    // serving what the loop sends to this thread's windows meanwhile, or a
    // send in progress could never finish. No timer: the clock may be a
    // test's, standing still.
    while (MsgWaitForMultipleObjects(1, &m_thread, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
        MSG message;
        PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
    CloseHandle(m_thread);
    m_thread = nullptr;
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
    {
        MsnCore::Guard guard(self->m_core);
        self->m_core.transactionIds(guard).seed(static_cast<uint32_t>(tvTime(nullptr)));
    }
    self->autoConnect();
    self->m_core.runNetworkLoop();
    WSACleanup();
    return 0;
}

}  // namespace msn
