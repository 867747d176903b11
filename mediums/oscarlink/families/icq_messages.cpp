// The ICQ message types, online (ICBM channel 4) or offline (ICQ replies):
// texts and addresses into conversations, the authorization requests and
// answers, being added, and contacts.
#include <stdio.h>

#include <vector>

#include "conversations.h"
#include "display_text.h"
#include "handlers.h"

namespace oscar {

namespace {

// Ends a field in URL, added and contact messages.
constexpr char kFieldEnd = '\xFE';

// The fields of `text` that a separator ends; what follows the last one is
// not a field.
std::vector<std::string> fields(std::string_view text) {
    std::vector<std::string> out;
    // Each pass cuts off one field and its separator. With | standing for the separator, a|b|c
    // gives a and b. Two separators in a row give an empty field, which keeps later fields at
    // their positions, and text without a separator gives an empty list.
    for (size_t end; (end = text.find(kFieldEnd)) != std::string_view::npos;) {
        out.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return out;
}

// Formats the sent time of an offline message, month first and without padding, so nine hours and
// five minutes read [9:5].
std::string dateText(const IcqMessage& message) {
    char date[64];
    snprintf(date, sizeof date, "%d/%d/%d [%d:%d]", message.month, message.day, message.year, message.hour,
             message.minute);
    return date;
}

// Makes sure a conversation for the sender exists before routing text to it. The name is taken
// from the conversation returned, which is the one the text must reach, and is copied before the
// routing call.
void intoConversation(OscarCore& core, Session& session, const std::string& sender, const std::string& text) {
    std::string windowName = ensureConversation(core, session, windowNameFor(core, session, sender), sender).name;
    routeConversationText(core, session, windowName, text, true, false);
}

void onText(OscarCore& core, Session& session, const IcqMessage& message) {
    std::string text = medium::convertForDisplay(message.text, false);
    // The literals are split after \x03 because a hex escape takes in every hex digit that
    // follows; joined, the digit 4 would become part of the escape. The note is added after
    // conversion, so its control characters are not converted.
    if (message.offline) text += " [\x03" "4Offline Message (" + dateText(message) + ")\x03" "1]";
    intoConversation(core, session, message.sender, text);
}

void onUrl(OscarCore& core, Session& session, const IcqMessage& message) {
    // Only the first separator splits the text into description and address, and any later one
    // stays in the address. Without a separator the message is dropped.
    size_t separator = message.text.find(kFieldEnd);
    if (separator == std::string::npos) return;
    std::string description = message.text.substr(0, separator);
    std::string address = message.text.substr(separator + 1);
    std::string text = message.offline ? "Offline URL received from " + message.sender + " at " +
                                             dateText(message) + ": " + description + " " + address
                                       : "URL received from " + message.sender + ": " + description + " " + address;
    intoConversation(core, session, message.sender, text);
}

void onAdded(OscarCore& core, Session& session, const IcqMessage& message) {
    std::vector<std::string> parts = fields(message.text);
    // All four fields must be present and ended by a separator, although only the nick and the
    // next three are printed; anything after them is ignored.
    if (parts.size() < 4) return;
    const char* nick = parts[0].c_str();
    const char* sender = message.sender.c_str();
    if (message.offline)
        core.outbox().printToConsole(session, "You were been added to %s's (%s) (%s %s %s) contact list on %s.", nick,
                                     sender, parts[1].c_str(), parts[2].c_str(), parts[3].c_str(),
                                     dateText(message).c_str());
    else
        core.outbox().printToConsole(session, "You have been added to %s's (%s) (%s %s %s) contact list.", nick,
                                     sender, parts[1].c_str(), parts[2].c_str(), parts[3].c_str());
}

// The text starts with a single digit from 1 to 9, then one character that is skipped, then pairs
// of number and nick. With | as the separator, 2|111|x|222|y| gives a count of 2 and the fields
// 111, x, 222, y.
void onContacts(OscarCore& core, Session& session, const IcqMessage& message) {
    if (message.text.size() < 2 || message.text[0] < '1' || message.text[0] > '9') return;
    int count = message.text[0] - '0';
    std::vector<std::string> parts = fields(std::string_view(message.text).substr(2));
    // The count is an upper bound only. The index test stops at the last complete pair: with four
    // fields, i = 1 needs index 3 and passes, while a number without its nick is left out.
    for (int i = 0; i < count && static_cast<size_t>(2 * i + 1) < parts.size(); ++i) {
        const char* uin = parts[2 * i].c_str();
        const char* nick = parts[2 * i + 1].c_str();
        if (message.offline)
            core.outbox().printToConsole(session, "Received offline contact at %s: %s (%s) from %s",
                                         dateText(message).c_str(), uin, nick, message.sender.c_str());
        else
            core.outbox().printToConsole(session, "Received contact %s (%s) from %s", uin, nick,
                                         message.sender.c_str());
    }
}

}  // namespace

// Sends each message type to its own output: texts and URLs to a conversation, authorization
// requests to an event, the rest to the console. Where offline messages are worded differently,
// the wording adds the time they were sent.
void onIcqMessage(OscarCore& core, Session& session, const IcqMessage& message) {
    RouteOutbox& out = core.outbox();
    const char* sender = message.sender.c_str();
    switch (message.type) {
    case ICQ_TEXT: onText(core, session, message); break;
    case ICQ_URL: onUrl(core, session, message); break;
    // The request is raised as an event carrying the text and sender, with no distinction between
    // online and offline.
    case ICQ_AUTH_REQUEST: out.selfEvent(session, SELF_AUTHORIZATION_REQUEST, message.text, session.cid, message.sender); break;
    case ICQ_AUTH_DENIED: {
        // An empty text is replaced so that the parentheses in the notice are never empty. The
        // pointer stays valid because message outlives the calls below.
        const char* reason = message.text.empty() ? "No reason given." : message.text.c_str();
        if (message.offline)
            out.printToConsole(session, "Contact list addition for %s was REJECTED on %s (%s)", sender,
                               dateText(message).c_str(), reason);
        else
            out.printToConsole(session, "Contact list addition for %s has been REJECTED (%s)", sender, reason);
        break;
    }
    case ICQ_AUTH_GRANTED:
        if (message.offline)
            out.printToConsole(session, "Contact list addition for %s was approved on %s.", sender,
                               dateText(message).c_str());
        else
            out.printToConsole(session, "Contact list addition for %s has been approved.", sender);
        break;
    case ICQ_ADDED: onAdded(core, session, message); break;
    case ICQ_CONTACTS: onContacts(core, session, message); break;
    default: out.printToConsole(session, "Unknown ICQ message type 0x%02x.", message.type); break;
    }
}

}  // namespace oscar
