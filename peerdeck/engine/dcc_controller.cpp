// Offers, requests and reports from the IRC engine.
#include "engine/dcc_controller.h"

#include <algorithm>

#include "engine/offered_name.h"

namespace peerdeck {
namespace {

// Turns DCC events into records in the list and command lines for the engine. handleEvent takes
// offers, reports and the user's requests; handleInfo finds existing records by id and moves them
// along. An offer that still needs an answer goes through a dialog, and a refusal, or a text that
// cannot stand in a command, closes it at the engine. Adding a record calls recordsChanged, while
// progress and state changes only ask for a repaint.
std::string textOf(const char* text)
{
    return text ? text : "";
}

// Sizes arrive as 32-bit fields; a negative one is taken as unknown.
int64_t sizeOf(const DccEvent& event)
{
    return std::max<int64_t>(event.size, 0);
}

// Keeps the separator at the end: "in/a.zip" gives "in/". Either slash counts, and a bare name
// gives an empty folder.
std::string folderOf(const std::string& path)
{
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

}  // namespace

DccController::DccController(DccListView& list, const EngineLink& engine, const NickStore& nicks,
                             const OfferDialogs& dialogs)
    : m_list(list), m_engine(engine), m_nicks(nicks), m_dialogs(dialogs)
{
}

// Only a send request can answer something other than 0. The record is not const because sendFile
// and chat write into it.
int32_t DccController::handleEvent(int32_t event, DccEvent* record)
{
    if (!record)
        return 0;
    switch (event) {
    case PEERDECK_OFFER:
        switch (record->kind) {
        case DCC_CHAT:
        case DCC_ENCRYPTED_CHAT: offerChat(*record); break;
        case DCC_FILE_OFFER: offerFile(*record); break;
        case DCC_SEND_STARTED: sendStarted(*record); break;
        case DCC_RESUME_OFFSET: resumeOffset(*record); break;
        default: break;
        }
        return 0;
    case PEERDECK_SEND_FILE:
        return sendFile(*record);
    case PEERDECK_CHAT:
        chat(*record);
        return 0;
    default:
        return 0;
    }
}

// The kind alone decides which struct the untyped record is read as, so the caller must pair them
// correctly.
int32_t DccController::handleInfo(int32_t kind, const void* record)
{
    if (!record)
        return 0;
    if (kind == DCC_INFO_PROGRESS)
        progress(*static_cast<const DccProgressInfo*>(record));
    else if (kind == DCC_INFO_STATE)
        state(*static_cast<const DccStateInfo*>(record));
    return 0;
}

void DccController::offerChat(const DccEvent& offer)
{
    const std::string nick = textOf(offer.nick);
    const bool encrypted = offer.kind == DCC_ENCRYPTED_CHAT;
    const int dccId = static_cast<int>(offer.dccId);
    // An offer already accepted or preaccepted gets no question and no command, only its record.
    if (!offer.accepted && !offer.preaccepted) {
        // A nick that cannot stand in a command line is refused unasked.
        const std::optional<std::string> command = chatCommand(nick, encrypted);
        if (!command || !m_dialogs.acceptChat(nick, encrypted)) {
            m_engine.close(dccId);
            return;
        }
        m_engine.send(offer.windowNumber, *command);
    }
    auto chat = std::make_unique<DccChat>();
    chat->nick = nick;
    chat->encrypted = encrypted;
    chat->dccId = dccId;
    m_list.node().chats.items.add(std::move(chat));
    m_list.recordsChanged();
    // An accepted offer skipped the nick check above, so it is made here before the nick can turn
    // up in later send and chat dialogs.
    if (isSafeNick(nick))
        m_nicks.remember(nick);
    m_list.repaint();
}

void DccController::offerFile(const DccEvent& offer)
{
    const std::string nick = textOf(offer.nick);
    const std::string offered = textOf(offer.file);
    const std::string plainName = plainFileName(offered);
    const int dccId = static_cast<int>(offer.dccId);
    if (offer.accepted) {
        if (isSafeNick(nick))
            m_nicks.remember(nick);
        addTransfer(offer, plainName, std::string(), true);
        return;
    }
    // The names go back to the engine quoted; ones that cannot be are refused unasked.
    if (!isSafeNick(nick) || !isQuotable(offered) || !m_dialogs.acceptFile(nick, plainName)) {
        m_engine.close(dccId);
        return;
    }
    const std::optional<SaveChoice> saved = m_dialogs.chooseSaveFile(plainName, nick, sizeOf(offer));
    // The engine gets the name as it was offered, while the dialogs are shown only the plain name.
    const std::optional<std::string> command =
        saved ? receiveCommand(nick, offered, saved->path, saved->resume) : std::nullopt;
    // Reached when the save dialog was cancelled and also when the chosen path cannot be quoted;
    // either way the offer is closed.
    if (!command) {
        m_engine.close(dccId);
        return;
    }
    m_engine.send(offer.windowNumber, *command);
    m_nicks.remember(nick);
    addTransfer(offer, saved->path, folderOf(saved->path), true);
}

void DccController::sendStarted(const DccEvent& report)
{
    addTransfer(report, textOf(report.file), "/", false);
}

// In this report the size field carries the offset to resume from. An unknown id is ignored.
void DccController::resumeOffset(const DccEvent& report)
{
    if (DccTransfer* transfer = m_list.node().findTransfer(static_cast<int>(report.dccId)))
        transfer->setStartBytes(sizeOf(report));
}

void DccController::addTransfer(const DccEvent& event, std::string fileName, std::string directory, bool receiving)
{
    auto transfer = std::make_unique<DccTransfer>();
    transfer->nick = textOf(event.nick);
    transfer->fileName = std::move(fileName);
    transfer->directory = std::move(directory);
    transfer->setFileSize(sizeOf(event));
    transfer->startTime = tvTime(nullptr);
    transfer->dccId = static_cast<int>(event.dccId);
    transfer->receiving = receiving;
    DccTransfer& added = m_list.node().transfers.items.add(std::move(transfer));
    // The bar is made from the stored record, since transfer is empty after the move, and before
    // recordsChanged, which lays the list out.
    added.bar = m_list.makeBar(added);
    m_list.recordsChanged();
}

int32_t DccController::sendFile(DccEvent& request)
{
    // The first field arrives holding the address of a text, not an id. The dialog also gets the
    // field's own address, so the field can be pointed at m_sendNick.
    const SendChoice choice = m_dialogs.chooseFileToSend(reinterpret_cast<const char*>(request.dccId),
                                                         m_nicks.nicks(), m_sendNick.data(), &request.dccId);
    if (!choice.chosen)
        return static_cast<int32_t>(choice.error);
    m_nicks.remember(choice.nick);
    const std::optional<std::string> command = sendFileCommand(choice.nick, choice.path);
    return command ? m_engine.send(request.windowNumber, *command) : 0;
}

// kind goes in as the suggested encryption and comes out as the chosen one. Cancelling leaves the
// record untouched.
void DccController::chat(DccEvent& request)
{
    const std::optional<ChatChoice> choice = m_dialogs.choosePartner(m_nicks.nicks(), request.kind != 0);
    if (!choice)
        return;
    request.kind = choice->encrypted ? 1 : 0;
    if (const std::optional<std::string> command = chatCommand(choice->nick, choice->encrypted))
        m_engine.send(request.windowNumber, *command);
}

void DccController::progress(const DccProgressInfo& report)
{
    DccTransfer* transfer = m_list.node().findTransfer(report.dccId);
    if (!transfer)
        return;
    // Each report has a counter for either direction; the transfer's own direction picks the one
    // that counts.
    const int64_t bytes = transfer->receiving ? report.bytesReceived : report.bytesSent;
    // Counts below 0 or beyond a known size are not progress of this file.
    if (bytes < 0 || (transfer->fileSize() > 0 && bytes > transfer->fileSize()))
        return;
    transfer->status = kActive;
    transfer->setBytesDone(bytes);
    if (bytes == transfer->fileSize())
        transfer->status = kComplete;
    // The cast comes before the division, which would otherwise be a whole-number one and give 0
    // until the end. The later cast cuts off: 199 of 200 bytes is 99.5 and shows 99. An unknown
    // size stays at 0.
    const double share = transfer->fileSize() > 0 ? static_cast<double>(bytes) / transfer->fileSize() * 100 : 0;
    transfer->percent = std::clamp(static_cast<int>(share), 0, 100);
    m_list.repaint();
}

void DccController::state(const DccStateInfo& report)
{
    int* status = nullptr;
    switch (report.event) {
    case 0:
        m_list.startRepaintTimer();
        if ((status = m_list.node().findStatus(report.dccId)))
            *status = kActive;
        break;
    case 2:
        // A close that follows completion must not turn a finished transfer into a closed one.
        if ((status = m_list.node().findStatus(report.dccId)) && *status != kComplete)
            *status = kClosed;
        break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        if ((status = m_list.node().findStatus(report.dccId)))
            *status = report.event + 2;
        break;
    default:
        return;
    }
    if (status)
        m_list.repaint();
}

}  // namespace peerdeck
