// The dialogs and pages whose behaviour is still to come: until it is,
// their procedures handle nothing and their pages apply nothing, and the
// component's resources hold no template for them, so none opens.
#include "dialog_procedures.h"

namespace oscar::dialogs {

#define TO_COME(name) \
    INT_PTR CALLBACK name(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
TO_COME(buddyInfo)
TO_COME(aimSearch)
TO_COME(aimResults)
TO_COME(icqSearch)
TO_COME(icqResults)
TO_COME(changePassword)
TO_COME(formatScreenName)
TO_COME(profileDirectory)
TO_COME(authorizationRequest)
TO_COME(alertEditor)
TO_COME(alertNotice)
TO_COME(sendInstantMessage)
TO_COME(chooseSession)
TO_COME(icqDetails)
TO_COME(icqDetailsPage)
TO_COME(connectPage)
TO_COME(privacyPage)
TO_COME(awayPage)
TO_COME(miscPage)
TO_COME(proxyPage)
#undef TO_COME

void showStoredIcqDetails(OscarCore&, const std::string&, const std::array<HWND, DETAILS_PAGES>&) {}
void applyConnectPage(HWND) {}
void applyPrivacyPage(HWND) {}
void applyAwayPage(HWND) {}
void applyMiscPage(HWND) {}
void applyProxyPage(HWND) {}

}  // namespace oscar::dialogs
