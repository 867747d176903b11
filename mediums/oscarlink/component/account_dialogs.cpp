// Change Password and Format Screen Name: the request goes to the admin
// service (AIM) or as an ICQ request while a progress dialog waits for the
// answer, which closes both (self event 17).
#include <string>
#include <vector>

#include "dialog_opening.h"
#include "control_text.h"
#include "handlers.h"
#include "resource_ids.h"
#include "search_dialogs.h"
#include "winuser.h"

namespace oscar {

namespace {

using medium::controlText;

constexpr int kPasswordLength = 1024;
// Both bounds are inclusive: 4 and 16 characters pass, 3 and 17 are refused. They apply to the new
// password and its confirmation; the old one is only checked for being empty.
constexpr size_t kShortestPassword = 4, kLongestPassword = 16;

// Nothing leaves the dialog open without a message, Destroy closes it because its session is gone,
// and the other two name the route the request takes.
enum class Send { Nothing, Destroy, Icq, Admin };

// How the account change of the session named in the dialog's title goes.
Send howToSend(GuiContext& gui, HWND dialog, bool icqAllowed) {
    // The guard covers all the lookups, and only an enum leaves this function, so no session or
    // connection pointer outlives the lock.
    OscarCore::Guard guard(gui.core);
    Session* session = gui.core.findSessionByName(guard, titleSubject(dialog));
    if (!session) return Send::Destroy;
    Connection* bos = gui.core.findConnection(*session, KIND_BOS);
    // An ICQ session never reaches the admin route. Format Screen Name passes icqAllowed as false,
    // so its OK does nothing there.
    if (session->isIcq) return icqAllowed && bos ? Send::Icq : Send::Nothing;
    // The admin service shares its kind with the login connection, which
    // is gone once BOS is up.
    Connection* admin = bos ? gui.core.findConnection(*session, KIND_LOGIN) : nullptr;
    // Only an admin connection that exists but is not ready holds the request back. With no such
    // connection the answer is still Admin.
    return admin && !admin->ready ? Send::Nothing : Send::Admin;
}

void changeAccount(GuiContext& gui, HWND dialog, bool icqAllowed, ProgressKind progress, const char* title,
                   int32_t request, const std::vector<std::optional<std::string>>& arguments) {
    // howToSend releases its guard on return, so the window calls below run unlocked. The session
    // may end meanwhile, which is why it is looked up again by name before sending.
    Send send = howToSend(gui, dialog, icqAllowed);
    if (send == Send::Destroy) DestroyWindow(dialog);
    if (send == Send::Destroy || send == Send::Nothing) return;
    // The dialog is hidden and not destroyed, because it is handed to showProgress and its title
    // is read once more to find the session.
    ShowWindow(dialog, SW_HIDE);
    showProgress(gui, progress, dialog, title);
    OscarCore::Guard guard(gui.core);
    Session* session = gui.core.findSessionByName(guard, titleSubject(dialog));
    Connection* bos = session ? gui.core.findConnection(*session, KIND_BOS) : nullptr;
    if (!session) return;
    // ICQ takes just the last argument, which for {old, fresh} is the new password. The list must
    // not be empty and its last entry must hold a value.
    if (send == Send::Icq && bos)
        icqSetPassword(gui.core, *session, *bos, *arguments.back());
    else if (send == Send::Admin)
        sendThroughService(gui.core, *session, request, arguments);
}

void changePasswordOk(GuiContext& gui, HWND dialog) {
    const std::string old = controlText(dialog, IDC_OLD_PASSWORD, kPasswordLength);
    const std::string fresh = controlText(dialog, IDC_NEW_PASSWORD, kPasswordLength);
    const std::string again = controlText(dialog, IDC_CONFIRM_PASSWORD, kPasswordLength);
    auto outOfBounds = [](const std::string& text) {
        return text.size() < kShortestPassword || text.size() > kLongestPassword;
    };
    // The first failing check decides the message. With "abc" as the new password and "abcd" as
    // its confirmation, the length message appears and not the mismatch, since 3 characters is
    // already too short.
    const char* refusal = old.empty()                            ? "You must enter an old password!"
                          : fresh.empty()                        ? "You must enter a new password!"
                          : again.empty()                        ? "You must confirm the new password!"
                          : outOfBounds(fresh) || outOfBounds(again) ? "Passwords must be between 4 and 16 characters."
                          : fresh != again                       ? "Passwords do not match!"
                                                                 : nullptr;
    if (refusal) return showError(dialog, refusal);
    changeAccount(gui, dialog, true, PROGRESS_PASSWORD, "Changing Password...", SERVICE_PASSWORD_CHANGE,
                  {old, fresh});
}

// Only an empty name is refused here; the text is otherwise passed on as typed.
void formatScreenNameOk(GuiContext& gui, HWND dialog) {
    const std::string name = controlText(dialog, IDC_NEW_SCREEN_NAME, kPasswordLength);
    if (name.empty()) return showError(dialog, "You must enter a screen name!");
    changeAccount(gui, dialog, false, PROGRESS_FORMAT_NAME, "Changing Screen Name...", SERVICE_FORMAT_NAME, {name});
}

// Shared by both dialogs, which differ only in the ok handler. OK does not close the dialog by
// itself: the handler may refuse the input and leave it open for correction. Without a GUI
// context, OK falls through and counts as unhandled.
INT_PTR accountProc(HWND dialog, UINT message, WPARAM wParam, void (*ok)(GuiContext&, HWND)) {
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    // Cancel, a vanished session and destruction from elsewhere all pass through WM_DESTROY, so
    // the dialog is forgotten in one place.
    case WM_DESTROY: forgetDialog(dialog); return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && dialogGui()) {
            ok(*dialogGui(), dialog);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            DestroyWindow(dialog);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace

namespace dialogs {

INT_PTR CALLBACK changePassword(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return accountProc(dialog, message, wParam, changePasswordOk);
}

INT_PTR CALLBACK formatScreenName(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return accountProc(dialog, message, wParam, formatScreenNameOk);
}

}  // namespace dialogs
}  // namespace oscar
