// The preference pages the medium offers.
#include "prefs_pages.h"

#include "dialog_placement.h"
#include "dialog_procedures.h"
#include "resource_ids.h"

namespace oscar {

namespace {

// In the order OK and Apply apply them.
const medium::PrefPageKind kPageKinds[] = {
    {"Connect", IDD_PREFS_CONNECT, dialogs::connectPage, dialogs::applyConnectPage},
    {"Privacy", IDD_PREFS_PRIVACY, dialogs::privacyPage, dialogs::applyPrivacyPage},
    {"Away", IDD_PREFS_AWAY, dialogs::awayPage, dialogs::applyAwayPage},
    {"Ticker", IDD_PREFS_TICKER, medium::emptyDialogProc, nullptr},
    {"AIM/ICQ", IDD_PREFS_ROOT, medium::emptyDialogProc, nullptr},
    {"Misc", IDD_PREFS_MISC, dialogs::miscPage, dialogs::applyMiscPage},
    {"Proxy", IDD_PREFS_PROXY, dialogs::proxyPage, dialogs::applyProxyPage},
};

const char* const kEntryNames[] = {"Connect", "Privacy", "Away", "Ticker", "Misc", "Proxy"};

}  // namespace

// The pages reach the medium through dialogGui().
PreferencePages::PreferencePages(GuiContext& gui) : PrefPageSet(gui.module, kPageKinds, kEntryNames, 0) {}

}  // namespace oscar
