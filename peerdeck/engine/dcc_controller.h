// The DCC manager's side of the IRC engine: routed offers and requests become
// questions, records and /dcc commands; the engine's progress and state
// reports move the records along.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/engine_commands.h"
#include "engine/nick_store.h"
#include "engine/offer_dialogs.h"
#include "model/dcc_records.h"
#include "route_peerdeck.h"

namespace peerdeck {

// What the controller needs of the list that shows the records.
class DccListView {
public:
    virtual ~DccListView() = default;
    virtual DccMediumNode& node() = 0;
    // A record came or went: lay out, rebuild the rows, update the scroll bar, repaint.
    virtual void recordsChanged() = 0;
    // Repaints when the thread is next idle.
    virtual void repaint() = 0;
    virtual void startRepaintTimer() = 0;
    virtual std::unique_ptr<TransferBar> makeBar(DccTransfer& transfer) = 0;
};

class DccController {
public:
    DccController(DccListView& list, const EngineLink& engine, const NickStore& nicks, const OfferDialogs& dialogs);

    // addCompPtr: event 0 by kind, 10 send a file, 11 DCC chat; others nothing.
    int32_t handleEvent(int32_t event, DccEvent* record);
    // info: kind 1 progress, kind 2 state; others ignored.
    int32_t handleInfo(int32_t kind, const void* record);

private:
    void offerChat(const DccEvent& offer);
    void offerFile(const DccEvent& offer);
    void sendStarted(const DccEvent& report);
    void resumeOffset(const DccEvent& report);
    int32_t sendFile(DccEvent& request);
    void chat(DccEvent& request);
    void progress(const DccProgressInfo& report);
    void state(const DccStateInfo& report);
    void addTransfer(const DccEvent& event, std::string fileName, std::string directory, bool receiving);

    DccListView& m_list;
    const EngineLink& m_engine;
    const NickStore& m_nicks;
    const OfferDialogs& m_dialogs;
    // Event 10 leaves its record's first field pointing here; the buffer is
    // this component's and stays valid until the next send request.
    std::array<char, OfferDialogs::kNickBuffer> m_sendNick{};
};

}  // namespace peerdeck
