// The medium's preference pages as the user changes them: what Apply
// stores in the settings table and the profiles, what reaches the server,
// and what each page refuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "command_fixture.h"
#include "control_text.h"
#include "prefs_pages.h"
#include "resource_ids.h"
#include "settings.h"
#include "testapi/dialogs.h"
#include "testapi/gdi.h"
#include "testapi/user.h"

namespace oscar::testing {
namespace {

class PreferencePageTest : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        // The pages work on the fixture's GUI object, so they are made after the base SetUp and
        // destroyed before the base TearDown.
        m_pages = std::make_unique<PreferencePages>(*m_gui);
    }
    void TearDown() override {
        m_pages.reset();
        CommandFixture::TearDown();
    }
    // The page shown by that name; `control` is one of its controls.
    HWND show(const char* name, int control) {
        m_pages->show(m_host, name);
        // The control is looked up inside the host and its parent is taken as the page. A null
        // result means that the page did not come up with that control.
        HWND item = testapi::dialogItem(m_host, control);
        return item ? GetParent(item) : nullptr;
    }
    medium::PrefTable& prefs() { return m_core->settings().prefs; }
    std::string lastBox() {
        auto boxes = testapi::shownMessageBoxes();
        // Returns the newest box only if one appeared since the last call, and marks all boxes so
        // far as seen. A second call with nothing new gives "", which is how the tests check that
        // no box was shown.
        return boxes.size() > m_boxesSeen ? (m_boxesSeen = boxes.size(), boxes.back().text) : std::string();
    }
    void snapshot(const char* name) {
        // Lets the waiting paint messages through first, so the picture shows the page in its
        // current state.
        testapi::pumpMessages();
        std::filesystem::create_directories("snapshots");
        EXPECT_TRUE(testapi::saveWindowPng(m_host, std::string("snapshots/") + name + ".png"));
    }
    AccountProfile& profile(Session* session) { return *session->profile; }

    std::unique_ptr<PreferencePages> m_pages;
    size_t m_boxesSeen = 0;
};

TEST_F(PreferencePageTest, ConnectStoresWhatItShowsAndNoAutomaticSignOnWithoutSavedPasswords) {
    // Set before the page is shown, because the page fills its controls from the table at that
    // point.
    prefs().setPrefFromText(SAVE_PASSWORDS, "1");
    prefs().setPrefFromText(AUTO_CONNECT_AIM, "1");
    prefs().setPrefFromText(AUTO_CONNECT_AIM_SN, "me");
    prefs().setPrefFromText(IDLE_TIME, "20");
    {
        OscarCore::Guard guard(*m_core);
        m_core->settings().accounts.addSavedAccount("me", "secret", "me");
        m_core->settings().accounts.addSavedAccount("1000", "pw", "1000");
    }
    HWND page = show("Connect", IDC_CONNECT_HOST);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(medium::controlText(page, IDC_CONNECT_AIM_ACCOUNT), "me");
    EXPECT_EQ(SendDlgItemMessage(page, IDC_CONNECT_ICQ_ACCOUNT, CB_GETCOUNT, 0, 0), 2) << "every saved account";
    EXPECT_TRUE(IsDlgButtonChecked(page, IDC_CONNECT_AUTO_AIM));
    snapshot("oscar_prefs_connect");

    // Reset changes the controls; the table gets new values at Apply, which is why the host typed
    // next is the one stored.
    testapi::clickButton(page, IDC_CONNECT_RESET);
    EXPECT_EQ(medium::controlText(page, IDC_CONNECT_HOST), kDefaultLoginServer);
    EXPECT_EQ(medium::controlText(page, IDC_CONNECT_PORT), "5190");
    testapi::replaceText(page, IDC_CONNECT_HOST, "10.0.0.5");
    // The preference was 1, so this click takes the tick away, and the four controls that need a
    // saved password go grey.
    testapi::clickButton(page, IDC_CONNECT_SAVE_PASSWORDS);
    for (int control : {IDC_CONNECT_AUTO_AIM, IDC_CONNECT_AUTO_ICQ, IDC_CONNECT_AIM_ACCOUNT, IDC_CONNECT_ICQ_ACCOUNT})
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, control))) << control;
    m_pages->apply();
    EXPECT_EQ(prefs().getPrefString(SERVER), "10.0.0.5");
    EXPECT_EQ(prefs().getPrefInt(SAVE_PASSWORDS), 0);
    // The automatic sign-on box keeps its tick while disabled, so Apply must look at the
    // saved-passwords box too. Storing the tick as it stands would leave an automatic sign-on with
    // no password to use.
    EXPECT_EQ(prefs().getPrefInt(AUTO_CONNECT_AIM), 0) << "its box was checked all the same";
    // The account name is kept, so only the switch is lost when passwords are no longer saved.
    EXPECT_EQ(prefs().getPrefString(AUTO_CONNECT_AIM_SN), "me");
    EXPECT_EQ(prefs().getPrefInt(IDLE_TIME), 20) << "another page's setting";
}

TEST_F(PreferencePageTest, MiscIdleTimeAndProxyHostNeedTheirOtherHalf) {
    prefs().setPrefFromText(IDLE_TIME, "20");
    HWND misc = show("Misc", IDC_MISC_IDLE_TIME);
    ASSERT_NE(misc, nullptr);
    EXPECT_EQ(medium::controlText(misc, IDC_MISC_IDLE_TIME), "20");
    const struct {
        const char* typed;
        // The rows build on each other: "0" is refused and leaves the 20 set above, the empty
        // field then stores 15, and "7" is stored as typed.
        int32_t stored;
    } idle[] = {{"0", 20}, {"", 15}, {"7", 7}};
    for (const auto& c : idle) {
        testapi::replaceText(misc, IDC_MISC_IDLE_TIME, c.typed);
        m_pages->apply();
        EXPECT_EQ(prefs().getPrefInt(IDLE_TIME), c.stored) << '"' << c.typed << '"';
    }

    prefs().setPrefFromText(SOCKS_SERVER, "old.proxy");
    HWND proxy = show("Proxy", IDC_PROXY_HOST);
    ASSERT_NE(proxy, nullptr);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(proxy, IDC_PROXY_HOST)));
    testapi::clickButton(proxy, IDC_PROXY_USE);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(proxy, IDC_PROXY_HOST)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(proxy, IDC_PROXY_USER))) << "authentication is not offered";
    testapi::clickButton(proxy, IDC_PROXY_SOCKS5);
    testapi::replaceText(proxy, IDC_PROXY_HOST, "127.0.0.1");
    // A host without a port, so the pair is incomplete.
    testapi::replaceText(proxy, IDC_PROXY_PORT, "");
    snapshot("oscar_prefs_proxy");
    m_pages->apply();
    EXPECT_EQ(lastBox(), "You must enter a port!");
    EXPECT_EQ(lastBox(), "") << "one box only";
    // Host and port are stored together or not at all: the new host is dropped for want of a port.
    // The two switches do not depend on them and are stored by the same Apply.
    EXPECT_EQ(prefs().getPrefString(SOCKS_SERVER), "old.proxy");
    EXPECT_EQ(prefs().getPrefInt(SOCKS_USE), 1);
    EXPECT_EQ(prefs().getPrefInt(SOCKS5_USE), 1);
    testapi::replaceText(proxy, IDC_PROXY_HOST, "");
    // Now both fields are empty, and it is the host that is asked for.
    m_pages->apply();
    EXPECT_EQ(lastBox(), "You must enter a host name!");
    testapi::replaceText(proxy, IDC_PROXY_HOST, "10.1.1.1");
    testapi::replaceText(proxy, IDC_PROXY_PORT, "1080");
    m_pages->apply();
    EXPECT_EQ(prefs().getPrefString(SOCKS_SERVER), "10.1.1.1");
    EXPECT_EQ(prefs().getPrefString(SOCKSPORT), "1080");
}

TEST_F(PreferencePageTest, PrivacyFollowsTheChosenAccountAndSendsThePreviousOnesMode) {
    {
        OscarCore::Guard guard(*m_core);
        // The modes seen through the page's buttons: 1 allows all, 3 allows the listed, 4 blocks
        // all and 5 blocks the listed. The two accounts get different ones, so it shows whose mode
        // the page displays.
        profile(m_aim).privacyMode = 3;
        profile(m_aim).allowList.addStringItem("bob");
        profile(m_icq).privacyMode = 4;
    }
    HWND page = show("Privacy", IDC_PRIVACY_ACCOUNT);
    ASSERT_NE(page, nullptr);
    // Which account the page opens with is not taken for granted; the rest of the test works with
    // the one shown and the other.
    const std::string first = medium::selectedComboText(page, IDC_PRIVACY_ACCOUNT);
    Session* shown = first == "me" ? m_aim : m_icq;
    Session* other = shown == m_aim ? m_icq : m_aim;
    EXPECT_EQ(SendDlgItemMessage(page, IDC_PRIVACY_ACCOUNT, CB_GETCOUNT, 0, 0), 2);
    EXPECT_TRUE(IsDlgButtonChecked(page, shown == m_aim ? IDC_PRIVACY_ALLOW_LISTED : IDC_PRIVACY_BLOCK_ALL));
    // Reads away what the peers have received so far, so the checks below see only what the page
    // causes.
    snacsAt(m_aimPeer), snacsAt(m_icqPeer);

    testapi::clickButton(page, IDC_PRIVACY_BLOCK_LISTED);  // mode 5 for the account shown
    // Choosing another account stores and sends the previous one's mode, with no Apply in between.
    ASSERT_TRUE(testapi::pickItem(page, IDC_PRIVACY_ACCOUNT, other->login));
    SOCKET shownPeer = shown == m_aim ? m_aimPeer : m_icqPeer;
    EXPECT_EQ(snacsAt(shownPeer), (std::vector<std::pair<int, int>>{{9, 7}})) << "the previous account's block list";
    EXPECT_EQ(shown->profile->privacyMode, 5);
    // The buttons now follow the other account's mode, and the block-listed choice just made has
    // not carried over to it.
    EXPECT_TRUE(IsDlgButtonChecked(page, other == m_aim ? IDC_PRIVACY_ALLOW_LISTED : IDC_PRIVACY_BLOCK_ALL));
    EXPECT_FALSE(IsDlgButtonChecked(page, IDC_PRIVACY_BLOCK_LISTED));

    // The AIM account's allow list takes names from the add dialog.
    if (other != m_aim) { ASSERT_TRUE(testapi::pickItem(page, IDC_PRIVACY_ACCOUNT, "me")); }
    EXPECT_EQ(medium::controlText(page, IDC_PRIVACY_ALLOW_LIST), "");
    EXPECT_EQ(SendDlgItemMessage(page, IDC_PRIVACY_ALLOW_LIST, LB_GETCOUNT, 0, 0), 1);
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_PRIVACY_ALLOW_ADD)));
    // Only the list that the current mode uses can be edited; in mode 3 that is the allow list.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_PRIVACY_BLOCK_ADD)));
    snapshot("oscar_prefs_privacy");
    const struct {
        const char* typed;
        const char* said;  // empty: added
        bool staysOpen;
    } adds[] = {{"", "You must enter a screen name!", true}, {"carol", "", false}, {"carol", "Screen name already exists!", false}};
    for (const auto& c : adds) {
        testapi::clickButton(page, IDC_PRIVACY_ALLOW_ADD);
        HWND add = shownWindow("Add screen name");
        ASSERT_NE(add, nullptr);
        testapi::replaceText(add, IDC_ADD_SCREEN_NAME, c.typed);
        testapi::clickButton(add, IDOK);
        EXPECT_EQ(lastBox(), c.said) << c.typed;
        EXPECT_EQ(IsWindow(add) != FALSE, c.staysOpen) << c.typed;
    }
    // "bob" and one "carol": the duplicate was not added.
    EXPECT_EQ(SendDlgItemMessage(page, IDC_PRIVACY_ALLOW_LIST, LB_GETCOUNT, 0, 0), 2);
    // "bob" was in the list before her, so new names go in at the front.
    EXPECT_EQ(m_aim->profile->allowList.begin()->text, "carol");

    testapi::clickButton(page, IDC_PRIVACY_ALLOW_ALL);
    m_pages->apply();
    EXPECT_EQ(m_aim->profile->privacyMode, 1);
    // Only the last SNAC counts here, as the edits of the allow list may have sent others before
    // it.
    EXPECT_EQ(snacsAt(m_aimPeer).back(), (std::pair<int, int>{9, 7})) << "allow all: an empty block list";
}

TEST_F(PreferencePageTest, PrivacyWithoutConnectionsSaysSoAndChangesNothing) {
    {
        OscarCore::Guard guard(*m_core);
        // Both sessions still exist but are down, so the page has no account to offer.
        m_aim->state = m_icq->state = STATE_DOWN;
    }
    HWND page = show("Privacy", IDC_PRIVACY_ACCOUNT);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(medium::selectedComboText(page, IDC_PRIVACY_ACCOUNT), "No active connections");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_PRIVACY_ALLOW_ADD)));
    // A choice made without an account has nowhere to go; both profiles must still have mode 1
    // after Apply.
    testapi::clickButton(page, IDC_PRIVACY_BLOCK_ALL);
    m_pages->apply();
    EXPECT_EQ(m_aim->profile->privacyMode, 1);
    EXPECT_EQ(m_icq->profile->privacyMode, 1);
}

TEST_F(PreferencePageTest, AwayRefusesEmptyMessagesAndKeepsTheirOldTexts) {
    {
        OscarCore::Guard guard(*m_core);
        // Two different texts, so the field shows which account it was filled from.
        m_aim->profile->awayMessage = "out to lunch";
        m_icq->profile->awayMessage = "gone fishing";
    }
    HWND page = show("Away", IDC_AWAY_ACCOUNT);
    ASSERT_NE(page, nullptr);
    const std::string first = medium::selectedComboText(page, IDC_AWAY_ACCOUNT);
    Session* shown = first == "me" ? m_aim : m_icq;
    Session* other = shown == m_aim ? m_icq : m_aim;
    EXPECT_EQ(medium::controlText(page, IDC_AWAY_MESSAGE), shown->profile->awayMessage);
    EXPECT_EQ(medium::controlText(page, IDC_AWAY_BUTTON), "I'm away!");
    snapshot("oscar_prefs_away");

    testapi::replaceText(page, IDC_AWAY_MESSAGE, "");
    // The pick itself succeeds; it is the page that refuses to leave an account whose away message
    // is empty and puts the selection back.
    ASSERT_TRUE(testapi::pickItem(page, IDC_AWAY_ACCOUNT, other->login));
    EXPECT_EQ(lastBox(), "You must enter an away reason!");
    EXPECT_EQ(medium::selectedComboText(page, IDC_AWAY_ACCOUNT), shown->login) << "the page stays with its account";
    m_pages->apply();
    EXPECT_EQ(lastBox(), "You must enter an away reason!");
    // Neither the attempted switch nor Apply may overwrite the old message with the empty field.
    EXPECT_FALSE(shown->profile->awayMessage.empty()) << "the refused text is not stored";

    testapi::clickButton(page, IDC_AWAY_IDLE_REPLY);  // off, then on with no text
    testapi::clickButton(page, IDC_AWAY_IDLE_REPLY);
    testapi::replaceText(page, IDC_AWAY_IDLE_MESSAGE, "");
    testapi::replaceText(page, IDC_AWAY_MESSAGE, "back at two");
    m_pages->apply();
    EXPECT_EQ(lastBox(), "You must enter an idle response!");
    // The two texts are judged separately: the empty idle reply is refused and its old text kept,
    // while the away message from the same Apply is stored.
    EXPECT_EQ(shown->profile->idleMessage, "I'm idling...");
    EXPECT_EQ(shown->profile->awayMessage, "back at two");

    testapi::replaceText(page, IDC_AWAY_IDLE_MESSAGE, "zzz");
    testapi::clickButton(page, IDC_AWAY_PROFILE_ONLY);
    // With both texts filled in, the switch goes through, and leaving the account stores its
    // fields just as Apply would.
    ASSERT_TRUE(testapi::pickItem(page, IDC_AWAY_ACCOUNT, other->login));
    EXPECT_EQ(lastBox(), "");
    EXPECT_EQ(shown->profile->awayFlag, 0);
    EXPECT_EQ(shown->profile->idleMessage, "zzz");
    EXPECT_EQ(medium::controlText(page, IDC_AWAY_MESSAGE), other->profile->awayMessage);

    SOCKET otherPeer = other == m_aim ? m_aimPeer : m_icqPeer;
    // Empties the peer's backlog, so the single 2,4 expected below can only come from the button.
    snacsAt(otherPeer);
    // The button acts at once, without Apply, and on the account now shown. Its caption names the
    // next action, so it changes with the state.
    testapi::clickButton(page, IDC_AWAY_BUTTON);
    EXPECT_EQ(other->away, 1);
    EXPECT_EQ(medium::controlText(page, IDC_AWAY_BUTTON), "I'm back!");
    EXPECT_EQ(snacsAt(otherPeer), (std::vector<std::pair<int, int>>{{2, 4}})) << "the away message on the server";
    testapi::clickButton(page, IDC_AWAY_BUTTON);
    EXPECT_EQ(other->away, 0);
    EXPECT_EQ(medium::controlText(page, IDC_AWAY_BUTTON), "I'm away!");
}

}  // namespace
}  // namespace oscar::testing
