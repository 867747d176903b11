// The questions the DCC manager puts to the user: accept a chat or a file,
// where to save it (and whether to resume an existing file), which file to
// send to whom, and whom to chat with. All are modal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace peerdeck {

struct SaveChoice {
    std::string path;
    bool resume = false;
};

struct SendChoice {
    bool chosen = false;
    DWORD error = 0;  // the common dialog's extended error when it failed
    std::string path;
    std::string nick;
};

struct ChatChoice {
    std::string nick;
    bool encrypted = false;
};

class OfferDialogs {
public:
    void setModule(HINSTANCE module) { m_module = module; }
    void setOwner(HWND owner) { m_owner = owner; }

    bool acceptChat(const std::string& nick, bool encrypted) const;
    // Dialog 112: Accept or Deny.
    bool acceptFile(const std::string& nick, const std::string& fileName) const;
    // The save dialog suggesting the name; an existing file asks whether to
    // resume it or overwrite it. None when cancelled.
    std::optional<SaveChoice> chooseSaveFile(const std::string& suggestedName, const std::string& nick,
                                             int64_t remoteSize) const;
    // The open dialog with the nick box, filled with the given nick (or
    // nothing) and the remembered ones. The chosen nick is written to the
    // buffer (kNickBuffer characters) while the dialog checks it.
    static constexpr size_t kNickBuffer = 1024;
    SendChoice chooseFileToSend(const char* givenNick, const std::vector<std::string>& nicks, char* nickBuffer,
                                INT_PTR* nickField) const;
    // Dialog 135. None when cancelled.
    std::optional<ChatChoice> choosePartner(const std::vector<std::string>& nicks, bool encrypted) const;

private:
    HINSTANCE m_module = nullptr;
    HWND m_owner = nullptr;
};

}  // namespace peerdeck
