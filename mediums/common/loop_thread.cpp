// Starting and joining a medium's loop thread.
#include "loop_thread.h"

#include "winbase.h"
#include "winuser.h"

namespace medium {

bool LoopThread::start(std::function<void()> body) {
    if (m_thread) return true;
    m_body = std::move(body);
    m_thread = CreateThread(nullptr, 0, threadProc, this, 0, &m_threadId);
    return m_thread != nullptr;
}

void LoopThread::join() {
    if (!m_thread || GetCurrentThreadId() == m_threadId) return;
    // No timer: the clock may be a test's, standing still. Posted messages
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

DWORD WINAPI LoopThread::threadProc(LPVOID parameter) {
    static_cast<LoopThread*>(parameter)->m_body();
    return 0;
}

}  // namespace medium
