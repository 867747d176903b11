// The dialogs and preference pages the component opens, one procedure each
// (and one apply routine per page that applies): what a dialog does once
// it is open is its own. The commands, self events and showPrefs create
// them from the templates of resource_ids.h, place, title and fill them as
// the medium does, and keep their handles in OscarDialogs; a dialog clears
// its handle there (under the medium's lock) when it is destroyed.
// Procedures reach the medium through dialogGui().
#pragma once

#include <array>
#include <string>

#include "dialogs.h"
#include "gui_context.h"

namespace oscar {

// The context the component's dialogs work in, from start to unload; null
// otherwise.
GuiContext* dialogGui();
void setDialogGui(GuiContext* gui);

namespace dialogs {

INT_PTR CALLBACK buddyInfo(HWND, UINT, WPARAM, LPARAM);             // 120; OK asks for pendingInfoName
INT_PTR CALLBACK directoryInfo(HWND, UINT, WPARAM, LPARAM);         // 121
INT_PTR CALLBACK searchProgress(HWND, UINT, WPARAM, LPARAM);        // 134; its ProgressKind the user data
INT_PTR CALLBACK aimSearch(HWND, UINT, WPARAM, LPARAM);             // 114, 117, 119
INT_PTR CALLBACK aimResults(HWND, UINT, WPARAM, LPARAM);            // 115
INT_PTR CALLBACK icqSearch(HWND, UINT, WPARAM, LPARAM);             // 127-130
INT_PTR CALLBACK icqResults(HWND, UINT, WPARAM, LPARAM);            // 131
INT_PTR CALLBACK changePassword(HWND, UINT, WPARAM, LPARAM);        // 132
INT_PTR CALLBACK formatScreenName(HWND, UINT, WPARAM, LPARAM);      // 133
INT_PTR CALLBACK profileDirectory(HWND, UINT, WPARAM, LPARAM);      // 137
INT_PTR CALLBACK profileInterests(HWND, UINT, WPARAM, LPARAM);      // 138
INT_PTR CALLBACK authorizationRequest(HWND, UINT, WPARAM, LPARAM);  // 149
INT_PTR CALLBACK alertEditor(HWND, UINT, WPARAM, LPARAM);           // 150
INT_PTR CALLBACK alertNotice(HWND, UINT, WPARAM, LPARAM);           // 151
INT_PTR CALLBACK sendInstantMessage(HWND, UINT, WPARAM, LPARAM);    // 154; hidden 1126 the CID
INT_PTR CALLBACK chooseSession(HWND, UINT, WPARAM, LPARAM);         // 155; hidden 1127 the buddy
INT_PTR CALLBACK icqDetails(HWND, UINT, WPARAM, LPARAM);            // 157; hidden 1126, 1159
INT_PTR CALLBACK icqDetailsPage(HWND, UINT, WPARAM, LPARAM);        // 158-162

// The ICQ details pages filled from the account profile's stored details.
void showStoredIcqDetails(OscarCore& core, const std::string& login, const std::array<HWND, DETAILS_PAGES>& pages);

// Preference pages: 112 (root) and 106 (Ticker) only show their template.
INT_PTR CALLBACK connectPage(HWND, UINT, WPARAM, LPARAM);  // 102
INT_PTR CALLBACK privacyPage(HWND, UINT, WPARAM, LPARAM);  // 104
INT_PTR CALLBACK addScreenName(HWND, UINT, WPARAM, LPARAM);  // 111; the list it adds to the user data
INT_PTR CALLBACK awayPage(HWND, UINT, WPARAM, LPARAM);     // 105
INT_PTR CALLBACK miscPage(HWND, UINT, WPARAM, LPARAM);     // 156
INT_PTR CALLBACK proxyPage(HWND, UINT, WPARAM, LPARAM);    // 152
void applyConnectPage(HWND page);
void applyPrivacyPage(HWND page);
void applyAwayPage(HWND page);
void applyMiscPage(HWND page);
void applyProxyPage(HWND page);

}  // namespace dialogs
}  // namespace oscar
