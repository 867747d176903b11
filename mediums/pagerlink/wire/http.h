// The account web server's HTTP/1.0 requests (login, the buddy-list
// configuration, group and ignore-list edits) and the reading of its
// answers: bounded lines, the login cookie and the configuration sections.
#pragma once

#include <stddef.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace yahoo {

// ASCII letters, digits and '_' stay; every other byte becomes "%XX".
std::string urlEncode(std::string_view text);

// The Host header's value: the host, and the port unless it is 80.
std::string hostHeader(std::string_view webHost, std::string_view webPort);

std::string loginRequest(std::string_view host, std::string_view screenName, std::string_view password);
std::string configRequest(std::string_view cookie);
std::string groupEditRequest(bool add, std::string_view host, std::string_view group, std::string_view buddyId,
                             std::string_view screenNameArgument, std::string_view sessionScreenName,
                             std::string_view message, std::string_view cookie);
std::string ignoreEditRequest(bool add, std::string_view host, std::string_view id, std::string_view screenName,
                              std::string_view cookie);

// Splits an answer into lines ended by LF (kept out of the line). A line
// longer than the limit is dropped whole, and the reading goes on after it;
// a last line without LF is dropped, as the connection ended inside it.
class HttpLineReader {
public:
    static constexpr size_t kLineLimit = 64 * 1024;

    void append(std::string_view bytes);
    // The next complete line, or nothing until more arrives.
    std::optional<std::string> next();
    size_t droppedLines() const { return m_dropped; }

private:
    std::string m_buffer;
    size_t m_start = 0;
    bool m_skipping = false;  // inside an over-long line, until its LF
    size_t m_dropped = 0;
};

// The login answer, line by line.
class LoginReply {
public:
    // False once the answer said the login is refused: read no further.
    bool line(std::string_view line);
    bool refused() const { return m_refused; }
    // "Y=..." up to the first ';' of the last Set-Cookie: Y= header.
    const std::optional<std::string>& cookie() const { return m_cookie; }
    // The cookie's text after its first "n=", up to the next '&'.
    std::optional<std::string> cookieN() const;

private:
    bool m_refused = false;
    std::optional<std::string> m_cookie;
};

// The configuration answer, line by line, headers included.
class ConfigReply {
public:
    void line(std::string_view line);

    // The last IDENTITIES line's IDs, when the section had one.
    std::optional<std::vector<std::string>> identities;
    // Each BUDDYLIST line: the group and its IDs, in order.
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    std::vector<std::string> ignored;
    std::optional<std::string> loginId;

private:
    enum class Section { None, Identities, BuddyList, IgnoreList };
    Section m_section = Section::None;
};

}  // namespace yahoo
