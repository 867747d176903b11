// Resource and command ids of the DCC manager.
#pragma once

// Dialogs.
#define IDD_FILE_CHOICE 111     // child template of the file dialogs
#define IDD_INCOMING_FILE 112
#define IDD_DCC_CHAT 135
#define IDD_RESUME 136

// Controls.
#define IDC_ACCEPT 1006
#define IDC_DENY 1008
#define IDC_OPTION 1009         // "Add to Ignore list" / "Execute upon completion", both disabled
#define IDC_NICK 1011           // the nick: a static in 112 and 136, a drop-down box elsewhere
#define IDC_FILE 1012
#define IDC_WARNING 1014
#define IDC_NICK_LABEL 1015
#define IDC_ENCRYPTED 1018
#define IDC_OVERWRITE 1019
#define IDC_LOCAL_SIZE 1020
#define IDC_REMOTE_SIZE 1021
#define IDC_CHOICE_NOTE 1119

// Menus: the list's context menu (its first popup) and the column chooser.
#define IDM_LIST_CONTEXT 109
#define IDM_SHOW_COLUMNS 110

// Commands of the row items, inserted at the top of the context menu.
#define ID_TOGGLE_CATEGORY 1025
#define ID_CLOSE_CONNECTION 1026
#define ID_DELETE_FILE 1027
#define ID_EXECUTE 1028
#define ID_REMOVE_ENTRY 1029

// Commands of menus 109 and 110.
#define ID_PREFERENCES 40002
#define ID_SHOW_EMPTY_FOLDERS 40003
#define ID_COLUMN_BYTES_LEFT 40004
#define ID_COLUMN_RECEIVED 40005
#define ID_COLUMN_FILE_SIZE 40006
#define ID_COLUMN_TIME_LEFT 40007
#define ID_COLUMN_RATE 40008
#define ID_REMOVE_INACTIVE 40010
