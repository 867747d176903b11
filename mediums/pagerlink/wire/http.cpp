// Building the account web server's requests and reading its answers.
#include "wire/http.h"

#include <stdio.h>

#include "text_routines.h"

namespace yahoo {

namespace {

// Carries its own line end, so it can be joined directly to the header that follows it.
constexpr const char* kUserAgent = "User-Agent: Mozilla/4.6 (tessivar/0.61)\r\n";

// Bytes from 0x80 up fail this test whether char is signed or not: they are either negative or
// above 0x7E.
bool isPrintable(char c) { return c >= 0x20 && c <= 0x7E; }

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && medium::equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// The non-empty parts between commas.
std::vector<std::string> commaParts(std::string_view text) {
    std::vector<std::string> parts;
    size_t pos = 0;
    // The loop also runs with the position at the very end, where it finds an empty part and
    // stops. "a,,b," gives "a" and "b".
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        if (comma == std::string_view::npos) comma = text.size();
        if (comma > pos) parts.emplace_back(text.substr(pos, comma - pos));
        pos = comma + 1;
    }
    return parts;
}

// Ends with the blank line that closes the headers, so the request line must come before this text
// and no header can follow it.
std::string editHeaders(std::string_view host, std::string_view cookie) {
    std::string headers = kUserAgent;
    headers.append("Host: ").append(host).append("\r\n");
    headers.append("Cookie: ").append(cookie).append("\r\n\r\n");
    return headers;
}

}  // namespace

std::string urlEncode(std::string_view text) {
    std::string out;
    // Room for the worst case, in which every byte becomes three characters.
    out.reserve(text.size() * 3);
    for (char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
            out.push_back(c);
        } else {
            char escaped[4];
            // The cast matters where char is signed: a byte such as 0xE9 would otherwise become a
            // negative int and print as eight hex digits. With it the result is "%E9", which fills
            // the four chars with its NUL.
            snprintf(escaped, sizeof escaped, "%%%.2X", static_cast<unsigned char>(c));
            out.append(escaped);
        }
    }
    return out;
}

std::string hostHeader(std::string_view webHost, std::string_view webPort) {
    std::string host(webHost);
    // The port is compared as text, and an empty port also leaves the host alone.
    if (!webPort.empty() && webPort != "80") host.append(":").append(webPort);
    return host;
}

std::string loginRequest(std::string_view host, std::string_view screenName, std::string_view password) {
    // Both values are encoded, so a '&', a space or a line end in them cannot break up the query
    // or the request line.
    std::string request = "GET /config/ncclogin?login=" + urlEncode(screenName) + "&passwd=" + urlEncode(password) +
                          "&n=1 HTTP/1.0\r\n";
    request.append(kUserAgent).append("Host: ").append(host).append("\r\n\r\n");
    return request;
}

std::string configRequest(std::string_view cookie) {
    std::string request = "GET /config/get_buddylist?.src=bl HTTP/1.0\r\n";
    // The cookie goes in exactly as given, without URL encoding. The double line end closes the
    // request.
    request.append("Cookie: ").append(cookie).append("\r\n\r\n");
    return request;
}

std::string groupEditRequest(bool add, std::string_view host, std::string_view group, std::string_view buddyId,
                             std::string_view screenNameArgument, std::string_view sessionScreenName,
                             std::string_view message, std::string_view cookie) {
    // Adding and deleting differ only in ".cmd", "a" or "d"; the other parameters are sent either
    // way.
    std::string request = "GET /config/set_buddygrp?.bg=" + urlEncode(group) +
                          (add ? "&.src=bl&.cmd=a&.bdl=" : "&.src=bl&.cmd=d&.bdl=") + urlEncode(buddyId) +
                          "&.id=" + urlEncode(screenNameArgument) + "&.l=" + urlEncode(sessionScreenName) +
                          "&.amsg=" + urlEncode(message) + " HTTP/1.0\r\n";
    return request + editHeaders(host, cookie);
}

std::string ignoreEditRequest(bool add, std::string_view host, std::string_view id, std::string_view screenName,
                              std::string_view cookie) {
    std::string request = std::string(add ? "GET /config/set_ignorelist?.src=bl&.cmd=a&.cil="
                                          : "GET /config/set_ignorelist?.src=bl&.cmd=d&.cil=") +
                          urlEncode(id) + "&.l=" + urlEncode(screenName) + " HTTP/1.0\r\n";
    return request + editHeaders(host, cookie);
}

// ---- Lines ------------------------------------------------------------------

void HttpLineReader::append(std::string_view bytes) { m_buffer.append(bytes); }

std::optional<std::string> HttpLineReader::next() {
    for (;;) {
        // Lines are taken by moving m_start forward. The bytes already read are erased only when
        // no complete line is left, which saves shifting the buffer for each line.
        size_t end = m_buffer.find('\n', m_start);
        if (end == std::string::npos) {
            // Keep at most one line's worth; past that the line is dropped.
            if (m_buffer.size() - m_start > kLineLimit) {
                // A long line may be cleared several times while its pieces arrive, but it is
                // counted only the first time. With 70,000 bytes and no LF yet, the count rises by
                // one and everything up to the next LF is thrown away.
                if (!m_skipping) ++m_dropped;
                m_skipping = true;
                m_buffer.clear();
                m_start = 0;
            }
            if (m_start > 0) {
                m_buffer.erase(0, m_start);
                m_start = 0;
            }
            return std::nullopt;
        }
        std::string line = m_buffer.substr(m_start, end - m_start);
        m_start = end + 1;
        // This is the tail of a line that was dropped and counted earlier, so it goes without
        // being counted again.
        if (m_skipping) {
            m_skipping = false;
            continue;
        }
        // An over-long line that arrived together with its LF never reaches the check for
        // unfinished lines, so it is caught here. A line of exactly the limit is kept.
        if (line.size() > kLineLimit) {
            ++m_dropped;
            continue;
        }
        return line;
    }
}

// ---- Login ------------------------------------------------------------------

bool LoginReply::line(std::string_view raw) {
    // The line is cut at its first unprintable byte, which also removes the CR that stands before
    // the LF.
    size_t printable = 0;
    while (printable < raw.size() && isPrintable(raw[printable])) ++printable;
    std::string_view line = raw.substr(0, printable);
    // The whole line must match, in any case; a longer line that merely starts this way is not a
    // refusal.
    if (medium::equalsNoCase(line, "ERROR: Invalid NCC Login")) {
        m_refused = true;
        return false;
    }
    if (startsWithNoCase(line, "Set-Cookie: Y=")) {
        // 12 is the length of "Set-Cookie: ", so the "Y=" stays in the cookie. "Set-Cookie:
        // Y=v=1&n=abc; path=/" gives "Y=v=1&n=abc", and a header without ';' is taken to its end.
        std::string_view cookie = line.substr(12);
        m_cookie = std::string(cookie.substr(0, cookie.find(';')));
    }
    return true;
}

std::optional<std::string> LoginReply::cookieN() const {
    if (!m_cookie) return std::nullopt;
    size_t n = m_cookie->find("n=");
    if (n == std::string::npos) return std::nullopt;
    // From "Y=v=1&n=abc&p=x" the result is "abc". Without a later '&' it runs to the end of the
    // cookie.
    std::string_view rest = std::string_view(*m_cookie).substr(n + 2);
    return std::string(rest.substr(0, rest.find('&')));
}

// ---- Configuration ----------------------------------------------------------

void ConfigReply::line(std::string_view raw) {
    // Unprintable bytes are taken out wherever they stand and the rest is kept, whereas the login
    // reader stops at the first one.
    std::string line;
    line.reserve(raw.size());
    for (char c : raw)
        if (isPrintable(c)) line.push_back(c);

    // Any END mark closes whichever section is open, and a BEGIN mark switches directly, even when
    // the one before it was not ended.
    static constexpr std::pair<const char*, Section> kMarks[] = {
        {"BEGIN IDENTITIES", Section::Identities}, {"BEGIN BUDDYLIST", Section::BuddyList},
        {"BEGIN IGNORELIST", Section::IgnoreList}, {"END IDENTITIES", Section::None},
        {"END BUDDYLIST", Section::None},          {"END IGNORELIST", Section::None},
    };
    for (const auto& [mark, section] : kMarks)
        if (medium::equalsNoCase(line, mark)) {
            m_section = section;
            return;
        }
    switch (m_section) {
    // Each line replaces the IDs of the one before, while groups and ignored IDs add up over the
    // lines.
    case Section::Identities: identities = commaParts(line); break;
    case Section::BuddyList: {
        // The group ends at the first ':' or ','. "Friends:bob,amy" gives the group "Friends" with
        // two IDs, and "Friends" alone gives a group with none.
        size_t end = line.find_first_of(":,");
        // A line without a group names nowhere its buddies could be edited.
        if (end == 0 || line.empty()) break;
        std::string group = line.substr(0, end);
        std::vector<std::string> ids =
            end == std::string::npos ? std::vector<std::string>() : commaParts(std::string_view(line).substr(end + 1));
        groups.emplace_back(std::move(group), std::move(ids));
        break;
    }
    case Section::IgnoreList:
        for (std::string& id : commaParts(line)) ignored.push_back(std::move(id));
        break;
    case Section::None:
        // Looked for only outside the sections. The HTTP headers also pass through here and are
        // ignored unless they start with "Login=".
        if (startsWithNoCase(line, "Login=")) loginId = line.substr(6);
        break;
    }
}

}  // namespace yahoo
