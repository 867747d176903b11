// A signed-on session with its BOS connection for the messaging handlers,
// and a stand-in for the dialogs the replies fill: a window with the
// controls they name, read back as the user would see them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "handlers.h"

namespace oscar::testing {

// A window holding an edit control for each id (and a list view for 1016).
class FakeDialog {
public:
    explicit FakeDialog(const std::vector<int>& controls);
    ~FakeDialog();
    HWND handle() const { return m_window; }
    std::string text(int control) const;
    // The list's rows, cells joined by '|', and the row with the selection mark.
    std::vector<std::string> rows() const;
    int selectionMark() const;

private:
    HWND m_window = nullptr;
};

class MessagingFixture : public CoreFixture {
protected:
    void SetUp() override;
    // Signs a session on as far as its handlers need: a ready BOS connection.
    Session& signOn(const char* login);
    std::vector<Routed> talk(int32_t event) { return m_sink.of("talk", event); }
    // The SNACs the BOS peer received meanwhile.
    std::vector<PeerFrame> bosSnacs(size_t count = 0) { return sentSnacs(m_bosPeer, count); }

    Session* m_session = nullptr;
    Connection* m_bos = nullptr;
    SOCKET m_bosPeer = INVALID_SOCKET;
};

}  // namespace oscar::testing
