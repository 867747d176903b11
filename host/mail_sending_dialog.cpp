// The sending dialog's three steps on timer 1, the send between the second
// and the third.
#include "mail_sending_dialog.h"

#include <memory>

#include <windows.h>
#include <commctrl.h>

#include "dialog_helpers.h"
#include "resource_ids.h"
#include "smtp_sender.h"

// Builds the host's mails and server address from given values and sends one mail behind a modal
// dialog. Timer ticks drive step(), which on the second tick stops the timer and hands the mail to
// a MailSender. WM_MAIL_SENT then leads to sent(), which restarts the timer for the closing tick
// or leaves the error on show. The dialog object lives on the stack of runMailSendingDialog, which
// is enough because DialogBoxParam returns only once the dialog has ended.
MailMessage hostMail(const std::string& address, const std::string& subject, const std::string& body) {
    return MailMessage{address, address, subject, body};
}

MailServer mailServer(const MailSettings& settings) { return MailServer{settings.server, settings.port}; }

namespace {

constexpr UINT_PTR kStepTimer = 1;
constexpr UINT WM_MAIL_SENT = WM_APP + 1;

class MailSendingDialog {
public:
    MailSendingDialog(std::string caption, MailServer server, MailMessage message)
        : m_caption(std::move(caption)), m_server(std::move(server)), m_message(std::move(message)) {}

    static INT_PTR CALLBACK proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void init();
    void step();
    void sent();
    void cancel();
    void status(const std::string& text) { SetDlgItemText(m_dialog, IDC_MAIL_STATUS, text.c_str()); }

    std::string m_caption;
    MailServer m_server;
    MailMessage m_message;
    HWND m_dialog = nullptr;
    int m_ticks = 0;
    std::unique_ptr<MailSender> m_sender;
    bool m_failed = false;
};

INT_PTR CALLBACK MailSendingDialog::proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = dialogObject<MailSendingDialog>(dialog, message, lParam);
    if (!self) return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        self->m_dialog = dialog;
        self->init();
        return TRUE;
    case WM_TIMER:
        if (wParam != kStepTimer) return FALSE;
        self->step();
        return TRUE;
    case WM_MAIL_SENT:
        self->sent();
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDCANCEL) return FALSE;
        self->cancel();
        return TRUE;
    case WM_DESTROY:
        // Reached however the dialog ends, so the sender does not outlive the window handle it was
        // given; after cancel() this reset finds nothing left to drop.
        self->m_sender.reset();
        return FALSE;
    default:
        return FALSE;
    }
}

void MailSendingDialog::init() {
    SetWindowText(m_dialog, m_caption.c_str());
    centreOnWorkArea(m_dialog);
    status("Starting...");
    // The position follows m_ticks: the first tick fills half the bar and the second fills it. The
    // closing tick asks for 3, which the control clamps to 2.
    SendDlgItemMessage(m_dialog, IDC_MAIL_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 2));
    SendDlgItemMessage(m_dialog, IDC_MAIL_PROGRESS, PBM_SETPOS, 0, 0);
    SetTimer(m_dialog, kStepTimer, 10, nullptr);
}

void MailSendingDialog::step() {
    ++m_ticks;
    SendDlgItemMessage(m_dialog, IDC_MAIL_PROGRESS, PBM_SETPOS, m_ticks, 0);
    if (m_ticks == 1) {
        status("Initial Communication Setup...");
    } else if (m_ticks == 2) {
        status("Sending Data to Server");
        // The steps wait while the mail goes out; its end brings the last one.
        KillTimer(m_dialog, kStepTimer);
        m_sender = std::make_unique<MailSender>(m_server, m_message, m_dialog, WM_MAIL_SENT);
    } else {
        status("Done");
        KillTimer(m_dialog, kStepTimer);
        EndDialog(m_dialog, IDOK);
    }
}

void MailSendingDialog::sent() {
    std::optional<MailResult> result = m_sender ? m_sender->result() : std::nullopt;
    // No result means there is nothing to act on, as when a notice is handled after cancel() has
    // already dropped the sender.
    if (!result) return;
    if (result->sent) {
        // m_ticks is still 2 here, so the next tick raises it to 3 and takes the last branch of
        // step(), which ends the dialog with IDOK.
        SetTimer(m_dialog, kStepTimer, 10, nullptr);
        return;
    }
    // The timer stays stopped, so from here only IDCANCEL ends the dialog, and the caller gets
    // false.
    m_failed = true;
    status("Not sent. " + result->error);
    SetDlgItemText(m_dialog, IDCANCEL, "Close");
}

void MailSendingDialog::cancel() {
    if (!m_failed) {
        status("Stopping...");
        KillTimer(m_dialog, kStepTimer);
        m_sender.reset();
    }
    EndDialog(m_dialog, IDCANCEL);
}

}  // namespace

bool runMailSendingDialog(HWND owner, HINSTANCE instance, const std::string& caption, const MailServer& server,
                          const MailMessage& message) {
    MailSendingDialog dialog(caption, server, message);
    return DialogBoxParam(instance, MAKEINTRESOURCE(IDD_MAIL_SENDING), owner, &MailSendingDialog::proc,
                          reinterpret_cast<LPARAM>(&dialog)) == IDOK;
}
