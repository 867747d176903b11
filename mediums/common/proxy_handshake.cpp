// The SOCKS4, SOCKS5 and HTTP CONNECT handshakes. Replies are read by their
// exact length (HTTP up to the blank line), however the proxy splits them,
// so nothing of the server's own stream is lost.
#include "proxy_handshake.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <utility>

namespace medium {

namespace {

// Speaks the client's side of a proxy handshake as a state machine driven by socket events.
// onConnected() must come first, to send the opening request; onReadable() then gathers bytes in
// m_reply and has judgeReply() pick the reader for the current kind and step, until one reports
// Done or Failed. Through `need` the readers tell how many bytes the reply must hold in total,
// which bounds the next SOCKS read. SOCKS5 takes two rounds, greeting and CONNECT, within the same
// loop.
std::string formatLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatLine(const char* format, ...) {
    char line[512];
    va_list values;
    va_start(values, format);
    // Cuts a longer line to 511 characters and a NUL.
    vsnprintf(line, sizeof line, format, values);
    va_end(values);
    return line;
}

const char* socks4ReplyText(uint8_t code) {
    switch (code) {
    case 0x5B: return "rejected or failed";
    case 0x5C: return "no identd";
    case 0x5D: return "identd response != username";
    default: return "Unknown error";
    }
}

const char* socks5ReplyText(uint8_t code) {
    switch (code) {
    case 1: return "Rejected or failed";
    case 2: return "Connection not allowed by ruleset";
    case 3: return "Network unreachable";
    case 4: return "Host unreachable";
    case 5: return "Connection refused";
    case 6: return "Time to live expired";
    case 7: return "Bad command";
    case 8: return "Bad address";
    default: return "Unknown error";
    }
}

void appendBigEndian(std::string& out, uint32_t value, int bytes) {
    // Highest byte first: 1080 (0x0438) in 2 bytes uses the shifts 8 and 0 and appends 04, then
    // 38.
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Unsigned, so that a byte such as 0xFF compares as 255 and not as -1. The index is not checked;
// callers look at the size first.
uint8_t byteAt(const std::string& text, size_t index) { return static_cast<uint8_t>(text[index]); }

}  // namespace

// With several kinds switched on, SOCKS5 goes before SOCKS4 and SOCKS4 before HTTP. No value means
// a proxy is wanted but no kind is set, which is not the same as Direct.
std::optional<ProxyKind> chooseProxyKind(const ProxySettings& settings) {
    if (!settings.enabled) return ProxyKind::Direct;
    if (settings.socks5) return ProxyKind::Socks5;
    if (settings.socks4) return ProxyKind::Socks4;
    if (settings.http) return ProxyKind::Http;
    return std::nullopt;
}

std::string dottedAddress(uint32_t address) {
    // The top byte comes first: 0xC0A80001 gives 192.168.0.1.
    return formatLine("%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF, address & 0xFF);
}

ProxyHandshake::ProxyHandshake(ProxyKind kind, uint32_t targetAddress, uint16_t targetPort)
    : m_kind(kind),
      m_step(kind == ProxyKind::Direct ? PROXY_STEP_DIRECT : PROXY_STEP_AWAIT_REPLY),
      m_targetAddress(targetAddress),
      m_targetPort(targetPort) {}

bool ProxyHandshake::sendAll(ByteChannel& channel, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        long written = channel.send(bytes.data() + sent, bytes.size() - sent);
        // A would-block counts as failure too: the rest of a request is not kept for a later try.
        if (written <= 0) return false;
        sent += static_cast<size_t>(written);
    }
    return true;
}

bool ProxyHandshake::sendSocks4Request(ByteChannel& channel, const ProxyPrinter& print) {
    // Version 4, command CONNECT. Neither byte is zero, so no length is needed here. The port goes
    // before the address, the reverse of SOCKS5, and the request comes to 2 + 2 + 4 + 5 = 13
    // bytes.
    std::string request = "\x04\x01";
    appendBigEndian(request, m_targetPort, 2);
    appendBigEndian(request, m_targetAddress, 4);
    request.append("test", 5);  // the user id and its NUL
    if (sendAll(channel, request)) return true;
    print(formatLine("Cannot write to socks proxy: %d", channel.lastError()));
    return false;
}

bool ProxyHandshake::sendSocks5Greeting(ByteChannel& channel, const ProxyPrinter& print) {
    // Version 5, one method: no authentication.
    if (sendAll(channel, std::string("\x05\x01\x00", 3))) return true;
    print(formatLine("Cannot write to proxy: %s", channel.lastErrorText().c_str()));
    return false;
}

bool ProxyHandshake::sendSocks5Connect(ByteChannel& channel, const ProxyPrinter& print) {
    // The explicit length keeps the zero third byte, at which a plain C string would end.
    std::string request("\x05\x01\x00\x01", 4);  // CONNECT to an IPv4 address
    appendBigEndian(request, m_targetAddress, 4);
    appendBigEndian(request, m_targetPort, 2);
    if (sendAll(channel, request)) return true;
    print(formatLine("Cannot write to the proxy: %d", channel.lastError()));
    return false;
}

bool ProxyHandshake::sendHttpConnect(ByteChannel& channel, const ProxyPrinter& print) {
    std::string request =
        formatLine("CONNECT %s:%d HTTP/1.0\r\n\r\n", dottedAddress(m_targetAddress).c_str(), m_targetPort);
    if (sendAll(channel, request)) return true;
    print(formatLine("Cannot write to proxy: %s", channel.lastErrorText().c_str()));
    return false;
}

bool ProxyHandshake::onConnected(ByteChannel& channel, const ProxyPrinter& print) {
    switch (m_kind) {
    case ProxyKind::Direct: return true;
    case ProxyKind::Socks4: return sendSocks4Request(channel, print);
    case ProxyKind::Socks5: return sendSocks5Greeting(channel, print);
    case ProxyKind::Http: return sendHttpConnect(channel, print);
    }
    return false;
}

ProxyProgress ProxyHandshake::readSocks4Reply(const ProxyPrinter& print, size_t& need) {
    need = 8;
    // Judged as soon as the second byte is in, so a refusal is reported even if the proxy closes
    // before sending all 8.
    if (m_reply.size() >= 2 && byteAt(m_reply, 1) != 0x5A) {
        print(formatLine("Cannot connect to SOCKS4 proxy: %s", socks4ReplyText(byteAt(m_reply, 1))));
        return ProxyProgress::Failed;
    }
    return m_reply.size() >= need ? ProxyProgress::Done : ProxyProgress::Waiting;
}

ProxyProgress ProxyHandshake::readSocks5AuthReply(const ProxyPrinter& print, size_t& need) {
    need = 2;
    if (m_reply.size() < need) return ProxyProgress::Waiting;
    // The second byte is the method the proxy chose. The greeting offered only method 0, so any
    // other value ends the attempt.
    if (byteAt(m_reply, 1) != 0) {
        print(formatLine("Cannot use SOCKS proxy, server wants type %x authentication.", byteAt(m_reply, 1)));
        return ProxyProgress::Failed;
    }
    return ProxyProgress::Done;
}

ProxyProgress ProxyHandshake::readSocks5ConnectReply(const ProxyPrinter& print, size_t& need) {
    need = 4;
    if (m_reply.size() >= 1 && byteAt(m_reply, 0) != 5) {
        print("This is not a SOCKS version 5 proxy.");
        return ProxyProgress::Failed;
    }
    // Version and status are judged before the length, since a refusing proxy may send no more
    // than these.
    if (m_reply.size() >= 2 && byteAt(m_reply, 1) != 0) {
        print(formatLine("Cannot use SOCKS proxy, server failed: %s", socks5ReplyText(byteAt(m_reply, 1))));
        return ProxyProgress::Failed;
    }
    if (m_reply.size() < need) return ProxyProgress::Waiting;
    uint8_t addressType = byteAt(m_reply, 3);
    switch (addressType) {
    case 1: need = 4 + 4 + 2; break;
    // The name's length is in the fifth byte, so `need` is 5 until that arrives. A name of 11
    // bytes then makes it 4 + 1 + 11 + 2 = 18.
    case 3: need = m_reply.size() >= 5 ? 4 + 1 + byteAt(m_reply, 4) + 2 : 5; break;
    case 4: need = 4 + 16 + 2; break;
    default:
        print(formatLine("Unknown SOCKS err: %x", addressType));
        return ProxyProgress::Failed;
    }
    if (m_reply.size() < need) return ProxyProgress::Waiting;
    // Usable only now that the whole reply is held. The bytes 1F 90 give 8080.
    auto portAt = [&](size_t at) { return byteAt(m_reply, at) << 8 | byteAt(m_reply, at + 1); };
    if (addressType == 1) {
        // The top byte is widened before its shift: as an int, 128 or more moved up by 24 would
        // run into the sign bit.
        uint32_t bound = static_cast<uint32_t>(byteAt(m_reply, 4)) << 24 | byteAt(m_reply, 5) << 16 |
                         byteAt(m_reply, 6) << 8 | byteAt(m_reply, 7);
        print(formatLine("SOCKS session successful, your address will be: %s:%d", dottedAddress(bound).c_str(),
                         portAt(8)));
    } else if (addressType == 3) {
        size_t length = byteAt(m_reply, 4);
        print(formatLine("SOCKS session successful, your address will be: %s:%d",
                         m_reply.substr(5, length).c_str(), portAt(5 + length)));
    } else {
        print("SOCKS session successful.");
    }
    return ProxyProgress::Done;
}

ProxyProgress ProxyHandshake::readHttpConnectReply(const ProxyPrinter& print, size_t& need) {
    // An HTTP reply does not tell its length ahead, so this only says that more is wanted;
    // onReadable() reads whole buffers for this kind.
    need = m_reply.size() + 1;
    size_t lineEnd = m_reply.find('\n');
    if (lineEnd != std::string::npos) {
        std::string statusLine = m_reply.substr(0, lineEnd);
        size_t blank = statusLine.find(' ');
        if (blank == std::string::npos) {
            print("Invalid response from HTTP proxy.");
            return ProxyProgress::Failed;
        }
        // In "HTTP/1.0 200 OK" the first blank is at 8 and atoi reads 200, stopping at the next
        // blank. Checked once the first line is whole, so a refusal need not wait for the headers.
        if (atoi(statusLine.c_str() + blank + 1) != 200) {
            print("HTTP proxy session failed.");
            return ProxyProgress::Failed;
        }
    }
    // The headers end at an empty line; whatever follows is the server's.
    size_t headerEnd = std::string::npos;
    size_t endLength = 0;
    // The earlier ending wins, so that a blank line within the server's own data is not taken for
    // the end of the headers. If "\n\n" is at 40 and "\r\n\r\n" at 90, the headers end at 40.
    for (const char* end : {"\r\n\r\n", "\n\n"}) {
        size_t at = m_reply.find(end);
        if (at != std::string::npos && at < headerEnd) {
            headerEnd = at;
            endLength = std::char_traits<char>::length(end);
        }
    }
    if (headerEnd != std::string::npos) {
        // Saved here because onReadable() clears m_reply on Done, and these bytes have already
        // left the socket.
        m_surplus = m_reply.substr(headerEnd + endLength);
        return ProxyProgress::Done;
    }
    // Comes after the search for the end, so only a reply still without its blank line is refused
    // for its size.
    if (m_reply.size() >= kHttpProxyReplyLimit) {
        print("Invalid response from HTTP proxy.");
        return ProxyProgress::Failed;
    }
    return ProxyProgress::Waiting;
}

ProxyProgress ProxyHandshake::judgeReply(const ProxyPrinter& print, size_t& need) {
    switch (m_kind) {
    case ProxyKind::Socks4: return readSocks4Reply(print, need);
    case ProxyKind::Http: return readHttpConnectReply(print, need);
    case ProxyKind::Socks5:
        // Both SOCKS5 replies come through here; the step tells which one is due.
        return m_step == PROXY_STEP_AWAIT_REPLY ? readSocks5AuthReply(print, need)
                                                : readSocks5ConnectReply(print, need);
    case ProxyKind::Direct: break;
    }
    return ProxyProgress::Done;
}

std::string ProxyHandshake::readErrorLine(int error) const {
    if (m_kind != ProxyKind::Socks5) return formatLine("Cannot read from socks proxy: %d", error);
    if (m_step == PROXY_STEP_AWAIT_REPLY) return formatLine("Cannot use SOCKS proxy, read failed during auth: %d", error);
    return formatLine("Cannot use SOCKS proxy, read failed during bounce: %d", error);
}

ProxyProgress ProxyHandshake::onReadable(ByteChannel& channel, const ProxyPrinter& print) {
    if (m_step == PROXY_STEP_DIRECT || m_step == PROXY_STEP_DONE) return ProxyProgress::Done;
    for (;;) {
        size_t need = 0;
        // Judged before reading: on an empty m_reply this sets `need` for the first receive.
        ProxyProgress judged = judgeReply(print, need);
        if (judged == ProxyProgress::Failed) return judged;
        if (judged == ProxyProgress::Done) {
            // The next reply is judged from its byte 0, so nothing of this one may remain.
            m_reply.clear();
            if (m_kind != ProxyKind::Socks5 || m_step == PROXY_STEP_AWAIT_CONNECT) {
                m_step = PROXY_STEP_DONE;
                return ProxyProgress::Done;
            }
            // Method accepted: the CONNECT goes out without waiting for more.
            m_step = PROXY_STEP_SOCKS5_ACCEPTED;
            if (!sendSocks5Connect(channel, print)) return ProxyProgress::Failed;
            m_step = PROXY_STEP_AWAIT_CONNECT;
            // The reply may be waiting in the socket already, so the loop reads on instead of
            // returning for another event.
            continue;
        }
        char buffer[512];
        // A SOCKS read stops at the reply's end: with `need` 10 and 4 bytes held it asks for 6,
        // and what the server sends next stays in the socket. A reader that reports Waiting leaves
        // `need` above the held size, so this is never 0, which would look like a closed
        // connection below.
        size_t wanted = m_kind == ProxyKind::Http ? sizeof buffer : std::min(need - m_reply.size(), sizeof buffer);
        long received = channel.receive(buffer, wanted);
        if (received < 0) {
            // The bytes so far stay in m_reply, and the next onReadable() goes on from them.
            if (channel.wouldBlock()) return ProxyProgress::Waiting;
            print(readErrorLine(channel.lastError()));
            return ProxyProgress::Failed;
        }
        if (received == 0) {
            print("The proxy closed the connection.");
            return ProxyProgress::Failed;
        }
        m_reply.append(buffer, static_cast<size_t>(received));
    }
}

// Hands the bytes over once; a second call returns an empty string. The caller must take them
// ahead of anything it reads from the socket.
std::string ProxyHandshake::takeSurplus() { return std::exchange(m_surplus, std::string()); }

}  // namespace medium
