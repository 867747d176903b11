// The component's GUI side over a core with two signed-on sessions (AIM
// "me" and ICQ "1000", each with its BOS connection to a peer the test
// reads), the component's menus and a host window; the dialogs open from
// the component's own templates.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui_context.h"
#include "menus.h"
#include "messaging_fixture.h"
#include "route_buddy.h"

namespace oscar::testing {

class CommandFixture : public MessagingFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A signed-on session with a ready BOS connection; `peer` reads it.
    Session& connect(const char* login, SOCKET& peer);
    // A menu command as the buddy list (cid -1) or a window sends it.
    void command(int32_t cid, int32_t medium, int32_t id, const std::string& key, const char* name = nullptr);
    // (family, subtype) of what the peer received.
    std::vector<std::pair<int, int>> snacsAt(SOCKET peer);
    // The visible top-level window with that title, or null.
    static HWND shownWindow(const std::string& title);

    HWND m_host = nullptr;
    ComponentMenus m_menus;
    std::unique_ptr<GuiContext> m_gui;
    Session* m_aim = nullptr;
    Session* m_icq = nullptr;
    SOCKET m_aimPeer = INVALID_SOCKET;
    SOCKET m_icqPeer = INVALID_SOCKET;
};

}  // namespace oscar::testing
