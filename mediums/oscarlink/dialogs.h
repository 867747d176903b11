// The dialogs the server's replies fill: the GUI thread creates them, puts
// their handles here and clears them when it destroys them, all under the
// medium's lock. A reply reads the handles under the lock and fills the
// controls once the lock is released (RouteOutbox::later), from whichever
// thread delivers; a dialog destroyed meanwhile only makes the fill fail.
#pragma once

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

#include "windef.h"

namespace oscar {

// Controls the replies fill.
enum DialogControl : int {
    // Buddy Info.
    CTL_INFO_NAME = 1072,
    CTL_INFO_ONLINE_TIME = 1074,
    CTL_INFO_WARNING = 1075,
    CTL_INFO_STATUS = 1076,
    CTL_INFO_PROFILE = 1077,
    // Directory Info.
    CTL_DIRECTORY_TEXT = 1078,
    // Search results.
    CTL_RESULTS_LIST = 1016,
    CTL_RESULTS_COUNT = 1050,
    CTL_RESULTS_LINE = 1051,
    // ICQ details pages.
    CTL_MAIN_UIN = 1063,
    CTL_MAIN_FIRST = 1064,
    CTL_MAIN_LAST = 1066,
    CTL_MAIN_NICKNAME = 1157,
    CTL_MAIN_EMAIL = 1067,
    CTL_HOME_STREET = 1134,
    CTL_HOME_CITY = 1136,
    CTL_HOME_STATE = 1137,
    CTL_HOME_ZIP = 1138,
    CTL_HOME_PHONE = 1141,
    CTL_HOME_FAX = 1070,
    CTL_HOME_CELLULAR = 1069,
    CTL_WORK_NAME = 1145,
    CTL_WORK_DIVISION = 1144,
    CTL_WORK_POSITION = 1143,
    CTL_WORK_OCCUPATION = 1142,
    CTL_WORK_PHONE = 1146,
    CTL_WORK_FAX = 1147,
    CTL_WORK_ADDRESS = 1134,
    CTL_WORK_HOMEPAGE = 1148,
    CTL_WORK_CITY = 1136,
    CTL_WORK_STATE = 1137,
    CTL_WORK_ZIP = 1138,
    CTL_MORE_HOMEPAGE = 1148,
    CTL_MORE_GENDER = 1149,
    CTL_MORE_AGE = 1153,
    CTL_MORE_MONTH = 1154,
    CTL_MORE_DAY = 1155,
    CTL_MORE_YEAR = 1065,
    CTL_ABOUT_TEXT = 1158,
};

enum AimSearchKind { AIM_SEARCH_EMAIL, AIM_SEARCH_NAME, AIM_SEARCH_INTEREST, AIM_SEARCH_KINDS };
enum IcqSearchKind { ICQ_SEARCH_EMAIL, ICQ_SEARCH_UIN, ICQ_SEARCH_DETAILS, ICQ_SEARCH_INTEREST, ICQ_SEARCH_KINDS };
enum IcqDetailsPage { PAGE_MAIN, PAGE_HOME, PAGE_WORK, PAGE_MORE, PAGE_ABOUT, DETAILS_PAGES };

// Self events that make the GUI thread create or close a dialog.
inline constexpr int32_t SELF_AIM_RESULTS_FIRST = 7;   // + AimSearchKind
inline constexpr int32_t SELF_BUDDY_ALERT = 10;        // value the reason (BuddyAlertFlag), text the buddy
inline constexpr int32_t SELF_ICQ_RESULTS_FIRST = 11;  // + IcqSearchKind
inline constexpr int32_t SELF_AUTHORIZATION_REQUEST = 15;
inline constexpr int32_t SELF_CLOSE_DIALOG = 17;
enum CloseDialog : int32_t {
    CLOSE_CHANGE_PASSWORD = 0,
    CLOSE_PASSWORD_PROGRESS = 1,
    CLOSE_FORMAT_NAME = 2,
    CLOSE_FORMAT_PROGRESS = 3,
};

// Every dialog of the component, null while closed; at most one of each
// kind is open (authorization requests aside). A dialog's procedure clears
// its handle when it is destroyed; whoever reads one also checks IsWindow.
struct OscarDialogs {
    HWND buddyInfo = nullptr;
    HWND directoryInfo = nullptr;
    HWND aimResults = nullptr;
    HWND icqResults = nullptr;
    std::array<HWND, AIM_SEARCH_KINDS> aimSearch{};
    std::array<HWND, ICQ_SEARCH_KINDS> icqSearch{};
    HWND aimProgress = nullptr;
    HWND icqProgress = nullptr;
    // ICQ details: the dialog and its pages.
    HWND icqDetailsDialog = nullptr;
    std::array<HWND, DETAILS_PAGES> icqDetails{};
    HWND changePassword = nullptr;
    HWND passwordProgress = nullptr;
    HWND formatName = nullptr;
    HWND formatProgress = nullptr;
    HWND profileDirectory = nullptr;
    HWND profileInterests = nullptr;
    HWND sendInstantMessage = nullptr;
    HWND alertEditor = nullptr;
    HWND chooseSession = nullptr;
    std::vector<HWND> authorizationRequests;
    // The user Buddy Info asks about when its OK is pressed.
    std::string pendingInfoName;
};

// Fills run without the medium's lock; a null dialog is left alone.
namespace fill {
void text(HWND dialog, int control, const std::string& text);
std::string read(HWND dialog, int control);
void title(HWND dialog, const std::string& text);
void show(HWND dialog);
// A row of the list control; the first row of a reply may get the mark.
void row(HWND dialog, int list, const std::vector<std::string>& cells, bool selectionMark);
}  // namespace fill

// The results count line after `found` more members: AIM adds the number
// the line holds; ICQ counts one member a reply, with its own first line.
std::string aimCountLine(const std::string& current, int found);
std::string icqCountLine(const std::string& current);

}  // namespace oscar
