// Requests served on a service connection (directory 0x0F, admin 7): sent at
// once when the session's connection of that family is ready, otherwise
// asked for on BOS and queued until it is.
#include <algorithm>

#include "handlers.h"

namespace oscar {

namespace {

uint16_t familyOf(int32_t kind) {
    return kind == SERVICE_PASSWORD_CHANGE || kind == SERVICE_FORMAT_NAME ? KIND_LOGIN : KIND_DIRECTORY;
}

const std::string& argument(const ServiceRequest& request, size_t index) {
    static const std::string kNone;
    return request.arguments[index] ? *request.arguments[index] : kNone;
}

// The session's connection of a service family; the admin service shares
// its kind with the login connection, which is gone once BOS is there.
Connection* serviceConnection(OscarCore& core, Session& session, uint16_t family) {
    if (family == KIND_LOGIN && !core.findConnection(session, KIND_BOS)) return nullptr;
    return core.findConnection(session, family);
}

void sendRequest(OscarCore& core, Session& session, Connection& connection, const ServiceRequest& request) {
    switch (request.kind) {
    case SERVICE_SEARCH_EMAIL: sendDirectorySearchByEmail(core, session, connection, argument(request, 0)); break;
    case SERVICE_SEARCH_NAME: {
        DirectoryTexts texts;
        std::optional<std::string>* fields[] = {&texts.first, &texts.middle, &texts.last, &texts.maiden,
                                                &texts.nickname, &texts.street, &texts.city, &texts.state,
                                                &texts.zip};
        for (size_t i = 0; i < 9; ++i) *fields[i] = request.arguments[i];
        sendDirectorySearchByName(core, session, connection, texts);
        break;
    }
    case SERVICE_SEARCH_INTEREST: sendDirectorySearchByInterest(core, session, connection, argument(request, 0)); break;
    case SERVICE_PASSWORD_CHANGE:
        sendChangePassword(core, session, connection, argument(request, 0), argument(request, 1));
        break;
    case SERVICE_FORMAT_NAME: sendFormatScreenName(core, session, connection, argument(request, 0)); break;
    default: break;
    }
}

}  // namespace

// Remembered by request id: an error (1,1) answering it names no family.
void requestService(OscarCore& core, Session& session, Connection& bos, uint16_t family) {
    ByteWriter body;
    body.putU16(family);
    uint32_t requestId = bos.takeRequestId();
    core.addPendingRequest(bos, requestId, std::string()).service = family;
    core.sendSnacWithId(session, bos, 0x01, 0x04, requestId, body);
}

bool sendThroughService(OscarCore& core, Session& session, int32_t kind,
                        const std::vector<std::optional<std::string>>& arguments) {
    ServiceRequest request;
    request.kind = kind;
    request.cid = session.cid;
    request.family = familyOf(kind);
    request.count = static_cast<int32_t>(std::min(arguments.size(), request.arguments.size()));
    for (int32_t i = 0; i < request.count; ++i) request.arguments[i] = arguments[i];
    Connection* connection = serviceConnection(core, session, request.family);
    if (connection && connection->ready) {
        sendRequest(core, session, *connection, request);
        return true;
    }
    Connection* bos = core.findConnection(session, KIND_BOS);
    if (!bos) return false;
    // One connection serves every request: the service is asked for once.
    bool asked = false;
    for (const PendingRequest& pending : bos->pendingRequests) asked |= pending.service == request.family;
    if (!connection && !asked) requestService(core, session, *bos, request.family);
    request.queuedAt = core.now();
    core.serviceRequests().push_front(std::move(request));
    return true;
}

void queueNicknameLookup(OscarCore& core, Session& session, const std::string& uin) {
    ServiceRequest request;
    request.kind = SERVICE_ICQ_NICKNAME;
    request.cid = session.cid;
    request.count = 1;
    request.arguments[0] = uin;
    request.queuedAt = core.now();
    core.serviceRequests().push_front(std::move(request));
}

// Oldest first, as they were asked for.
void sendQueuedRequests(OscarCore& core, Session& session, Connection& connection) {
    auto& queue = core.serviceRequests();
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
        ServiceRequest& request = *it;
        if (request.cid != session.cid || request.family != connection.kind || request.done ||
            request.kind == SERVICE_ICQ_NICKNAME)
            continue;
        sendRequest(core, session, connection, request);
        request.done = 1;
    }
}

}  // namespace oscar
