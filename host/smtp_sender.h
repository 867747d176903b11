// One mail sent on a thread of its own, so the GUI never waits on a mail
// server: the window hears a posted notice when the send has ended.
#pragma once

#include <memory>
#include <optional>

#include "smtp_client.h"
#include "windef.h"

class MailSender {
public:
    MailSender(MailServer server, MailMessage message, HWND window, UINT notice);
    // Stops the send without waiting for it; no notice follows.
    ~MailSender();
    MailSender(const MailSender&) = delete;
    MailSender& operator=(const MailSender&) = delete;

    // The outcome, once the send has ended.
    std::optional<MailResult> result() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;  // with the sending thread, which may outlive this
};
