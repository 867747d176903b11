// The connect events the host delivers to the medium on its GUI thread:
// buddy-list entries announced and removed, text typed into a conversation,
// closed consoles and conversations, the global away switch, the medium's
// menu commands and the Info button of a buddy row.
#pragma once

#include <stdint.h>

#include <string>

#include "core.h"
#include "route_buddy.h"
#include "route_talk.h"
#include "windef.h"

namespace yahoo {

// The medium's dialogs and web pages, as the commands open them.
class PagerUi {
public:
    virtual ~PagerUi() = default;
    virtual void openMessageDialog(int32_t cid) = 0;                     // 154
    virtual void openAlertEditor(const std::string& id) = 0;             // 150
    virtual void openSessionChooser(const std::string& id) = 0;          // 155
    virtual void showBuddyAlert(const std::string& id, int32_t kind) = 0;  // 151
    virtual void messageBox(const char* text, const char* caption) = 0;  // owned by the host window
    virtual void openWebPage(const std::string& address) = 0;
};

void onEntryAnnounced(PagerCore& core, const BuddyEntryRecord& record);
void onEntryRemoved(PagerCore& core, const BuddyEntryRecord& record);
void onConsoleClosed(PagerCore& core, const MessageRecord& record);
void onTypedMessage(PagerCore& core, const MessageRecord& record);
void onConversationClosed(PagerCore& core, const MessageRecord& record);
void onAway(PagerCore& core, intptr_t value);
void onMediumCommand(PagerCore& core, PagerUi& ui, const MediumCommandRecord& record);
void onListButton(PagerCore& core, PagerUi& ui, const ListButtonRecord& record);

// Attaches a buddy row's menu: 153 with a buddy alert, 152 without.
void attachRowMenu(PagerCore& core, PagerCore::Locked locked, const std::string& id, const std::string& key);

// Opens the session's conversation with a buddy the user picked (by its
// display name), unless it has one already.
void openPickedConversation(PagerCore& core, PagerCore::Locked locked, PagerSession& session,
                            const std::string& id, const std::string& displayName, bool offlineNote);

}  // namespace yahoo
