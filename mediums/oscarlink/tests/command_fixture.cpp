// The command fixture.
#include "command_fixture.h"

#include "commands.h"
#include "dialog_procedures.h"
#include "testapi/user.h"
#include "winuser.h"

namespace oscar::testing {

// Gives the command tests a working GUI side and cleans it up again: a visible host window, the
// menus loaded into the core, a GuiContext over both, and two signed-on sessions whose server ends
// the tests read. SetUp resets the user layer before the base fixture runs and makes the host
// before the context that stores its handle. TearDown closes the windows first, then drops the
// context and the menus. In between, command() passes a record to runMediumCommand, and snacsAt()
// and shownWindow() report what came of it.
void CommandFixture::SetUp() {
    testapi::resetUser();
    MessagingFixture::SetUp();
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "Command Fixture Host";
    RegisterClass(&windowClass);
    m_host = CreateWindowEx(0, windowClass.lpszClassName, "host", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                            nullptr, nullptr, nullptr);
    m_menus.load(GetModuleHandle(nullptr), m_core->menus());
    m_gui = std::make_unique<GuiContext>(GuiContext{*m_core, GetModuleHandle(nullptr), m_host});
    setDialogGui(m_gui.get());
    m_aim = &connect("me", m_aimPeer);
    m_icq = &connect("1000", m_icqPeer);
    OscarCore::Guard guard(*m_core);
    // "pal" must already be on the session's list, as the result is used without a null check.
    // "gone" is added without an online mark and serves as the offline buddy.
    m_core->findSessionBuddy(*m_aim, "pal")->online = 1;
    m_core->addSessionBuddy(*m_aim, "gone", "Gone", "1:gone:Gone");
    // Drops what the set-up itself routed, so a test sees the records of its own commands.
    m_sink.clear();
}

void CommandFixture::TearDown() {
    // The dialogs a test leaves open go as the user would close them, so
    // their controls free what they hold.
    for (const testapi::WindowInfo& window : testapi::windowTree())
        if (IsWindow(window.hwnd)) DestroyWindow(window.hwnd);
    // Comes after the windows are destroyed, because their procedures may still need the context
    // while they close.
    setDialogGui(nullptr);
    {
        OscarCore::Guard guard(*m_core);
        m_menus.destroy(m_core->menus(), m_core->interests().menu);
    }
    testapi::resetUser();
    MessagingFixture::TearDown();
}

Session& CommandFixture::connect(const char* login, SOCKET& peer) {
    Session& session = makeSession(login);
    // Hands the login socket over to m_peers and empties the member, so that connect() can be
    // called again without losing it.
    m_peers.push_back(m_loginPeer);
    m_loginPeer = INVALID_SOCKET;
    Connection& bos = addConnection(session, KIND_BOS, peer);
    bos.ready = 1;
    session.state = STATE_LOGIN_UP;
    return session;
}

void CommandFixture::command(int32_t cid, int32_t medium, int32_t id, const std::string& key, const char* name) {
    // The record borrows the key's characters, so it must not outlive this call.
    MediumCommandRecord record{cid, medium, key.c_str(), -1, 0, 0, id, name, nullptr};
    runMediumCommand(*m_gui, record);
}

std::vector<std::pair<int, int>> CommandFixture::snacsAt(SOCKET peer) {
    std::vector<std::pair<int, int>> snacs;
    for (const PeerFrame& frame : readPeerFrames(peer, 0, 0.02))
        if (frame.channel == 2) snacs.emplace_back(frame.family(), frame.subtype());
    return snacs;
}

HWND CommandFixture::shownWindow(const std::string& title) {
    for (const testapi::WindowInfo& window : testapi::windowTree())
        if (window.visible && window.text == title) return window.hwnd;
    return nullptr;
}

}  // namespace oscar::testing
