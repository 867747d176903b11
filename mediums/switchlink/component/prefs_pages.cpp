// The preference pages the medium offers.
#include "prefs_pages.h"

#include "dialog_placement.h"
#include "resource_ids.h"

namespace msn {

namespace {

// Ties each preference page to its dialog template, procedure and apply function, and hands them
// to PrefPageSet with the GuiContext address the pages receive as lParam. The root page stores
// nothing and so has no apply function.
const medium::PrefPageKind kPageKinds[] = {
    {"MSN Messenger", IDD_PREFS_ROOT, medium::emptyDialogProc, nullptr},
    {"Connect", IDD_PREFS_CONNECT, pages::connectPage, pages::applyConnectPage},
    {"Privacy", IDD_PREFS_PRIVACY, pages::privacyPage, pages::applyPrivacyPage},
    {"Misc", IDD_PREFS_MISC, pages::miscPage, pages::applyMiscPage},
    {"Proxy", IDD_PREFS_PROXY, pages::proxyPage, pages::applyProxyPage},
};

// Follows the order of the table above, without its root page.
const char* const kEntryNames[PreferencePages::kEntries] = {"Connect", "Privacy", "Misc", "Proxy"};

}  // namespace

PreferencePages::PreferencePages(GuiContext& gui)
    : PrefPageSet(gui.module, kPageKinds, kEntryNames, reinterpret_cast<LPARAM>(&gui)) {}

}  // namespace msn
