// The search dialogs, the progress dialog and the results dialogs.
#include "search_dialogs.h"

#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "commctrl.h"
#include "country_list.h"
#include "dialog_opening.h"
#include "dialog_placement.h"
#include "control_text.h"
#include "handlers.h"
#include "menus.h"
#include "resource_ids.h"

namespace oscar {

namespace {

using medium::controlText;

constexpr int kTextLength = 1024;  // e-mail addresses, UINs, interests, keywords
// Also sizes the buffer in moreInfo, which adds one for the terminator, so 257 bytes there.
constexpr int kFieldLength = 256;  // each field of a name search

// What differs between the search dialogs of one family when they open: the template they are made
// from and the caption put on them. Everything else goes through searchProc.
struct SearchKind {
    int templateId;
    const char* title;
};
// Indexed directly by kind in openSearchDialog, so a row's position has to equal its AIM search
// kind. The ProgressKind values run in another order (e-mail, interest, name), so a kind can't be
// cast from one to the other.
const SearchKind kAimSearches[AIM_SEARCH_KINDS] = {
    {IDD_AIM_SEARCH_EMAIL, "Find a Buddy by E-Mail Address"},
    {IDD_AIM_SEARCH_NAME, "Find a Buddy By Name and Address"},
    {IDD_AIM_SEARCH_INTEREST, "Find a Buddy by Common Interest"},
};
// Same rule as above: the position is the ICQ search kind. A row moved here would open the wrong
// template for the kind that searchKindOf later reports.
const SearchKind kIcqSearches[ICQ_SEARCH_KINDS] = {
    {IDD_ICQ_SEARCH_EMAIL, "Search by E-mail Address"},
    {IDD_ICQ_SEARCH_UIN, "Search by UIN"},
    {IDD_ICQ_SEARCH_DETAILS, "Search by Details"},
    {IDD_ICQ_SEARCH_INTEREST, "Search by Interest"},
};

// The topic the ICQ interest search sends next: the topic menu's index.
int g_icqTopic = 0;

// Yields the slot itself rather than a copy, so that openSearchDialog can hand it to openOnce by
// reference. kind is used as an index without a check and must already be within the family's
// range.
HWND& searchSlot(OscarDialogs& open, bool icq, int kind) { return icq ? open.icqSearch[kind] : open.aimSearch[kind]; }

// The kind of an open search dialog; -1 when it is none of the medium's.
int searchKindOf(GuiContext& gui, HWND dialog, bool icq) {
    // The slots are shared through the core, so the lock is held for the whole scan, not for each
    // slot in turn.
    OscarCore::Guard guard(gui.core);
    int kinds = icq ? static_cast<int>(ICQ_SEARCH_KINDS) : static_cast<int>(AIM_SEARCH_KINDS);
    for (int kind = 0; kind < kinds; ++kind)
        if (searchSlot(gui.core.dialogs(), icq, kind) == dialog) return kind;
    // Both Next handlers leave without searching on this value: the AIM one through its last else,
    // the ICQ one through its switch's default.
    return -1;
}

// Kinds of one family share a slot, so one progress dialog at a time is tracked for each family.
// With an AIM e-mail search waiting, an AIM interest search finds the same aimProgress slot taken
// and showProgress opens nothing. PROGRESS_PASSWORD has no case of its own and takes the default.
HWND& progressSlot(OscarDialogs& open, int32_t kind) {
    switch (kind) {
    case PROGRESS_AIM_EMAIL:
    case PROGRESS_AIM_INTEREST:
    case PROGRESS_AIM_NAME: return open.aimProgress;
    case PROGRESS_FORMAT_NAME: return open.formatProgress;
    case PROGRESS_ICQ_EMAIL:
    case PROGRESS_ICQ_INTEREST:
    case PROGRESS_ICQ_DETAILS:
    case PROGRESS_ICQ_UIN: return open.icqProgress;
    default: return open.passwordProgress;
    }
}

// The dialog a progress dialog of the kind waits for.
HWND originOf(OscarDialogs& open, int32_t kind) {
    // Unlike the progress slots, every search kind has its own slot here, so the kind kept with
    // the progress window is needed to tell which search it belongs to. PROGRESS_PASSWORD again
    // takes the default.
    switch (kind) {
    case PROGRESS_AIM_EMAIL: return open.aimSearch[AIM_SEARCH_EMAIL];
    case PROGRESS_AIM_INTEREST: return open.aimSearch[AIM_SEARCH_INTEREST];
    case PROGRESS_AIM_NAME: return open.aimSearch[AIM_SEARCH_NAME];
    case PROGRESS_FORMAT_NAME: return open.formatName;
    case PROGRESS_ICQ_EMAIL: return open.icqSearch[ICQ_SEARCH_EMAIL];
    case PROGRESS_ICQ_INTEREST: return open.icqSearch[ICQ_SEARCH_INTEREST];
    case PROGRESS_ICQ_DETAILS: return open.icqSearch[ICQ_SEARCH_DETAILS];
    case PROGRESS_ICQ_UIN: return open.icqSearch[ICQ_SEARCH_UIN];
    default: return open.changePassword;
    }
}

// Turns a blank field into an absent one, so that the search requests can tell "not given" from a
// value, and callers can test a field with a plain !.
std::optional<std::string> given(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional(text);
}

// Next in an AIM search: the search goes to the directory service of the
// first connected AIM session, at once when its connection is ready, else
// queued while the service is asked for.
void aimSearchNext(GuiContext& gui, HWND dialog) {
    // The kind comes from the slot the window is registered in, not from its controls, so a window
    // in none of the AIM slots ends in the last else.
    const int kind = searchKindOf(gui, dialog, false);
    std::vector<std::optional<std::string>> arguments;
    // Neither this nor progress has a starting value: each branch that goes on sets both, and the
    // remaining one returns.
    int32_t request;
    ProgressKind progress;
    if (kind == AIM_SEARCH_EMAIL) {
        std::string email = controlText(dialog, IDC_SEARCH_EMAIL, kTextLength);
        // Input is checked before the lock is taken and before anything is sent, so an error
        // leaves the search dialog open for another try with no request or progress dialog behind
        // it.
        if (email.empty()) return showError(dialog, "Please enter an e-mail address!");
        arguments = {email};
        request = SERVICE_SEARCH_EMAIL, progress = PROGRESS_AIM_EMAIL;
    } else if (kind == AIM_SEARCH_INTEREST) {
        std::string interest = controlText(dialog, IDC_SEARCH_INTEREST, kTextLength);
        if (interest.empty()) return showError(dialog, "Please enter an interest!");
        arguments = {interest};
        request = SERVICE_SEARCH_INTEREST, progress = PROGRESS_AIM_INTEREST;
    } else if (kind == AIM_SEARCH_NAME) {
        // First, middle, last, maiden, nickname, street, city, state, zip.
        for (int control : {IDC_SEARCH_FIRST, IDC_SEARCH_MIDDLE, IDC_SEARCH_LAST, IDC_SEARCH_MAIDEN,
                            IDC_SEARCH_NICKNAME, IDC_SEARCH_STREET, IDC_SEARCH_CITY, IDC_SEARCH_STATE, IDC_SEARCH_ZIP})
            arguments.push_back(given(controlText(dialog, control, kFieldLength)));
        // Positions follow the control list above: 0 is the first name, 2 the last. With only a
        // middle name and a city filled in, entries 1 and 6 hold text but 0 and 2 are absent, so
        // the search is refused. Reordering the list means changing these indexes too.
        if (!arguments[0] && !arguments[2]) return showError(dialog, "Please enter a first or last name!");
        request = SERVICE_SEARCH_NAME, progress = PROGRESS_AIM_NAME;
    } else {
        return;
    }
    {
        // The session and connection pointers lead into the shared core, so they are found and
        // used inside this one block.
        OscarCore::Guard guard(gui.core);
        Session* session = firstConnectedSession(gui.core, guard, MEDIUM_AIM);
        // With no connected AIM session the click has no effect: nothing is sent and no progress
        // dialog appears.
        if (!session) return;
        Connection* directory = gui.core.findConnection(*session, KIND_DIRECTORY);
        // Its connection is on its way: the search waits for the user's next try.
        if (directory && !directory->ready) return;
        // Reached in two cases: the directory connection is ready, or there is none yet. Only the
        // one in between, present but not ready, has returned above.
        sendThroughService(gui.core, *session, request, arguments);
    }
    // Called after the block ends because showProgress takes the lock itself and creates a window.
    showProgress(gui, progress);
}

// Works in two passes over the kind: the first reads and checks the controls without the lock, the
// second sends the request under it. Unlike the AIM searches, these go over the session's BOS
// connection and are not queued: if it is missing or not ready, nothing is sent and no progress
// dialog opens.
void icqSearchNext(GuiContext& gui, HWND dialog) {
    const int kind = searchKindOf(gui, dialog, true);
    std::string text, first, last, nickname;
    switch (kind) {
    case ICQ_SEARCH_EMAIL:
        text = controlText(dialog, IDC_SEARCH_EMAIL, kTextLength);
        if (text.empty()) return showError(dialog, "Please enter an e-mail address!");
        break;
    case ICQ_SEARCH_UIN:
        text = controlText(dialog, IDC_SEARCH_UIN, kTextLength);
        if (text.empty()) return showError(dialog, "Please enter a UIN!");
        break;
    // A nickname narrows the search but is not enough alone: with only a nickname entered, both
    // names are empty and the error is shown.
    case ICQ_SEARCH_DETAILS:
        first = controlText(dialog, IDC_SEARCH_FIRST, kFieldLength);
        last = controlText(dialog, IDC_SEARCH_LAST, kFieldLength);
        nickname = controlText(dialog, IDC_SEARCH_NICKNAME, kFieldLength);
        if (first.empty() && last.empty()) return showError(dialog, "Please enter a first or last name!");
        break;
    case ICQ_SEARCH_INTEREST:
        // The topic box is only tested for text, which is not kept. The topic sent is g_icqTopic,
        // which chooseTopic sets together with this box.
        if (controlText(dialog, IDC_SEARCH_TOPIC, kTextLength).empty())
            return showError(dialog, "Please enter a topic!");
        text = controlText(dialog, IDC_SEARCH_KEYWORD, kTextLength);
        if (text.empty()) return showError(dialog, "Please enter a keyword!");
        break;
    default: return;
    }
    // Maps an ICQ search kind to its ProgressKind by position. The table is needed because the two
    // orders differ: UIN is second here, while PROGRESS_ICQ_UIN is the last of the progress kinds.
    static const ProgressKind kProgress[ICQ_SEARCH_KINDS] = {PROGRESS_ICQ_EMAIL, PROGRESS_ICQ_UIN,
                                                             PROGRESS_ICQ_DETAILS, PROGRESS_ICQ_INTEREST};
    {
        OscarCore::Guard guard(gui.core);
        Session* session = firstConnectedSession(gui.core, guard, MEDIUM_ICQ);
        Connection* bos = session ? gui.core.findConnection(*session, KIND_BOS) : nullptr;
        if (!bos || !bos->ready) return;
        switch (kind) {
        case ICQ_SEARCH_EMAIL: icqSearchByEmail(gui.core, *session, *bos, text); break;
        case ICQ_SEARCH_UIN:
            // strtoul reads the leading decimal digits and stops at the first other character:
            // "12345abc" gives 12345, and text with no leading number gives 0.
            icqSearchByUin(gui.core, *session, *bos, static_cast<uint32_t>(strtoul(text.c_str(), nullptr, 10)));
            break;
        case ICQ_SEARCH_DETAILS:
            // The nickname goes first in this call, and blank fields are passed as absent. At
            // least one of first and last is present by now.
            icqSearchByName(gui.core, *session, *bos, given(nickname), given(first), given(last));
            break;
        // Only the interest search can get here, since the first switch has already returned for
        // unknown kinds.
        default: icqWhitePagesSearch(gui.core, *session, *bos, g_icqTopic, {text}); break;
        }
    }
    showProgress(gui, kProgress[kind]);
}

// Sets the visible topic and g_icqTopic together, which keeps the index sent by icqSearchNext in
// step with the text the user sees.
void chooseTopic(GuiContext& gui, HWND dialog) {
    HMENU menu;
    {
        // Only the menu handle is fetched under the lock. It is released before the popup, which
        // waits for the user and would otherwise hold up whoever else needs the core.
        OscarCore::Guard guard(gui.core);
        menu = gui.core.menus().icqTopics;
    }
    UINT chosen = chooseBesideButton(dialog, IDC_CHOOSE_TOPIC, menu);
    // Menu ids count up from ID_FIRST_ICQ_TOPIC, so that id plus 3 gives kIcqTopics[3]. The range
    // test below keeps any other id from indexing the table, and 0 means no choice was made.
    int topic = static_cast<int>(chosen) - ID_FIRST_ICQ_TOPIC;
    if (chosen == 0 || topic < 0 || topic >= static_cast<int>(std::size(kIcqTopics))) return;
    SetDlgItemText(dialog, IDC_SEARCH_TOPIC, kIcqTopics[topic]);
    g_icqTopic = topic;
}

// Shared by both families, with icq telling them apart. Button clicks fall out of the first switch
// into the second; the other messages are settled in the first.
INT_PTR searchProc(HWND dialog, UINT message, WPARAM wParam, bool icq) {
    GuiContext* gui = dialogGui();
    switch (message) {
    case WM_INITDIALOG:
        // Not every search template has a country box, so the control is looked up first and the
        // list is filled only where it exists.
        if (GetDlgItem(dialog, IDC_SEARCH_COUNTRY)) fillCountryList(dialog, IDC_SEARCH_COUNTRY);
        return TRUE;
    // FALSE leaves the message to the default dialog handling after the window has been forgotten.
    case WM_DESTROY: forgetDialog(dialog); return FALSE;
    case WM_COMMAND: break;
    default: return FALSE;
    }
    // BN_CLICKED is 0, so this also lets through the IDCANCEL that the dialog manager sends for
    // the Esc key.
    if (!gui || HIWORD(wParam) != BN_CLICKED) return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_NEXT: icq ? icqSearchNext(*gui, dialog) : aimSearchNext(*gui, dialog); return TRUE;
    // DestroyWindow rather than EndDialog, which is for modal dialogs. It brings on WM_DESTROY
    // above, so forgetDialog runs on this path as well.
    case IDCANCEL: DestroyWindow(dialog); return TRUE;
    case IDC_CHOOSE_INTEREST:
        // The click counts as handled in either family, but only AIM searches have the interest
        // popup, as only ICQ searches have the topic popup below.
        if (!icq) chooseInterestInto(*gui, dialog, IDC_CHOOSE_INTEREST, IDC_SEARCH_INTEREST);
        return TRUE;
    case IDC_CHOOSE_TOPIC:
        if (icq) chooseTopic(*gui, dialog);
        return TRUE;
    default: return FALSE;
    }
}

// The search a results dialog answers, read from its title.
int resultsKind(HWND dialog, bool icq) {
    // The kind is not stored with the window, so the titles set by showResults are what is
    // searched here. The words are matched with case: "Search by UIN results" has no "email" and
    // no "name and address", so it comes out as the UIN search. Rewording those titles means
    // changing these tests. A title with none of the words counts as an interest search.
    char title[256] = "";
    GetWindowText(dialog, title, sizeof title);
    std::string named = title;
    auto has = [&](const char* word) { return named.find(word) != std::string::npos; };
    if (!icq) return has("email") ? AIM_SEARCH_EMAIL : has("name and address") ? AIM_SEARCH_NAME : AIM_SEARCH_INTEREST;
    return has("email")              ? ICQ_SEARCH_EMAIL
           : has("name and address") ? ICQ_SEARCH_DETAILS
           : has("UIN")              ? ICQ_SEARCH_UIN
                                     : ICQ_SEARCH_INTEREST;
}

// Runs at WM_INITDIALOG, so the columns exist before showResults gets the window back and shows
// it.
void addColumns(HWND dialog, bool icq) {
    struct Column {
        const char* text;
        int width;
    };
    static const Column kAim[] = {{"Screen Name", 85}, {"First Name", 75}, {"Last Name", 75},
                                  {"City", 50},        {"State", 50},      {"Country", 50}};
    static const Column kIcq[] = {{"ICQ #", 70}, {"Nickname", 75}, {"First", 70},
                                  {"Last", 60},  {"Email", 70},    {"Authorize", 60}};
    HWND list = GetDlgItem(dialog, IDC_RESULTS_LIST);
    const Column* columns = icq ? kIcq : kAim;
    // Both tables have exactly six rows. Adding a column to one means changing this bound and the
    // other table.
    for (int i = 0; i < 6; ++i) {
        LVCOLUMN column{};
        // The list view reads only the members whose bits are set here, so a member filled in
        // without its bit would be ignored.
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_CENTER;
        column.cx = columns[i].width;
        // pszText is not const because the same structure also serves for reading. On insertion
        // the list only reads the text, which makes the cast on a literal acceptable.
        column.pszText = const_cast<char*>(columns[i].text);
        column.iSubItem = i;
        SendMessage(list, LVM_INSERTCOLUMN, i, reinterpret_cast<LPARAM>(&column));
    }
}

// Finish and Cancel close the search with its results.
void finishResults(GuiContext& gui, HWND dialog, bool icq) {
    // The search dialog is still there while its results show, since showResults only hides it. It
    // has to be destroyed here, or it would stay behind unseen.
    HWND search;
    {
        OscarCore::Guard guard(gui.core);
        // The kind is read from the results window's title, so this must come before that window
        // is destroyed.
        search = searchSlot(gui.core.dialogs(), icq, resultsKind(dialog, icq));
    }
    // DestroyWindow sends WM_DESTROY before it returns, and the dialog's procedure then calls
    // forgetDialog, so the lock has been released first.
    if (search && IsWindow(search)) DestroyWindow(search);
    DestroyWindow(dialog);
}

// The title and the position are gone once the window is destroyed, so both are read first.
// openSearchDialog then brings the search up where the results stood.
void backToSearch(GuiContext& gui, HWND dialog, bool icq) {
    int kind = resultsKind(dialog, icq);
    RECT place{};
    GetWindowRect(dialog, &place);
    DestroyWindow(dialog);
    POINT at{place.left, place.top};
    openSearchDialog(gui, icq, kind, &at);
}

// More Info: Buddy Info asks about the selected member.
void moreInfo(GuiContext& gui, HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_RESULTS_LIST);
    // Starting from -1 searches from the first row, so with several rows selected the topmost is
    // taken. The result is -1 when none is.
    LRESULT row = SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    if (row < 0) return showError(dialog, "You must select a screen name first!", MB_ICONWARNING);
    char name[kFieldLength + 1] = "";
    LVITEM item{};
    // Subitem 0 is the "Screen Name" column of kAim. The length given below includes the
    // terminator, so a longer name is cut to fit.
    item.iSubItem = 0;
    item.pszText = name;
    item.cchTextMax = sizeof name;
    SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    HWND info;
    {
        OscarCore::Guard guard(gui.core);
        info = gui.core.dialogs().buddyInfo;
    }
    // With no Buddy Info window open, askBuddyInfo gets the name and the rest is skipped.
    // Otherwise the open window is reused and driven through its own controls.
    if (!info || !IsWindow(info)) return askBuddyInfo(gui, name);
    HWND combo = GetDlgItem(info, IDC_INFO_NAME);
    // Starting at -1 covers the whole list. A name already there is selected again instead of
    // being added twice; after CB_ADDSTRING, index is the new entry's position.
    LRESULT index = SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    if (index == CB_ERR) index = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // Acts as a click on the window's OK button. The name has to be selected before this, as the
    // message is handled before SendMessage returns.
    SendMessage(info, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ShowWindow(info, SW_SHOW);
}

// The counterpart of searchProc for both families of results, built the same way: clicks go on to
// the second switch, the rest ends in the first.
INT_PTR resultsProc(HWND dialog, UINT message, WPARAM wParam, bool icq) {
    GuiContext* gui = dialogGui();
    switch (message) {
    case WM_INITDIALOG: addColumns(dialog, icq); return TRUE;
    case WM_DESTROY: forgetDialog(dialog); return FALSE;
    case WM_COMMAND: break;
    default: return FALSE;
    }
    if (!gui || HIWORD(wParam) != BN_CLICKED) return FALSE;
    switch (LOWORD(wParam)) {
    // By the results there is no further step, so Next ends the dialog just as Cancel does, and
    // the hidden search goes with it.
    case IDC_NEXT:
    case IDCANCEL: finishResults(*gui, dialog, icq); return TRUE;
    case IDC_BACK: backToSearch(*gui, dialog, icq); return TRUE;
    case IDC_MORE_INFO:
        // ICQ results take the click without acting on it, since moreInfo reads a screen name.
        if (!icq) moreInfo(*gui, dialog);
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

// kind indexes the tables unchecked, so it has to be one of the family's kinds. resultsKind
// returns nothing else, so backToSearch meets this.
HWND openSearchDialog(GuiContext& gui, bool icq, int kind, const POINT* at) {
    const SearchKind& search = icq ? kIcqSearches[kind] : kAimSearches[kind];
    OpenedDialog opened = openOnce(
        gui, [icq, kind](OscarDialogs& open) -> HWND& { return searchSlot(open, icq, kind); }, search.templateId,
        icq ? dialogs::icqSearch : dialogs::aimSearch, gui.hostWindow);
    if (!opened.window) return nullptr;
    // The caption is set on a new window only; one that was already open, perhaps hidden by
    // showResults, has it from before.
    if (opened.created) SetWindowText(opened.window, search.title);
    // SWP_NOSIZE makes the two zeros meaningless, so only the position changes.
    if (at) SetWindowPos(opened.window, nullptr, at->x, at->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(opened.window, SW_SHOW);
    return opened.window;
}

// Takes the lock twice, with the popup in between, so it isn't held while the user decides. The
// interest's name is looked up only afterwards and copied out, and if the id has no name by then,
// the edit control keeps its text.
void chooseInterestInto(GuiContext& gui, HWND dialog, int button, int edit) {
    HMENU menu;
    {
        OscarCore::Guard guard(gui.core);
        menu = gui.core.interests().menu;
    }
    UINT chosen = chooseBesideButton(dialog, button, menu);
    if (!chosen) return;
    std::optional<std::string> name;
    {
        OscarCore::Guard guard(gui.core);
        name = findInterestName(gui.core, static_cast<int32_t>(chosen));
    }
    if (name) SetDlgItemText(dialog, edit, name->c_str());
}

void showProgress(GuiContext& gui, ProgressKind kind, HWND over, const char* title) {
    {
        OscarCore::Guard guard(gui.core);
        // IsWindow is asked as well, so a handle left from a destroyed window doesn't keep a new
        // progress dialog from opening.
        HWND open = progressSlot(gui.core.dialogs(), kind);
        if (open && IsWindow(open)) return;
    }
    // WM_INITDIALOG is handled inside this call, before the user data is set on the next step, so
    // the procedure can't use the kind while it initializes.
    HWND progress = CreateDialogParam(gui.module, MAKEINTRESOURCE(IDD_SEARCH_PROGRESS), gui.hostWindow,
                                      dialogs::searchProgress, 0);
    if (!progress) return;
    SetWindowLongPtr(progress, GWLP_USERDATA, kind);
    medium::centerOverOwner(over ? over : gui.hostWindow, progress);
    if (title) SetWindowText(progress, title);
    {
        // The slot is filled only once the window exists; a failed creation has returned above and
        // leaves it untouched.
        OscarCore::Guard guard(gui.core);
        progressSlot(gui.core.dialogs(), kind) = progress;
    }
    ShowWindow(progress, SW_SHOW);
}

namespace dialogs {

// Windows calls a dialog procedure with a fixed set of arguments, so the family can't be passed
// in. Each family gets its own procedure that supplies the icq flag.
INT_PTR CALLBACK aimSearch(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return searchProc(dialog, message, wParam, false);
}
INT_PTR CALLBACK icqSearch(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return searchProc(dialog, message, wParam, true);
}
INT_PTR CALLBACK aimResults(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return resultsProc(dialog, message, wParam, false);
}
INT_PTR CALLBACK icqResults(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return resultsProc(dialog, message, wParam, true);
}

INT_PTR CALLBACK searchProgress(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // The bar doesn't measure real progress: it stands at 50 of 100 while waiting, and
        // showResults moves it to 100 just before destroying the dialog.
        SendDlgItemMessage(dialog, IDC_SEARCH_PROGRESS_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        SendDlgItemMessage(dialog, IDC_SEARCH_PROGRESS_BAR, PBM_SETPOS, 50, 0);
        return TRUE;
    case WM_DESTROY: forgetDialog(dialog); return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            GuiContext* gui = dialogGui();
            // The core can't be reached without the GUI context, so the dialog simply closes
            // itself.
            if (!gui) return DestroyWindow(dialog), TRUE;
            // The ProgressKind that showProgress stored in the window; it selects the slot to look
            // in.
            int32_t kind = static_cast<int32_t>(GetWindowLongPtr(dialog, GWLP_USERDATA));
            HWND closed;
            {
                OscarCore::Guard guard(gui->core);
                OscarDialogs& open = gui->core.dialogs();
                closed = progressSlot(open, kind) ? progressSlot(open, kind) : originOf(open, kind);
            }
            if (closed && IsWindow(closed)) DestroyWindow(closed);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace dialogs
}  // namespace oscar
