// Family 0x0007 (admin) - changing the password and the formatting of the
// screen name on the admin service connection, and the server's answers.
#include "handlers.h"
#include "wire/tlv.h"

namespace oscar {

namespace {

// Sends the two account changes, a new password and a new formatting of the name, and shows the
// user the server's answer. Both requests are the same SNAC with different TLVs; the reply says
// which one it answers, and onAdminReply picks the matching AdminTexts so that one path serves
// both. That path closes the progress dialog, then either reports the error and shows the input
// dialog again, or reports success and closes it. Window work is queued as self events or through
// fillLater, because handlers run under the medium's lock.
constexpr uint16_t kAdminFlags = 0x0001;
constexpr uint16_t kPasswordReply = 2;
constexpr uint16_t kFormatReply = 3;

struct AdminTexts {
    // Used as a snprintf format: it must keep exactly two %s, the reason first and the page
    // second, while withoutPage takes the reason alone.
    const char* withPage;
    const char* withoutPage;
    const char* caption;
    const char* success;
    const char* successCaption;
    // The TLV whose presence in the reply means success; it has the type that carried the new
    // value in the request.
    uint16_t successTlv;
    int32_t progress, dialog;
    // A pointer to member, not a handle, so the window is looked up when it is needed.
    HWND OscarDialogs::*window;
};

constexpr AdminTexts kPassword = {"Password change rejected: %s.  See %s for more information.",
                                  "Password change rejected: %s.", "Password change error",
                                  "Password successfully changed!", "Success!", 0x02,
                                  CLOSE_PASSWORD_PROGRESS, CLOSE_CHANGE_PASSWORD, &OscarDialogs::changePassword};
constexpr AdminTexts kFormat = {"Name changed failed: %s.  See %s for more information.", "Name change failed: %s.",
                                "Format change error", "Screenname format changed.", "Success", 0x01,
                                CLOSE_FORMAT_PROGRESS, CLOSE_FORMAT_NAME, &OscarDialogs::formatName};

}  // namespace

void sendChangePassword(OscarCore& core, Session& session, Connection& admin, const std::string& oldPassword,
                        const std::string& newPassword) {
    ByteWriter body;
    // The new password goes in 0x02 and the old one in 0x12, the reverse of the parameter order.
    // Both are strings, so the compiler would not notice a swap.
    body.putTlv(0x02, newPassword).putTlv(0x12, oldPassword);
    core.sendSnac(session, admin, 0x07, 0x04, body, kAdminFlags);
}

void sendFormatScreenName(OscarCore& core, Session& session, Connection& admin, const std::string& name) {
    ByteWriter body;
    body.putTlv(0x01, name);
    core.sendSnac(session, admin, 0x07, 0x04, body, kAdminFlags);
}

// Subtype 0x0005: the answer to a password change or a new formatting.
void onAdminReply(OscarCore& core, Session& session, Connection&, std::string_view payload) {
    uint16_t answered = ByteReader(payload, kSnacHeaderSize).u16();
    // The TLVs start after the header, the two-byte code just read and two more bytes that are
    // skipped. The size test keeps substr within the payload.
    TlvChain chain = TlvChain::parse(payload.size() > 14 ? payload.substr(14) : std::string_view());
    // Other codes must leave here, since the choice below takes everything but kPasswordReply for
    // a format reply.
    if (chain.size() == 0 || (answered != kPasswordReply && answered != kFormatReply)) return;
    const AdminTexts& texts = answered == kPasswordReply ? kPassword : kFormat;
    RouteOutbox& out = core.outbox();
    out.selfEvent(session, SELF_CLOSE_DIALOG, std::string(), texts.progress, std::string());
    // The error TLV is tested first, so it wins even if the success TLV is present too.
    if (chain.find(0x08)) {
        // A missing or short code should not pass for 0x1A, so the default is 0, which gives
        // "Unknown error."
        const char* reason = chain.findU16(0x08, 0) == 0x1A
                                 ? "AIM could not process your request at this time.  Please try again later."
                                 : "Unknown error.";
        const TlvNode* page = chain.find(0x04);
        char text[1024];
        if (page) {
            snprintf(text, sizeof text, texts.withPage, reason, page->value.c_str());
            out.printToConsole(session, "See %s for more information.\n", page->value.c_str());
        } else {
            snprintf(text, sizeof text, texts.withoutPage, reason);
        }
        out.messageBox(session, text, texts.caption, BOX_WARNING);
        HWND OscarDialogs::*window = texts.window;
        // Runs after this handler has returned, so it captures the member pointer by value and
        // reads the handle at that time; a dialog closed meanwhile is null and nothing is shown.
        core.fillLater([window](OscarDialogs& dialogs) { return dialogs.*window; }, fill::show);
    } else if (chain.find(texts.successTlv)) {
        out.messageBox(session, texts.success, texts.successCaption, BOX_PLAIN);
        out.selfEvent(session, SELF_CLOSE_DIALOG, std::string(), texts.dialog, std::string());
    }
}

}  // namespace oscar
