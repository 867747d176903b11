// One mail sent over SMTP as a client must: every reply read and checked,
// CRLF line ends, the body dot-stuffed and ended with CRLF "." CRLF, no
// line breaks let into the commands or headers, and every wait bounded.
// It blocks its caller, so the GUI runs it on a thread (MailSender).
#pragma once

#include <mutex>
#include <string>

#include <winsock2.h>

struct MailServer {
    std::string host;
    int port = 25;
};

struct MailMessage {
    std::string from;
    std::string to;
    std::string subject;
    std::string body;  // lines ended by LF, CRLF or CR
};

struct MailResult {
    bool sent = false;
    std::string error;  // a sentence for the person who sent it, when not sent
};

// Lets another thread stop a send at once: cancelling shuts the socket the
// send waits on.
class MailCancel {
public:
    void cancel();
    bool cancelled() const;
    // The send's socket while it is in use; attach fails once cancelled.
    bool attach(SOCKET socket);
    void detach();

private:
    mutable std::mutex m_mutex;  // guards both members
    bool m_cancelled = false;
    SOCKET m_socket = INVALID_SOCKET;
};

// No connect, send or reply waits longer than this on the platform clock.
inline constexpr int kMailTimeoutMs = 60 * 1000;

MailResult sendMail(const MailServer& server, const MailMessage& message, MailCancel& cancel);

// The DATA section for a message: headers, a blank line, the body with CRLF
// line ends and every line that starts with "." given a second one, and the
// closing "." line.
std::string mailData(const MailMessage& message, const std::string& date);
