// The conversation stand-in (talk.dll) of a running program as the user
// sees it: its consoles and conversation windows and their lines, read
// through its test hooks from any thread.
#pragma once

#include <string>
#include <vector>

#include "talk_test_hooks.h"
#include "winbase.h"

namespace oscar::testing {

class TalkView {
public:
    explicit TalkView(const std::string& programDir) : m_module(GetModuleHandle((programDir + "talk.dll").c_str())) {}

    std::vector<std::string> console(int32_t medium, int32_t cid) const {
        std::vector<std::string> lines;
        auto line = hook<TalkTestConsoleLineFn>("talkTestConsoleLine");
        for (int32_t i = 0; const char* text = line(medium, cid, i); ++i) lines.push_back(text);
        return lines;
    }
    bool consoleSays(int32_t medium, int32_t cid, const std::string& part) const {
        for (const std::string& line : console(medium, cid))
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // The conversation's window id, or -1.
    int32_t conversation(int32_t medium, int32_t cid, const char* name) const {
        return hook<TalkTestConversationFn>("talkTestConversation")(medium, cid, name);
    }
    std::vector<std::string> lines(int32_t window) const {
        std::vector<std::string> lines;
        auto line = hook<TalkTestConversationLineFn>("talkTestConversationLine");
        for (int32_t i = 0; const char* text = line(window, i); ++i) lines.push_back(text);
        return lines;
    }
    // A conversation's window, or with window -1 the console's.
    HWND window(int32_t window, int32_t medium = 0, int32_t cid = 0) const {
        return hook<TalkTestWindowFn>("talkTestWindow")(window, medium, cid);
    }

private:
    template <typename Function>
    Function hook(const char* name) const {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }
    HMODULE m_module;
};

}  // namespace oscar::testing
