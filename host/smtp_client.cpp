// The SMTP session: connect, greeting, HELO, MAIL FROM, RCPT TO, DATA with
// the message, QUIT; each reply read before the next command.
#include "smtp_client.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include <windows.h>

#include "smtp_reply.h"

// Sends one mail and lets another thread stop it midway. sendMail checks the server and the
// addresses, then drives an SmtpSession step by step; the first step that fails ends the chain,
// and its message becomes the result. The session's socket does not block, so connecting, sending
// and reading all wait in SmtpSession::wait, which watches the deadline and the cancel flag.
// MailCancel shares the socket handle with the session under a mutex: the session attaches it
// before connecting and detaches it before closing.
void MailCancel::cancel() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled = true;
    // shutdown wakes a session waiting on the socket but leaves the handle open, as closing it is
    // the session's job.
    if (m_socket != INVALID_SOCKET) shutdown(m_socket, SD_BOTH);
}

bool MailCancel::cancelled() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancelled;
}

// Refuses the socket when cancel came first, so a cancel made before there was any socket is not
// lost.
bool MailCancel::attach(SOCKET socket) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_cancelled) return false;
    m_socket = socket;
    return true;
}

void MailCancel::detach() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_socket = INVALID_SOCKET;
}

namespace {

// An address as it may stand between < and >: no blanks, brackets or
// control characters, so it cannot end the command or start another.
bool validAddress(const std::string& address) {
    // The length limit also keeps the command line that carries the address short.
    if (address.empty() || address.size() > 254) return false;
    for (unsigned char c : address)
        if (c <= ' ' || c == '<' || c == '>' || c == 127) return false;
    return true;
}

// A header value kept on its one line.
std::string oneLine(const std::string& text) {
    std::string line;
    // Each control character becomes one blank, so "Hi\r\nBcc: x" turns into "Hi  Bcc: x" and
    // cannot start a header of its own.
    for (unsigned char c : text) line += (c < ' ' || c == 127) ? ' ' : static_cast<char>(c);
    return line;
}

// This machine's name as HELO gives it, or "localhost" when it has none fit for a command.
std::string heloDomain() {
    char name[256] = {};
    // The buffer starts zeroed and its last byte is never offered, so the name is terminated even
    // if it was cut short.
    if (gethostname(name, sizeof name - 1) != 0 || !*name) return "localhost";
    for (const char* c = name; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '-' ||
              *c == '.'))
            return "localhost";
    return name;
}

std::string dateNow() {
    std::time_t now = tvTime(nullptr);
    std::tm utc{};
    // The time is taken in UTC to agree with the fixed +0000 in the format.
    gmtime_r(&now, &utc);
    char date[64];
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return date;
}

class SmtpSession {
public:
    SmtpSession(const MailServer& server, MailCancel& cancel) : m_server(server), m_cancel(cancel) {}
    ~SmtpSession() {
        if (m_socket == INVALID_SOCKET) return;
        // Detaching must come before closing. Otherwise a late cancel could shut down a handle
        // that the system has already given to another socket.
        m_cancel.detach();
        closesocket(m_socket);
    }
    SmtpSession(const SmtpSession&) = delete;
    SmtpSession& operator=(const SmtpSession&) = delete;

    bool connect();
    // Waits for the next reply; true when its code is of the given class (2 for 2xx).
    bool expect(int codeClass);
    bool send(const std::string& bytes);
    // A failed send skips the wait for a reply that would never come.
    bool command(const std::string& line, int codeClass) { return send(line + "\r\n") && expect(codeClass); }
    const std::string& error() const { return m_error; }

private:
    enum class Wait { Ready, TimedOut, Closed, Cancelled };
    // Waits until the socket is ready for events, or the deadline passes.
    Wait wait(short events, DWORD deadline);
    bool fail(const std::string& why);
    // Fails for a wait that did not end ready.
    bool failWait(Wait how);

    const MailServer& m_server;
    MailCancel& m_cancel;
    SOCKET m_socket = INVALID_SOCKET;
    SmtpReplyReader m_replies;
    std::string m_error;
};

bool SmtpSession::fail(const std::string& why) {
    // Keeps the first error, as later ones are only consequences. After a cancel the broken
    // connection is reported as stopped, not as the server's doing.
    if (m_error.empty()) m_error = m_cancel.cancelled() ? "Sending was stopped." : why;
    return false;
}

bool SmtpSession::failWait(Wait how) {
    if (how == Wait::TimedOut) return fail("The mail server " + m_server.host + " did not answer in time.");
    return fail("The mail server " + m_server.host + " closed the connection.");
}

SmtpSession::Wait SmtpSession::wait(short events, DWORD deadline) {
    for (;;) {
        if (m_cancel.cancelled()) return Wait::Cancelled;
        // The unsigned difference read as signed stays right when the tick count wraps: deadline
        // 0x10 and now 0xFFFFFFF0 give 32 ms left.
        int left = static_cast<int>(deadline - GetTickCount());
        if (left <= 0) return Wait::TimedOut;
        WSAPOLLFD entry{};
        entry.fd = m_socket;
        entry.events = events;
        int ready = WSAPoll(&entry, 1, left);
        if (ready == SOCKET_ERROR) return Wait::Closed;
        // A poll that ran out goes round again, so the checks at the top decide between cancelled
        // and timed out.
        if (ready == 0) continue;
        if (entry.revents & events) return Wait::Ready;
        // A connection the server closed may still hold its last words.
        if ((events & POLLIN) && (entry.revents & POLLHUP) && !(entry.revents & POLLERR)) return Wait::Ready;
        if (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) return Wait::Closed;
    }
}

bool SmtpSession::connect() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    hostent* host = gethostbyname(m_server.host.c_str());
    if (!host || host->h_addrtype != AF_INET || !host->h_addr_list[0])
        return fail("The mail server " + m_server.host + " could not be found.");
    m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_socket == INVALID_SOCKET) return fail("No connection for the mail could be opened.");
    // attach fails only after a cancel, so the empty text is never shown: fail puts its own
    // message in its place.
    if (!m_cancel.attach(m_socket)) return fail("");
    // Without this, connect, send and recv could block past the deadline.
    u_long nonBlocking = 1;
    ioctlsocket(m_socket, FIONBIO, &nonBlocking);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(m_server.port));
    std::memcpy(&address.sin_addr, host->h_addr_list[0], sizeof address.sin_addr);
    if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == SOCKET_ERROR) {
        int error = WSAGetLastError();
        // These two codes mean that the connection is still being made; wait then reports when the
        // socket becomes writable.
        if (error != WSAEWOULDBLOCK && error != WSAEINPROGRESS)
            return fail("Could not connect to the mail server " + m_server.host + ".");
        Wait connected = wait(POLLOUT, GetTickCount() + kMailTimeoutMs);
        if (connected == Wait::Closed) return fail("Could not connect to the mail server " + m_server.host + ".");
        if (connected != Wait::Ready) return failWait(connected);
    }
    return true;
}

bool SmtpSession::expect(int codeClass) {
    // One deadline covers the whole reply, so a server that trickles bytes cannot extend it.
    DWORD deadline = GetTickCount() + kMailTimeoutMs;
    for (;;) {
        // The reader is asked before the socket, since a complete reply may already be there from
        // an earlier read.
        if (std::optional<SmtpReply> reply = m_replies.next()) {
            // Only the first digit counts: 250 / 100 is 2, and the 354 that answers DATA gives 3.
            if (reply->code / 100 == codeClass) return true;
            std::string said = reply->text.substr(0, 200);
            return fail("The mail server " + m_server.host + " refused the mail: " + std::to_string(reply->code) +
                        (said.empty() ? "" : " " + said));
        }
        if (Wait how = wait(POLLIN, deadline); how != Wait::Ready) return failWait(how);
        char buffer[4096];
        int got = recv(m_socket, buffer, sizeof buffer, 0);
        if (got == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) continue;
        // Zero bytes means that the server closed its side in an orderly way.
        if (got <= 0) return fail("The mail server " + m_server.host + " closed the connection.");
        if (!m_replies.feed(std::string_view(buffer, static_cast<size_t>(got))))
            return fail("The mail server " + m_server.host + " answered in a way that is not SMTP.");
    }
}

bool SmtpSession::send(const std::string& bytes) {
    DWORD deadline = GetTickCount() + kMailTimeoutMs;
    size_t done = 0;
    while (done < bytes.size()) {
        int sent = ::send(m_socket, bytes.data() + done, bytes.size() - done, 0);
        if (sent > 0) {
            // send may take just part of the bytes; the loop goes on from there.
            done += static_cast<size_t>(sent);
            continue;
        }
        if (sent == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK)
            return fail("The connection to the mail server " + m_server.host + " broke.");
        if (Wait how = wait(POLLOUT, deadline); how != Wait::Ready) return failWait(how);
    }
    return true;
}

}  // namespace

// Builds the headers, a blank line, the body and the closing dot. The addresses go in unchanged,
// so they must have been checked first, as sendMail does.
std::string mailData(const MailMessage& message, const std::string& date) {
    std::string data = "From: <" + message.from + ">\r\n" + "To: <" + message.to + ">\r\n" +
                       "Subject: [Tessivar Message] " + oneLine(message.subject) + "\r\n" + "Date: " + date + "\r\n\r\n";
    const std::string& body = message.body;
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find_first_of("\r\n", start);
        if (end == std::string::npos) end = body.size();
        // A body line that starts with a dot gets a second one, which the receiver removes: "."
        // travels as "..". A lone dot would end the message.
        if (body[start] == '.') data += '.';
        for (size_t i = start; i < end; ++i)
            if (body[i] != '\0') data += body[i];
        data += "\r\n";
        // CRLF, LF and a lone CR each end one line.
        start = end + ((end + 1 < body.size() && body[end] == '\r' && body[end + 1] == '\n') ? 2 : 1);
    }
    // The text so far ends in CRLF even with an empty body, so this dot stands on its own line and
    // ends the DATA.
    return data + ".\r\n";
}

MailResult sendMail(const MailServer& server, const MailMessage& message, MailCancel& cancel) {
    if (server.host.empty()) return {false, "No mail server is set, so nothing was sent."};
    // Checked here because connect narrows the port to 16 bits, where 65561 would turn into 25.
    if (server.port <= 0 || server.port > 65535) return {false, "The mail server's port is not valid."};
    for (const std::string* address : {&message.from, &message.to}) {
        if (address->empty()) return {false, "No mail address is set, so nothing was sent."};
        if (!validAddress(*address)) return {false, "The mail address \"" + oneLine(*address) + "\" is not valid."};
    }
    SmtpSession session(server, cancel);
    // The first expect takes the server's greeting, which arrives unasked; the last one takes the
    // verdict on the mail after the closing dot.
    bool sent = session.connect() && session.expect(2) && session.command("HELO " + heloDomain(), 2) &&
                session.command("MAIL FROM:<" + message.from + ">", 2) &&
                session.command("RCPT TO:<" + message.to + ">", 2) && session.command("DATA", 3) &&
                session.send(mailData(message, dateNow())) && session.expect(2);
    if (!sent) return {false, session.error()};
    // The mail is accepted; what QUIT meets no longer matters.
    session.command("QUIT", 2);
    return {true, ""};
}
