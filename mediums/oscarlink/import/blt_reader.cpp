// Reading an AIM buddy list file line by line.
#include "blt_reader.h"

#include <optional>

#include "byte_source.h"
#include "record_lists.h"

namespace oscar {

namespace {

// The file's lines, without line feeds (nor the CR of a CRLF end).
class Lines {
public:
    explicit Lines(std::string_view text) : m_text(text) {}
    // False at the end of the text, or (with `tooLong`) at a line longer
    // than the format allows.
    bool next(std::string_view& line, bool& tooLong) {
        if (m_position >= m_text.size()) return false;
        size_t end = m_text.find('\n', m_position);
        size_t stop = end == std::string_view::npos ? m_text.size() : end;
        line = m_text.substr(m_position, stop - m_position);
        m_position = end == std::string_view::npos ? m_text.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        tooLong = line.size() > kBltLineLimit;
        return !tooLong;
    }

private:
    std::string_view m_text;
    size_t m_position = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view skipBlanks(std::string_view text) {
    size_t first = 0;
    while (first < text.size() && isBlank(text[first])) ++first;
    return text.substr(first);
}

std::string_view trimEnd(std::string_view text) {
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The text between the opening quote at text[0] and the next one; nothing
// when it is not closed. `rest` gets what follows the closing quote.
std::optional<std::string_view> quoted(std::string_view text, std::string_view* rest = nullptr) {
    size_t close = text.find('"', 1);
    if (close == std::string_view::npos) return std::nullopt;
    if (rest) *rest = text.substr(close + 1);
    return text.substr(1, close - 1);
}

// Blank-separated words; a word that starts with a quote runs to the next
// quote. Nothing when a quote is not closed.
std::optional<std::vector<std::string_view>> words(std::string_view text) {
    std::vector<std::string_view> out;
    for (text = skipBlanks(text); !text.empty(); text = skipBlanks(text)) {
        if (text[0] == '"') {
            std::optional<std::string_view> word = quoted(text, &text);
            if (!word) return std::nullopt;
            out.push_back(*word);
            continue;
        }
        size_t end = 0;
        while (end < text.size() && !isBlank(text[end])) ++end;
        out.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return out;
}

class Reader {
public:
    BltList read(std::string_view text) {
        Lines lines(text);
        std::string_view line;
        bool tooLong = false;
        bool pending = false;  // `line` was read ahead and is still to be handled
        while (m_state != State::Done && (pending || lines.next(line, tooLong))) {
            pending = false;
            if (!handle(line)) {
                m_list.malformed = true;
                return std::move(m_list);
            }
            // The line after a group's end says whether the list ends too.
            if (m_state == State::GroupEnded) {
                if (!lines.next(line, tooLong)) break;
                if (line.starts_with(" }")) break;
                m_state = State::List;
                pending = true;
            }
        }
        if (tooLong) m_list.malformed = true;
        return std::move(m_list);
    }

private:
    enum class State { Outside, BuddyBlock, List, Group, GroupEnded, Block, Done };

    // False when the line breaks the format.
    bool handle(std::string_view line) {
        switch (m_state) {
        case State::Outside:
            if (line.starts_with("Buddy {")) m_state = State::BuddyBlock;
            return true;
        case State::BuddyBlock:
            if (line.starts_with(" list {")) m_state = State::List;
            return true;
        case State::List: return listLine(line);
        case State::Group: return groupLine(line);
        case State::Block: return blockLine(line);
        case State::GroupEnded:
        case State::Done: return true;
        }
        return true;
    }

    // No group open: a group's first line, or a group on one line.
    bool listLine(std::string_view line) {
        if (line.starts_with(" }")) {  // a list without groups ends here
            m_state = State::Done;
            return true;
        }
        std::string_view text = skipBlanks(line);
        if (text.empty() || text[0] == '}') return true;
        if (text.find('{') != std::string_view::npos) {
            std::string_view name;
            if (text[0] == '"') {
                std::optional<std::string_view> inQuotes = quoted(text);
                if (!inQuotes) return false;
                name = *inQuotes;
            } else {
                name = text.substr(0, text.find_first_of(" \t{"));
            }
            if (name.empty()) return false;
            m_group = std::string(name);
            m_state = State::Group;
            return true;
        }
        std::optional<std::vector<std::string_view>> names = words(text);
        if (!names) return false;
        for (size_t i = 1; i < names->size(); ++i) addBuddy(std::string((*names)[0]), (*names)[i], false);
        return true;
    }

    // A group open: its end, a buddy block's first line or a buddy line.
    bool groupLine(std::string_view line) {
        std::string_view text = skipBlanks(line);
        if (size_t brace = text.find('{'); brace != std::string_view::npos) {
            text = text.substr(0, brace);
            m_alert = -1;
            m_state = State::Block;
            if (text.starts_with('"')) {
                std::optional<std::string_view> name = quoted(text);
                if (!name) return false;
                addBuddy(m_group, *name, false);
                return true;
            }
            size_t blank = text.find_first_of(" \t");
            if (blank == std::string_view::npos) return false;
            std::string_view name = text.substr(0, blank);
            m_list.alerts.push_back({std::string(name), 0});
            m_alert = static_cast<int>(m_list.alerts.size()) - 1;
            addBuddy(m_group, name, true);
            return true;
        }
        if (line.starts_with("  }")) {
            m_state = State::GroupEnded;
            return true;
        }
        if (text.starts_with('"')) {
            std::optional<std::string_view> name = quoted(text);
            if (!name) return false;
            addBuddy(m_group, *name, false);
            return true;
        }
        addBuddy(m_group, trimEnd(text), false);
        return true;
    }

    // A buddy block open: its end, an inner block's end or alert words.
    bool blockLine(std::string_view line) {
        if (line.starts_with("   }")) {
            m_state = State::Group;
            return true;
        }
        if (line.starts_with("    }")) {
            // Words after an inner block have no alert to go to.
            m_alert = -1;
            return true;
        }
        std::optional<std::vector<std::string_view>> found = words(line);
        if (!found) return false;
        for (size_t i = 0; i < found->size(); ++i) {
            std::string_view word = (*found)[i];
            int32_t flag = word == "when_online" ? medium::ALERT_SIGNS_ON
                           : word == "when_idle" ? medium::ALERT_BACK_FROM_IDLE
                           : word == "when_away" ? medium::ALERT_BACK_FROM_AWAY
                                                 : 0;
            if (word == "sound") ++i;  // its file name
            if (flag && m_alert >= 0) m_list.alerts[m_alert].flags |= flag;
        }
        return true;
    }

    void addBuddy(const std::string& group, std::string_view name, bool alert) {
        if (!name.empty()) m_list.buddies.push_back({group, std::string(name), alert});
    }

    BltList m_list;
    State m_state = State::Outside;
    std::string m_group;
    int m_alert = -1;  // the open block's alert in m_list.alerts, -1 for none
};

}  // namespace

BltList parseBltList(std::string_view text) { return Reader().read(text); }

bool readBltFile(const std::string& path, BltList& list) {
    FileSource file(path);
    std::string text;
    if (!file.open() || file.size() > kBltFileLimit || !file.read(0, static_cast<size_t>(file.size()), text))
        return false;
    list = parseBltList(text);
    return true;
}

}  // namespace oscar
