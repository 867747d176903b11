// The sending thread.
#include "smtp_sender.h"

#include <mutex>
#include <thread>

#include <windows.h>

// Runs sendMail on a detached thread and keeps its outcome for the window. The sender and the
// thread each hold the shared state, so it lives until the later of them ends, and the destructor
// can cancel without joining.
struct MailSender::Shared {
    MailCancel cancel;
    std::mutex mutex;                 // guards result
    std::optional<MailResult> result;
};

MailSender::MailSender(MailServer server, MailMessage message, HWND window, UINT notice)
    : m_shared(std::make_shared<Shared>()) {
    std::thread([shared = m_shared, server = std::move(server), message = std::move(message), window, notice] {
        MailResult result = sendMail(server, message, shared->cancel);
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->result = std::move(result);
        }
        // Posted after the result is stored, so a window that handles the notice finds result()
        // filled.
        if (!shared->cancel.cancelled()) PostMessage(window, notice, 0, 0);
    }).detach();
}

MailSender::~MailSender() { m_shared->cancel.cancel(); }

std::optional<MailResult> MailSender::result() const {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->result;
}
