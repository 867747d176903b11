// The first-run questionnaire (dialog 144): a few answers about the person,
// mailed to the maker through the sending dialog when they press Submit.
#pragma once

#include "host_settings.h"

// Runs it modally; Submit mails the answers, Skip sends nothing.
void runQuestionnaire(HWND owner, HINSTANCE instance, const MailSettings& mail);
