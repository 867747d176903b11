// The self events served on the GUI thread.
#include "self_events.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include "commctrl.h"
#include "dialog_opening.h"
#include "resource_ids.h"
#include "self_message_box.h"
#include "winuser.h"

namespace oscar {

namespace {

// Authorization requests come from anyone; so many may be open at once.
constexpr size_t kOpenAuthorizationRequests = 20;

// A null pointer becomes an empty string. strnlen stops at 8192 bytes, so longer text is cut there
// and no byte past that limit is read.
std::string copyOf(const char* text) { return text ? std::string(text, strnlen(text, 8192)) : std::string(); }

// A new results dialog over the search dialog of its kind, which it hides,
// and the end of the search's progress dialog.
void showResults(GuiContext& gui, bool icq, int kind) {
    // Both tables are indexed by search kind, and their wording matters beyond display:
    // resultsKind later finds the kind by looking for "email", "name and address" or "UIN" in the
    // title.
    static const char* const kAimTitles[AIM_SEARCH_KINDS] = {"Search by email results",
                                                            "Search by name and address results",
                                                            "Search by interests"};
    static const char* const kIcqTitles[ICQ_SEARCH_KINDS] = {"Search by email results", "Search by UIN results",
                                                            "Search by name and address results",
                                                            "Search by interests"};
    // Created before the lock is taken and before the search is touched, so if it fails the search
    // and its progress dialog stay as they were.
    HWND results = createCentred(gui, icq ? IDD_ICQ_RESULTS : IDD_AIM_RESULTS,
                                 icq ? dialogs::icqResults : dialogs::aimResults, gui.hostWindow);
    if (!results) return;
    HWND search, progress;
    {
        OscarCore::Guard guard(gui.core);
        OscarDialogs& open = gui.core.dialogs();
        // An earlier results dialog stays open; the replies fill the newest.
        (icq ? open.icqResults : open.aimResults) = results;
        search = icq ? open.icqSearch[kind] : open.aimSearch[kind];
        // The handle is taken out and the slot emptied in one locked step. From then on
        // showProgress sees the family as free, and the window can be destroyed after the lock is
        // released.
        progress = icq ? open.icqProgress : open.aimProgress;
        (icq ? open.icqProgress : open.aimProgress) = nullptr;
    }
    // The results take the search's place on screen. The search is hidden rather than destroyed,
    // so that Back can show it again with its fields still filled in.
    if (search && IsWindow(search)) {
        RECT place;
        GetWindowRect(search, &place);
        SetWindowPos(results, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(search, SW_HIDE);
    }
    if (progress && IsWindow(progress)) {
        SendDlgItemMessage(progress, IDC_SEARCH_PROGRESS_BAR, PBM_SETPOS, 100, 0);
        DestroyWindow(progress);
    }
    SetWindowText(results, icq ? kIcqTitles[kind] : kAimTitles[kind]);
    ShowWindow(results, SW_SHOW);
}

// Only the three reasons named here produce a notice; for others format stays null and no window
// is made. icq affects nothing but the title.
void showAlertNotice(GuiContext& gui, bool icq, int32_t reason, const std::string& name) {
    const char* format = reason == medium::ALERT_SIGNS_ON         ? "%s has signed online."
                         : reason == medium::ALERT_BACK_FROM_IDLE ? "%s has returned from being idle."
                         : reason == medium::ALERT_BACK_FROM_AWAY ? "%s has returned from away status."
                                                                  : nullptr;
    if (!format) return;
    // Made without an owner window, unlike the other dialogs here, which belong to the host
    // window.
    HWND notice = createCentred(gui, IDD_ALERT_NOTICE, dialogs::alertNotice, nullptr);
    if (!notice) return;
    SetWindowText(notice, icq ? "Buddy Alert - ICQ" : "Buddy Alert - AIM");
    setTitle(GetDlgItem(notice, IDC_ALERT_NOTICE_TEXT), format, name);
    ShowWindow(notice, SW_SHOW);
}

// The request text: nickname, first name, last name, e-mail, a field not
// shown and the reason, separated by the byte 0xFE.
void showAuthorizationRequest(GuiContext& gui, int32_t sessionNumber, const std::string& request,
                              const std::string& uin) {
    std::vector<std::string> fields;
    // Splits without dropping empty fields, since a field is known by its position. With |
    // standing for the separator, "Al||Doe" gives "Al", "" and "Doe". Text without a separator
    // gives one field, and n separators give n + 1.
    for (size_t start = 0;;) {
        size_t end = request.find('\xFE', start);
        fields.push_back(request.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The reason is read at index 5, so six fields, and thus five separators, are the least that
    // will do. Shorter requests are dropped; fields after the sixth are ignored.
    if (fields.size() < 6) return;
    {
        OscarCore::Guard guard(gui.core);
        std::vector<HWND>& open = gui.core.dialogs().authorizationRequests;
        // Windows closed since the last request are removed first, so that only open ones count.
        // With 20 still open, the new request is dropped without a dialog.
        std::erase_if(open, [](HWND dialog) { return !IsWindow(dialog); });
        if (open.size() >= kOpenAuthorizationRequests) return;
    }
    HWND dialog = createCentred(gui, IDD_AUTHORIZATION_REQUEST, dialogs::authorizationRequest, gui.hostWindow);
    if (!dialog) return;
    // Pairs each control with a pointer to its text, so nothing is copied. Index 4 is left out,
    // being the field that isn't shown.
    const std::pair<int, const std::string*> texts[] = {
        {IDC_AUTH_UIN, &uin},       {IDC_AUTH_NICKNAME, &fields[0]}, {IDC_AUTH_FIRST, &fields[1]},
        {IDC_AUTH_LAST, &fields[2]}, {IDC_AUTH_EMAIL, &fields[3]},   {IDC_AUTH_REASON, &fields[5]},
    };
    for (const auto& [control, text] : texts) SetDlgItemText(dialog, control, text->c_str());
    setNumberText(dialog, IDC_AUTH_SESSION, sessionNumber);
    {
        // The lock was released while the window was made and filled, so it is taken again to add
        // the window to the list that the limit counts.
        OscarCore::Guard guard(gui.core);
        gui.core.dialogs().authorizationRequests.push_back(dialog);
    }
    ShowWindow(dialog, SW_SHOW);
}

void closeDialog(GuiContext& gui, int32_t which) {
    // The event's value is an index into this table: 0 is the password dialog, 1 its progress, 2
    // the name format dialog, 3 its progress. The order is therefore shared with whoever sends the
    // event, and any value outside 0 to 3 is ignored.
    HWND OscarDialogs::*const kSlots[] = {&OscarDialogs::changePassword, &OscarDialogs::passwordProgress,
                                          &OscarDialogs::formatName, &OscarDialogs::formatProgress};
    if (which < 0 || which >= static_cast<int32_t>(std::size(kSlots))) return;
    HWND dialog;
    {
        OscarCore::Guard guard(gui.core);
        dialog = gui.core.dialogs().*kSlots[which];
        // Emptied under the lock together with the read, so the slot no longer names the window
        // when it is destroyed below.
        gui.core.dialogs().*kSlots[which] = nullptr;
    }
    if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
}

}  // namespace

void onSelfEvent(GuiContext& gui, const SelfEventRecord& record) {
    // Message boxes are dealt with first and need no session; the other actions below go on only
    // if one is found.
    if (medium::showSelfMessageBox(gui.hostWindow, record)) return;
    // The record lives on the sender's stack for this call only.
    const int32_t action = record.action, value = record.value;
    // Copied before any window is made, so the handlers work on strings of their own and not on
    // the sender's pointers.
    const std::string text = copyOf(record.text), text2 = copyOf(record.text2);
    bool icq;
    {
        OscarCore::Guard guard(gui.core);
        Session* session = gui.core.findSessionById(guard, record.cid);
        // The session may have ended before the event was served; the event is then dropped.
        // Otherwise only the flag is kept, so no session pointer is used after the lock is
        // released.
        if (!session) return;
        icq = session->isIcq != 0;
    }
    // Each family's results actions are numbered in a row, one per search kind.
    // SELF_AIM_RESULTS_FIRST + 1 gives aimKind 1, while an action below the first gives a negative
    // number and fails the range test.
    const int aimKind = action - SELF_AIM_RESULTS_FIRST, icqKind = action - SELF_ICQ_RESULTS_FIRST;
    if (aimKind >= 0 && aimKind < AIM_SEARCH_KINDS)
        showResults(gui, false, aimKind);
    else if (icqKind >= 0 && icqKind < ICQ_SEARCH_KINDS)
        showResults(gui, true, icqKind);
    else if (action == SELF_BUDDY_ALERT)
        showAlertNotice(gui, icq, value, text);
    else if (action == SELF_AUTHORIZATION_REQUEST)
        showAuthorizationRequest(gui, value, text, text2);
    else if (action == SELF_CLOSE_DIALOG)
        closeDialog(gui, value);
}

}  // namespace oscar
