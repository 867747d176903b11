// The DCC records: one medium node "IRC" holding the chats, conferences and
// file transfers the IRC engine negotiates, each with the engine's DCC id and
// a status, and the column table the transfer rows are laid out by.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "model/owned_list.h"

namespace peerdeck {

// Statuses 1 and 3 are in progress; 5 to 9 are the engine's end states 3 to 7.
enum DccStatus : int {
    kWaiting = 1,
    kComplete = 2,
    kActive = 3,
    kClosed = 4,
    kLastEndState = 9,
};
inline bool inProgress(int status) { return status == kWaiting || status == kActive; }

// The categories of a node in row order.
enum Category : int { kChats = 0, kConferences = 1, kTransfers = 2, kCategoryCount = 3 };

// Column ids of a transfer's second row; 0 and 6 carry no text.
enum ColumnId : int {
    kColumnName = 0,
    kColumnRate = 1,
    kColumnBytesLeft = 2,
    kColumnFileSize = 3,
    kColumnDone = 4,
    kColumnTimeLeft = 5,
    kColumnProgress = 6,
};

struct DccChat {
    std::string nick;
    bool encrypted = false;
    int status = kWaiting;
    int dccId = 0;
};

struct DccConference {
    std::string name;
    int dccId = 0;
    int status = kWaiting;
};

// The window showing one transfer's progress; the list places and paints it.
class TransferBar {
public:
    virtual ~TransferBar() = default;
    virtual void place(int left, int top, int width, int height) = 0;  // and shows it
    virtual void hide() = 0;
    virtual void setHighlighted(bool highlighted) = 0;
    virtual void invalidate() = 0;  // painted when the thread is next idle
};

// Measures a text in the list's row font, in pixels.
using TextMeasure = std::function<int(std::string_view)>;

class DccTransfer {
public:
    std::string nick;
    std::string fileName;   // a receive: the local path chosen, or the offered name
    std::string directory;  // a receive: the chosen folder ending in '\', or empty; a send: "/"
    int dccId = 0;
    int status = kWaiting;
    bool receiving = false;
    int64_t startTime = 0;  // seconds since 1970 when the record was made
    int percent = 0;        // 0 to 100
    std::unique_ptr<TransferBar> bar;

    int64_t fileSize() const { return m_fileSize; }
    int64_t bytesDone() const { return m_bytesDone; }
    int64_t startBytes() const { return m_startBytes; }
    void setFileSize(int64_t size);
    void setBytesDone(int64_t bytes);
    void setStartBytes(int64_t bytes);

    // Column widths come from the layout; a new width makes the text stale.
    void setColumnWidth(int columnId, int width);
    int columnWidth(int columnId) const;
    // The text shown in a column (ids 1 to 5), built and fitted to its width
    // only when stale; "" for the other ids.
    const std::string& columnText(int columnId, int64_t now, const TextMeasure& measure);

private:
    struct CachedText {
        int width = 0;
        std::string text;
        bool valid = false;
    };
    void invalidate(std::initializer_list<int> columnIds);

    int64_t m_fileSize = 0;
    int64_t m_bytesDone = 0;
    int64_t m_startBytes = 0;
    std::array<CachedText, 7> m_texts;  // by column id
};

template <typename Record>
struct DccCategory {
    explicit DccCategory(std::string categoryName) : name(std::move(categoryName)) {}

    std::string name;
    bool expanded = true;
    OwnedList<Record> items;
};

// Ten slots, up to seven used: fixed widths in pixels, the others in percent
// of what the fixed ones leave.
struct ColumnTable {
    static constexpr int kSlots = 10;
    std::array<int, kSlots> width{};
    std::array<bool, kSlots> fixed{};
    std::array<int, kSlots> id{};
    std::array<int, kSlots> x{};
    int count = 0;
};

// What the row model and the menus need of one record, whatever its kind.
struct RecordInfo {
    const void* identity = nullptr;  // null: no such record
    int status = 0;
    int dccId = 0;
};

struct DccMediumNode {
    std::string name = "IRC";
    bool showTransfers = true;
    bool showConferences = true;
    bool showChats = true;
    DccCategory<DccTransfer> transfers{"DCC Transfers"};
    ColumnTable columns;
    DccCategory<DccChat> chats{"DCC Chats"};
    DccCategory<DccConference> conferences{"DCC Conferences"};

    DccMediumNode();

    bool shows(int category) const;
    bool expanded(int category) const;
    void toggleExpanded(int category);
    const std::string& categoryName(int category) const;
    int recordCount(int category) const;
    // Record k (1-based, as row items count) of a category.
    RecordInfo record(int category, int item) const;
    // The item number of a record found by identity, 0 when it is gone.
    int itemOf(int category, const void* identity) const;
    bool removeRecord(int category, int item);
    // Deletes every record that is not in progress.
    void removeInactive();
    // The status of the record with the engine's id: chats first, then
    // conferences, then transfers; null when none has it.
    int* findStatus(int dccId);
    DccTransfer* findTransfer(int dccId);
};

}  // namespace peerdeck
