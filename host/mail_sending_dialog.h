// The sending dialog (146): a status line and a progress bar while one of
// the host's mails goes out on its own thread. A failure stays on show,
// with its reason, until the person closes the dialog.
#pragma once

#include <string>

#include "host_settings.h"
#include "smtp_client.h"

// A mail of the host: from and to the same address of the settings.
MailMessage hostMail(const std::string& address, const std::string& subject, const std::string& body);
MailServer mailServer(const MailSettings& settings);

// Runs the dialog modally with that caption; answers whether the mail was sent.
bool runMailSendingDialog(HWND owner, HINSTANCE instance, const std::string& caption, const MailServer& server,
                          const MailMessage& message);
