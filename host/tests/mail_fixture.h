// The loopback SMTP server of the tests and what a test reads of the mail
// it took; driving the sending dialog on the virtual clock.
#pragma once

#include <chrono>
#include <thread>

#include "scripted_peer.h"
#include "prefs_fixture.h"

namespace mail_fixture {

using program_fixture::ProgramDir;
using prefs_fixture::text;

inline const std::string kAddress = "feedback@tessivar.test";

struct SmtpServer {
    ScriptedPeer process;
    int port = 0;
    explicit SmtpServer(const std::string& mode = "accept")
        : process(FAKE_SMTP_SERVER, {"--mode", mode}), port(process.port("port")) {}
    // The messages taken, each as the data the server read.
    std::vector<std::string> messages() {
        std::vector<std::string> found;
        for (const std::string& line : process.lines())
            if (line.rfind("MESSAGE ", 0) == 0) found.push_back(line.substr(8));
        return found;
    }
    std::vector<std::string> errors() {
        std::vector<std::string> found;
        for (const std::string& line : process.lines())
            if (line.rfind("ERROR ", 0) == 0) found.push_back(line);
        return found;
    }
};

inline void setMailServer(ProgramDir& program, int port) {
    WritePrivateProfileString("Mail", "Server", "127.0.0.1", program.tessivarIni().c_str());
    WritePrivateProfileString("Mail", "Port", std::to_string(port).c_str(), program.tessivarIni().c_str());
    WritePrivateProfileString("Mail", "Feedback Address", kAddress.c_str(), program.tessivarIni().c_str());
}

// The body of a message's data, its line ends back to LF and the line end
// that closes the last line dropped.
inline std::string bodyOf(const std::string& json) {
    const std::string key = "\"data\": \"";
    size_t start = json.find(key);
    if (start == std::string::npos) return "<no data>";
    std::string data;
    for (size_t i = start + key.size(); i < json.size() && json[i] != '"'; ++i) {
        if (json[i] != '\\') {
            data += json[i];
            continue;
        }
        char escaped = json[++i];
        if (escaped == 'n') data += '\n';
        else if (escaped == 'r') data += '\r';
        else if (escaped == 't') data += '\t';
        else if (escaped == 'u') {
            data += static_cast<char>(std::stoi(json.substr(i + 1, 4), nullptr, 16));
            i += 4;
        } else {
            data += escaped;
        }
    }
    size_t blank = data.find("\r\n\r\n");
    std::string body = blank == std::string::npos ? data : data.substr(blank + 4);
    std::string plain;
    for (size_t i = 0; i < body.size(); ++i)
        if (!(body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n')) plain += body[i];
    if (!plain.empty() && plain.back() == '\n') plain.pop_back();
    return plain;
}

// Serves the GUI thread until done() holds or `seconds` of real time pass.
inline bool pumpUntil(const std::function<bool()>& done, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        testapi::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline std::string status(HWND sending) { return text(GetDlgItem(sending, IDC_MAIL_STATUS)); }

// Moves the sending dialog's ticks on until it says it is done or not sent.
inline bool driveSending(HWND sending) {
    return pumpUntil([&] {
        testapi::advanceClock(10);
        std::string shown = status(sending);
        return shown == "Done" || shown.rfind("Not sent.", 0) == 0;
    });
}

}  // namespace mail_fixture
