// The AIM profile wizard (the directory entry, then the interests) and the
// ICQ details dialog with its five pages.
#include <stdlib.h>

#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "commctrl.h"
#include "country_list.h"
#include "dialog_opening.h"
#include "control_text.h"
#include "handlers.h"
#include "resource_ids.h"
#include "search_dialogs.h"
#include "winuser.h"

namespace oscar {

namespace {

using medium::controlText;
using Text = std::optional<std::string>;

// Buffer length for the single-line edits and the hidden name; the About text is read with its own
// length of 4096.
constexpr int kFieldLength = 256;

// The directory page's fields and country list, enabled with its check box.
#define DIRECTORY_FIELDS                                                                                    \
    IDC_PROFILE_FIRST, IDC_PROFILE_MIDDLE, IDC_PROFILE_LAST, IDC_PROFILE_MAIDEN, IDC_PROFILE_NICKNAME,      \
        IDC_PROFILE_STREET, IDC_PROFILE_CITY, IDC_PROFILE_STATE, IDC_PROFILE_ZIP, IDC_PROFILE_COUNTRY

// The interests page's five slots: the button that chooses, the edit that shows.
struct InterestSlot {
    int button, edit;
};
// Slot order is the order of the profile's interest fields: slot 0 (button 1020, edit 1066) holds
// interest1 and slot 4 (button 1021, edit 1067) holds interest5.
constexpr InterestSlot kSlots[5] = {{1020, 1066}, {1087, 1098}, {1018, 1064}, {1019, 1065}, {1021, 1067}};
// The same ten ids as kSlots, edits first, for enabling and disabling them together. A changed
// slot must be changed in both places.
#define SLOT_CONTROLS 1066, 1098, 1064, 1065, 1067, 1020, 1087, 1018, 1019, 1021

// The slot whose interest the open popup chooses.
int g_interestSlot = 0;

// The session named in the page's title, with its BOS connection and
// profile; null members when one is missing.
struct ProfileTarget {
    Session* session = nullptr;
    Connection* bos = nullptr;
    AccountProfile* profile = nullptr;
    bool complete() const { return session && bos && profile; }
};
// The page keeps no session pointer: the login is read back from its title each time, so the title
// must keep the form setTitle gave it. The pointers found belong to the core and are used only
// while the caller holds its guard.
ProfileTarget targetOf(GuiContext& gui, OscarCore::Locked locked, HWND page) {
    ProfileTarget target;
    target.session = gui.core.findSessionByName(locked, titleSubject(page));
    if (!target.session) return target;
    target.bos = gui.core.findConnection(*target.session, KIND_BOS);
    target.profile = target.session->profile;
    return target;
}

// Copies the handle under the guard and destroys the window outside it. The slot is not cleared
// here; the page's own WM_DESTROY calls forgetDialog.
void destroyOpen(GuiContext& gui, HWND OscarDialogs::*slot) {
    HWND page;
    {
        OscarCore::Guard guard(gui.core);
        page = gui.core.dialogs().*slot;
    }
    if (page && IsWindow(page)) DestroyWindow(page);
}

// Turns an empty edit into an unset value, which is how directoryNext tells that a name is
// missing.
Text given(const std::string& text) { return text.empty() ? std::nullopt : Text(text); }

// The interests page, made at the directory page's place.
void openInterestsPage(GuiContext& gui, const RECT& place, const std::string& login,
                       const std::array<Text, 5>& interests, bool chat) {
    OpenedDialog opened = openOnce(gui, &OscarDialogs::profileInterests, IDD_PROFILE_INTERESTS,
                                   dialogs::profileInterests, gui.hostWindow);
    if (!opened.window) return;
    HWND page = opened.window;
    // Only the position is taken over; the zero width and height are ignored because of
    // SWP_NOSIZE.
    SetWindowPos(page, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    setTitle(page, "Create a Profile -- User Interests: %s", login);
    ShowWindow(page, SW_SHOW);
    // An unset interest leaves its edit as the dialog template made it.
    for (size_t i = 0; i < interests.size(); ++i)
        if (interests[i]) SetDlgItemText(page, kSlots[i].edit, interests[i]->c_str());
    setChecked(page, IDC_INTERESTS_CHAT, chat);
    // Each later click on the check box flips the slot controls without looking at the box, so
    // their first state has to agree with it.
    if (!chat) setEnabled(page, {SLOT_CONTROLS}, false);
}

// Next on the directory page: the entry goes to the server and into the
// profile, and the interests page follows.
void directoryNext(GuiContext& gui, HWND page) {
    const std::string login = titleSubject(page);
    const bool listed = isChecked(page, IDC_PROFILE_LISTED);
    DirectoryTexts texts;
    // Fields and controls are paired by index, so a new field needs its entry at the same position
    // in both arrays.
    Text* const fields[] = {&texts.first,  &texts.middle, &texts.last,  &texts.maiden, &texts.nickname,
                            &texts.street, &texts.city,   &texts.state, &texts.zip};
    const int controls[] = {IDC_PROFILE_FIRST,  IDC_PROFILE_MIDDLE, IDC_PROFILE_LAST,
                            IDC_PROFILE_MAIDEN, IDC_PROFILE_NICKNAME, IDC_PROFILE_STREET,
                            IDC_PROFILE_CITY,   IDC_PROFILE_STATE,  IDC_PROFILE_ZIP};
    for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = given(controlText(page, controls[i], kFieldLength));
    // The outcome is only noted under the guard and acted on after it. A modal error box shown
    // inside would hold the lock until the user closed it.
    enum class Then { Destroy, Refuse, Interests } then = Then::Interests;
    std::array<Text, 5> interests;
    bool chat = false, interestsOpen = false;
    {
        OscarCore::Guard guard(gui.core);
        ProfileTarget target = targetOf(gui, guard, page);
        if (!target.complete()) {
            then = Then::Destroy;
        } else if (listed && !texts.first && !texts.last) {
            then = Then::Refuse;
        } else {
            AccountProfile& profile = *target.profile;
            profile.directoryListed = listed ? 1 : 0;
            if (listed) {
                // The profile stores an empty field as an empty string, while the texts sent to
                // the server keep it unset.
                auto text = [](const Text& field) { return Text(field.value_or(std::string())); };
                profile.nickName = text(texts.nickname), profile.firstName = text(texts.first);
                profile.lastName = text(texts.last), profile.middleName = text(texts.middle);
                profile.maidenName = text(texts.maiden), profile.address = text(texts.street);
                profile.city = text(texts.city), profile.state = text(texts.state), profile.zip = text(texts.zip);
            }
            // An unlisted entry is sent with no texts at all, whatever the edits hold, and the
            // texts already in the profile stay as they were.
            setDirectoryInfo(gui.core, *target.session, *target.bos, listed ? texts : DirectoryTexts{}, listed);
            // Copied by value, since the profile may not be touched once the guard is gone and the
            // interests page is filled after that.
            interests = {profile.interest1, profile.interest2, profile.interest3, profile.interest4,
                         profile.interest5};
            chat = profile.chatAvailable == 1;
            HWND open = gui.core.dialogs().profileInterests;
            interestsOpen = open && IsWindow(open);
        }
    }
    if (then == Then::Destroy) return (void)DestroyWindow(page);
    if (then == Then::Refuse) return showError(page, "Please enter a first or last name!");
    // The page is hidden, not destroyed, so that Back on the interests page can show it again with
    // its edits intact. Its place is handed on so the next page appears where this one stood.
    RECT place{};
    GetWindowRect(page, &place);
    ShowWindow(page, SW_HIDE);
    // An interests page that is already open is left as it is, neither moved nor refilled.
    if (!interestsOpen) openInterestsPage(gui, place, login, interests, chat);
}

// Cancel and a successful Next on the interests page both end here. The directory page is hidden
// by then and would otherwise stay behind unseen.
void closeWizard(GuiContext& gui) {
    destroyOpen(gui, &OscarDialogs::profileInterests);
    destroyOpen(gui, &OscarDialogs::profileDirectory);
}

// Next on the interests page: the interests go to the server and into the
// profile, and the wizard closes.
void interestsNext(GuiContext& gui, HWND page) {
    const bool chat = isChecked(page, IDC_INTERESTS_CHAT);
    // Holds five entries in slot order, empty ones included, so that index i still means slot i
    // when the profile is filled below.
    std::vector<std::string> interests;
    bool anyChosen = false;
    for (const InterestSlot& slot : kSlots) {
        interests.push_back(controlText(page, slot.edit, kFieldLength));
        anyChosen |= !interests.back().empty();
    }
    bool refused = false;
    {
        OscarCore::Guard guard(gui.core);
        ProfileTarget target = targetOf(gui, guard, page);
        // Refused only when the box is checked and all five edits are empty. With the session, its
        // BOS connection or the profile gone, nothing is sent or kept and the wizard just closes.
        if (target.complete() && chat && !anyChosen) {
            refused = true;
        } else if (target.complete()) {
            AccountProfile& profile = *target.profile;
            profile.chatAvailable = chat ? 1 : 0;
            // With the box unchecked the profile keeps its earlier interests, while the server is
            // sent an empty list.
            if (chat) {
                Text* const kept[] = {&profile.interest1, &profile.interest2, &profile.interest3, &profile.interest4,
                                      &profile.interest5};
                for (size_t i = 0; i < interests.size(); ++i) *kept[i] = interests[i];
            }
            setInterests(gui.core, *target.session, *target.bos, chat ? interests : std::vector<std::string>{}, chat);
        }
    }
    // Returning here keeps the page open, so the user can choose an interest and press Next again.
    if (refused) return showError(page, "You must choose an interest!");
    closeWizard(gui);
}

// This page is destroyed rather than hidden, so the next Next on the directory page builds it anew
// from the interests in the profile. If the directory page is gone, nothing is shown in its place.
void interestsBack(GuiContext& gui, HWND page) {
    HWND directory;
    {
        OscarCore::Guard guard(gui.core);
        directory = gui.core.dialogs().profileDirectory;
    }
    DestroyWindow(page);
    if (directory && IsWindow(directory)) ShowWindow(directory, SW_SHOW);
}

// ---- ICQ details ------------------------------------------------------------

// The five pages' texts as the user's own details are saved from them.
IcqDetailPages readPages(const std::array<HWND, DETAILS_PAGES>& pages) {
    auto text = [](HWND page, int control) { return controlText(page, control, kFieldLength); };
    IcqDetailPages read;
    if (HWND page = pages[PAGE_MAIN])
        read.main = IcqMainPage{text(page, CTL_MAIN_NICKNAME), text(page, CTL_MAIN_FIRST), text(page, CTL_MAIN_LAST),
                                text(page, CTL_MAIN_EMAIL)};
    if (HWND page = pages[PAGE_HOME])
        read.home = IcqHomePage{text(page, CTL_HOME_CITY),   text(page, CTL_HOME_STATE),    text(page, CTL_HOME_PHONE),
                                text(page, CTL_HOME_FAX),    text(page, CTL_HOME_STREET),   text(page, CTL_HOME_CELLULAR),
                                text(page, CTL_HOME_ZIP)};
    if (HWND page = pages[PAGE_WORK])
        read.work = IcqWorkPage{text(page, CTL_WORK_CITY),     text(page, CTL_WORK_STATE),   text(page, CTL_WORK_PHONE),
                                text(page, CTL_WORK_FAX),      text(page, CTL_WORK_ADDRESS), text(page, CTL_WORK_ZIP),
                                text(page, CTL_WORK_NAME),     text(page, CTL_WORK_DIVISION),
                                text(page, CTL_WORK_POSITION), text(page, CTL_WORK_HOMEPAGE)};
    if (HWND page = pages[PAGE_MORE])
        read.more = IcqMorePage{text(page, CTL_MORE_AGE),  text(page, CTL_MORE_GENDER), text(page, CTL_MORE_HOMEPAGE),
                                text(page, CTL_MORE_YEAR), text(page, CTL_MORE_MONTH),  text(page, CTL_MORE_DAY)};
    if (HWND page = pages[PAGE_ABOUT]) read.about = controlText(page, CTL_ABOUT_TEXT, 4096);
    return read;
}

// Save and Update From Database: the session the dialog was opened on must
// still be there.
void detailsButton(GuiContext& gui, HWND dialog, bool save) {
    // The dialog remembers its session by id in a hidden control, not by pointer, because the
    // session can end while the dialog is open.
    const int32_t cid = static_cast<int32_t>(GetDlgItemInt(dialog, IDC_HIDDEN_CID, nullptr, TRUE));
    const std::string uin = controlText(dialog, IDC_DETAILS_HIDDEN_NAME, kFieldLength);
    std::array<HWND, DETAILS_PAGES> pages;
    bool gone;
    {
        // The first of two locked passes: it checks the session and copies the page handles. The
        // guard is then released so that the message box and the reading of the pages run without
        // it.
        OscarCore::Guard guard(gui.core);
        gone = !gui.core.findSessionById(guard, cid);
        pages = gui.core.dialogs().icqDetails;
    }
    if (gone) return (void)MessageBox(dialog, "Error: Session no longer exists!", "Update Error", MB_OK);
    const IcqDetailPages read = save ? readPages(pages) : IcqDetailPages{};
    OscarCore::Guard guard(gui.core);
    // Looked up again, since the session may have ended while the guard was released.
    Session* session = gui.core.findSessionById(guard, cid);
    Connection* bos = session && session->isIcq ? gui.core.findConnection(*session, KIND_BOS) : nullptr;
    if (!bos) return;
    // The hidden name holds the number as text, so "123456" becomes 123456; text that does not
    // begin with a number gives 0.
    const uint32_t number = static_cast<uint32_t>(strtoul(uin.c_str(), nullptr, 10));
    if (!save)
        icqRequestFullInfo(gui.core, *session, *bos, number);
    else if (strtoul(session->login.c_str(), nullptr, 10) == number)
        icqSaveMyDetails(gui.core, *session, *bos, read);
}

// The value shown is the page index addTreeItems stored in the tree item, so exactly the matching
// page is shown and the others are hidden. Pages that were never created are skipped.
void showDetailsPage(GuiContext& gui, LPARAM shown) {
    std::array<HWND, DETAILS_PAGES> pages;
    {
        OscarCore::Guard guard(gui.core);
        pages = gui.core.dialogs().icqDetails;
    }
    for (int page = 0; page < DETAILS_PAGES; ++page)
        if (pages[page]) ShowWindow(pages[page], page == shown ? SW_SHOW : SW_HIDE);
}

void addTreeItems(HWND dialog) {
    // The names stand in the order of the page indexes, as each item takes its index from its
    // place here.
    static const char* const kNames[DETAILS_PAGES] = {"Main", "Home", "Work", "More", "About"};
    HWND tree = GetDlgItem(dialog, IDC_DETAILS_TREE);
    HTREEITEM first = nullptr;
    for (int page = 0; page < DETAILS_PAGES; ++page) {
        TVINSERTSTRUCT insert{};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<char*>(kNames[page]);
        insert.item.lParam = page;
        auto item = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
        if (!first) first = item;
    }
    // This runs during WM_INITDIALOG, before openIcqDetails has created the pages, so that
    // function shows the main page itself.
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
}

}  // namespace

namespace dialogs {

INT_PTR CALLBACK profileDirectory(HWND page, UINT message, WPARAM wParam, LPARAM) {
    GuiContext* gui = dialogGui();
    switch (message) {
    case WM_INITDIALOG: fillCountryList(page, IDC_PROFILE_COUNTRY); return TRUE;
    case WM_DESTROY: forgetDialog(page); return FALSE;
    case WM_COMMAND: break;
    default: return FALSE;
    }
    // Edits and lists report their changes through WM_COMMAND too, and only clicks go further.
    // Escape also passes, as it arrives as IDCANCEL with a high word of zero, the value of
    // BN_CLICKED.
    if (!gui || HIWORD(wParam) != BN_CLICKED) return FALSE;
    switch (LOWORD(wParam)) {
    // The controls are flipped, not set from the box, so box and controls must start out in
    // agreement.
    case IDC_PROFILE_LISTED: flipEnabled(page, {DIRECTORY_FIELDS}); return TRUE;
    case IDC_NEXT: directoryNext(*gui, page); return TRUE;
    case IDCANCEL: DestroyWindow(page); return TRUE;
    default: return FALSE;
    }
}

// The slot buttons are looked up in kSlots before the fixed controls are tried. Cancel closes the
// whole wizard here, whereas on the directory page it destroys that page alone.
INT_PTR CALLBACK profileInterests(HWND page, UINT message, WPARAM wParam, LPARAM) {
    GuiContext* gui = dialogGui();
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_DESTROY: forgetDialog(page); return FALSE;
    case WM_COMMAND: break;
    default: return FALSE;
    }
    if (!gui || HIWORD(wParam) != BN_CLICKED) return FALSE;
    const int control = LOWORD(wParam);
    for (int slot = 0; slot < 5; ++slot)
        if (control == kSlots[slot].button) {
            g_interestSlot = slot;
            // The chosen interest is meant for the edit paired with the button: button 1087 is
            // slot 1 and passes edit 1098.
            chooseInterestInto(*gui, page, control, kSlots[g_interestSlot].edit);
            return TRUE;
        }
    switch (control) {
    case IDC_INTERESTS_CHAT: flipEnabled(page, {SLOT_CONTROLS}); return TRUE;
    case IDC_INTERESTS_BACK: interestsBack(*gui, page); return TRUE;
    case IDC_INTERESTS_NEXT: interestsNext(*gui, page); return TRUE;
    case IDCANCEL: closeWizard(*gui); return TRUE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK icqDetails(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    GuiContext* gui = dialogGui();
    switch (message) {
    case WM_INITDIALOG: addTreeItems(dialog); return TRUE;
    case WM_DESTROY: forgetDialog(dialog); return FALSE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Other notifications, and those from other controls, are ignored. For a selection change,
        // lParam points to an NMTREEVIEW whose new item carries the page index.
        if (gui && header->idFrom == IDC_DETAILS_TREE && header->code == TVN_SELCHANGED)
            showDetailsPage(*gui, reinterpret_cast<NMTREEVIEW*>(lParam)->itemNew.lParam);
        return FALSE;
    }
    case WM_COMMAND: break;
    default: return FALSE;
    }
    if (!gui || HIWORD(wParam) != BN_CLICKED) return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_DETAILS_SAVE: detailsButton(*gui, dialog, true); return TRUE;
    case IDC_DETAILS_UPDATE: detailsButton(*gui, dialog, false); return TRUE;
    case IDCANCEL: DestroyWindow(dialog); return TRUE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK icqDetailsPage(HWND page, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        // One procedure serves all five page templates, so the country list is filled only where
        // the template has one.
        if (GetDlgItem(page, IDC_PROFILE_COUNTRY)) fillCountryList(page, IDC_PROFILE_COUNTRY);
        return TRUE;
    }
    if (message == WM_DESTROY) forgetDialog(page);
    return FALSE;
}

// Works in two steps: the texts are copied under the guard, then written to the controls without
// it, as SetDlgItemText sends messages to the windows. An unknown login or a session without a
// profile leaves the pages untouched.
void showStoredIcqDetails(OscarCore& core, const std::string& login, const std::array<HWND, DETAILS_PAGES>& pages) {
    std::vector<std::tuple<int, int, std::string>> fills;  // page, control, text
    {
        OscarCore::Guard guard(core);
        Session* session = core.findSessionByName(guard, login);
        AccountProfile* profile = session ? session->profile : nullptr;
        if (!profile) return;
        const AccountProfile& p = *profile;
        // These point into the profile, so they are valid only inside this block; the fills made
        // from them are copies.
        const std::tuple<int, int, const Text*> stored[] = {
            {PAGE_MAIN, CTL_MAIN_FIRST, &p.firstName},      {PAGE_MAIN, CTL_MAIN_LAST, &p.lastName},
            {PAGE_MAIN, CTL_MAIN_NICKNAME, &p.nickName},    {PAGE_MAIN, CTL_MAIN_EMAIL, &p.email},
            {PAGE_HOME, CTL_HOME_STREET, &p.address},       {PAGE_HOME, CTL_HOME_CITY, &p.city},
            {PAGE_HOME, CTL_HOME_STATE, &p.state},          {PAGE_HOME, CTL_HOME_ZIP, &p.zip},
            {PAGE_HOME, CTL_HOME_PHONE, &p.phone},          {PAGE_HOME, CTL_HOME_FAX, &p.fax},
            {PAGE_HOME, CTL_HOME_CELLULAR, &p.cellular},    {PAGE_WORK, CTL_WORK_NAME, &p.companyName},
            {PAGE_WORK, CTL_WORK_DIVISION, &p.companyDiv},  {PAGE_WORK, CTL_WORK_POSITION, &p.companyPos},
            {PAGE_WORK, CTL_WORK_PHONE, &p.busPhone},       {PAGE_WORK, CTL_WORK_FAX, &p.busFax},
            {PAGE_WORK, CTL_WORK_ADDRESS, &p.busAddress},   {PAGE_WORK, CTL_WORK_HOMEPAGE, &p.busHomepage},
            {PAGE_WORK, CTL_WORK_CITY, &p.busCity},         {PAGE_WORK, CTL_WORK_STATE, &p.busState},
            {PAGE_WORK, CTL_WORK_ZIP, &p.busZip},           {PAGE_MORE, CTL_MORE_HOMEPAGE, &p.homepage},
            {PAGE_MORE, CTL_MORE_GENDER, &p.gender},        {PAGE_MORE, CTL_MORE_DAY, &p.day},
            {PAGE_MORE, CTL_MORE_MONTH, &p.month},          {PAGE_MORE, CTL_MORE_AGE, &p.age},
            {PAGE_MORE, CTL_MORE_YEAR, &p.year},            {PAGE_ABOUT, CTL_ABOUT_TEXT, &p.about},
        };
        // Unset texts are left out and their controls keep what they have, but a text that is set
        // and empty does clear its control.
        for (const auto& [page, control, text] : stored)
            if (*text) fills.emplace_back(page, control, **text);
    }
    // A page that could not be created has a null handle, and its texts are dropped.
    for (const auto& [page, control, text] : fills)
        if (pages[page]) SetDlgItemText(pages[page], control, text.c_str());
}

}  // namespace dialogs
}  // namespace oscar
