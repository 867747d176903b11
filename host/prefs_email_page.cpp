// The Email Us page: topics and templates, and the feedback sent on its own
// thread while the page waits with its controls disabled.
#include "prefs_email_page.h"

#include <windows.h>

#include "dialog_helpers.h"
#include "host_context.h"
#include "host_services.h"
#include "host_settings.h"
#include "mail_sending_dialog.h"
#include "mail_texts.h"
#include "resource_ids.h"
#include "smtp_sender.h"

namespace {

// Lets the person choose a topic, write a message and mail it without blocking the dialog. send()
// disables the controls and hands the composed mail to a MailSender, which reports back to the
// page's window with WM_MAIL_SENT; sent() then fetches the result, drops the sender and enables
// the controls again. m_sender is held from the start of a sending until its result is taken or
// the window goes.
constexpr UINT WM_MAIL_SENT = WM_APP + 1;
constexpr int kBodyLimit = 1023;
constexpr int kLineLimit = 255;
constexpr int kControls[] = {IDC_EMAIL_TOPIC, IDC_EMAIL_BODY, IDC_EMAIL_REPLY_TO, IDC_EMAIL_SEND};

class EmailPage : public PrefsPage {
public:
    explicit EmailPage(PrefsEnvironment& environment) : PrefsPage(IDD_PAGE_EMAIL, "Email Us"), m_env(environment) {}
    // The base destructor destroys the window too, but by then a virtual call no longer reaches
    // this class. Doing it here lets onDestroy run while m_sender still exists.
    ~EmailPage() override { destroy(); }

private:
    void onCreate() override {
        // Read each time the window is made, so mail settings changed in the file count from the
        // next opening.
        m_mail = HostSettings(m_env.services, m_env.context.paths.settingsFile).mail();
        for (const FeedbackTopic& topic : kFeedbackTopics)
            SendDlgItemMessage(m_window, IDC_EMAIL_TOPIC, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(topic.name));
        SetDlgItemText(m_window, IDC_EMAIL_TOPIC, "Please choose a topic");
        SendDlgItemMessage(m_window, IDC_EMAIL_BODY, EM_LIMITTEXT, kBodyLimit, 0);
        // The page object outlives its window, so the mark from an earlier opening has to be
        // cleared.
        m_userText = false;
        if (m_mail.server.empty() || m_mail.feedbackAddress.empty()) {
            SetDlgItemText(m_window, IDC_EMAIL_NOTE,
                           "No mail server is set. Give Server and Feedback Address in the Mail section of "
                           "tessivar.ini to send.");
            EnableWindow(GetDlgItem(m_window, IDC_EMAIL_SEND), FALSE);
        }
    }

    void onCommand(int id, int code) override {
        if (id == IDC_EMAIL_TOPIC && code == CBN_SELCHANGE) onTopic();
        else if ((id == IDC_EMAIL_BODY || id == IDC_EMAIL_REPLY_TO) && code == EN_CHANGE && !m_inserting) m_userText = true;
        else if (id == IDC_EMAIL_SEND && code == BN_CLICKED) send();
    }

    INT_PTR onMessage(UINT message, WPARAM, LPARAM) override {
        if (message != WM_MAIL_SENT) return FALSE;
        sent();
        return TRUE;
    }

    // The sender was given this window as the target of its message, so it must not be kept once
    // the window is going.
    void onDestroy() override { m_sender.reset(); }

    // A topic's template replaces the body unless the person has written there.
    void onTopic() {
        LRESULT topic = SendDlgItemMessage(m_window, IDC_EMAIL_TOPIC, CB_GETCURSEL, 0, 0);
        // With nothing selected the box answers CB_ERR, which is -1. The index is used directly on
        // kFeedbackTopics, so the box must keep its entries in the order they were added.
        if (topic < 0 || topic >= kFeedbackTopicCount || m_userText) return;
        std::string body = std::string(kFeedbackTopics[topic].bodyTemplate) + kFeedbackSignature;
        // Setting the text sends EN_CHANGE before the call returns. Without the flag the page
        // would take its own template for the person's writing and refuse the next topic.
        m_inserting = true;
        SetDlgItemText(m_window, IDC_EMAIL_BODY, body.c_str());
        m_inserting = false;
    }

    void enableControls(bool enabled) {
        for (int id : kControls) EnableWindow(GetDlgItem(m_window, id), enabled);
    }

    void send() {
        enableControls(false);
        std::string body = dialogItemText(m_window, IDC_EMAIL_BODY, kBodyLimit);
        std::string replyAddress = dialogItemText(m_window, IDC_EMAIL_REPLY_TO, kLineLimit);
        std::string topic = dialogItemText(m_window, IDC_EMAIL_TOPIC, kLineLimit);
        m_sender = std::make_unique<MailSender>(
            mailServer(m_mail),
            hostMail(m_mail.feedbackAddress, kFeedbackSubject, feedbackText(topic, replyAddress, body)), m_window,
            WM_MAIL_SENT);
    }

    void sent() {
        std::optional<MailResult> result = m_sender ? m_sender->result() : std::nullopt;
        // Without a finished result the controls stay disabled and the sender is kept.
        if (!result) return;
        // The result is a local copy, so the sender can go before the message box opens. The box
        // handles messages while it is up, and the page is by then ready for another mail.
        m_sender.reset();
        enableControls(true);
        if (result->sent)
            m_env.services.messageBox(m_window, "Message Sent.", "Thank you.", HostServices::BoxButtons::Ok);
        else
            m_env.services.messageBox(m_window, "Your message was not sent. " + result->error, "Message not sent.",
                                      HostServices::BoxButtons::Ok);
    }

    PrefsEnvironment& m_env;
    MailSettings m_mail;
    bool m_userText = false;   // the person changed an edit box since the last template
    bool m_inserting = false;  // the page itself is putting a template in
    std::unique_ptr<MailSender> m_sender;
};

}  // namespace

std::unique_ptr<PrefsPage> makeEmailPage(PrefsEnvironment& environment) {
    return std::make_unique<EmailPage>(environment);
}
