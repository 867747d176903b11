// The sends every medium routes alike; the records themselves are built by
// MediumRoutes.
#include "medium_outbox.h"


namespace medium {

// Packs each send into a lambda that runs later, when flush delivers the queue and the
// MediumRoutes is supplied. The lambda owns copies of the strings, so the c_str() pointers stay
// valid through the send, and it copies the medium or component number instead of reaching back
// into the outbox.
void MediumOutbox::message(TalkEventNumber event, int32_t cid, const std::string& name, const std::string& text,
                           int32_t windowId) {
    queue([event, cid, name, text, windowId, mediumNumber = m_mediumNumber](MediumRoutes& routes) {
        routes.sendMessage(event, cid, name.c_str(), text.c_str(), mediumNumber, windowId);
    });
}

void MediumOutbox::rekey(const std::string& oldKey, const std::string& displayName, const std::string& newKey) {
    queue([oldKey, displayName, newKey, mediumNumber = m_mediumNumber](MediumRoutes& routes) {
        routes.sendRekey(oldKey.c_str(), displayName.c_str(), newKey.c_str(), mediumNumber);
    });
}

void MediumOutbox::newBuddyEntry(const std::string& group, const std::string& buddy, const std::string& key,
                                 const std::string& displayName) {
    queue([group, buddy, key, displayName, mediumNumber = m_mediumNumber](MediumRoutes& routes) {
        routes.sendNewBuddyEntry(group.c_str(), buddy.c_str(), key.c_str(), mediumNumber, displayName.c_str());
    });
}

void MediumOutbox::buddyItemMenu(const std::string& key, HMENU menu) {
    if (!menu) return;
    // Only the handle is captured, so the menu must still exist when the queue is delivered.
    queue([key, menu, mediumNumber = m_mediumNumber](MediumRoutes& routes) {
        routes.setBuddyItemMenu(-1, mediumNumber, key.c_str(), -1, ITEM_MENU_BUDDY_ROW, menu);
    });
}

void MediumOutbox::selfEvent(int32_t cid, int32_t action, const std::string& text, int32_t value,
                             const std::string& text2) {
    // The component number is read now; a later setComponentNumber leaves sends already queued
    // unchanged.
    queueAlone([number = m_componentNumber, cid, action, text, value, text2](MediumRoutes& routes) {
        routes.sendSelfEvent(number, cid, action, text.c_str(), value, text2.empty() ? nullptr : text2.c_str());
    });
}

void MediumOutbox::openConversation(int32_t cid, const std::string& name, bool detached, bool byUser,
                                    std::function<void(int32_t windowId)> opened) {
    queue([cid, name, detached, byUser, opened = std::move(opened), mediumNumber = m_mediumNumber](MediumRoutes& routes) {
        // The callback runs inside the delivery, right after the send returns its window id. It
        // must not be empty, since calling an empty std::function throws, and whatever it refers
        // to must still exist by then.
        opened(routes.openConversation(cid, name.c_str(), mediumNumber, detached, byUser));
    });
}

}  // namespace medium
