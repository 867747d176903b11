// What the user's side sends on a session, for the component's menus,
// dialogs and pages: the display name, list changes and the status. Callers
// hold the medium's lock.
#pragma once

#include <string>
#include <string_view>

#include "core.h"

namespace msn {

// REA with the login and the encoded name, kept as the session's.
void sendDisplayName(MsnCore& core, MsnSession& session, const std::string& name);
// ADD (with the encoded friendly name) or REM on the list "FL", "AL" or "BL".
void sendListChange(MsnCore& core, MsnSession& session, bool add, std::string_view list, std::string_view login,
                    std::string_view friendlyName = {});
// CHG with a status word: "NLN", "BSY", "BRB", "PHN", "LUN", "HDN", "AWY".
void sendStatus(MsnCore& core, MsnSession& session, std::string_view status);

}  // namespace msn
