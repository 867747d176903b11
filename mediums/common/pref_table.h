// A chat medium's settings table: named rows of a positive integer, a text or
// a boolean, set from the texts its settings file and pages hold.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace medium {

enum class PrefType : int32_t {
    PositiveInteger = 0,
    Text = 1,
    Boolean = 2,
};

struct PrefSetting {
    const char* name;  // upper-case identifier
    PrefType type;
    int32_t intValue = 0;
    std::optional<std::string> textValue;
};

// Rows are addressed by their index, a constant of each medium. The network
// and GUI threads both use the table, so every access is guarded.
class PrefTable {
public:
    explicit PrefTable(std::initializer_list<PrefSetting> rows) : m_rows(rows) {}

    size_t size() const { return m_rows.size(); }
    const char* name(size_t index) const { return m_rows[index].name; }
    PrefType type(size_t index) const { return m_rows[index].type; }

    int32_t getPrefInt(size_t index) const;
    // The text, or an empty one when the row holds none.
    std::string getPrefString(size_t index) const;
    std::optional<std::string> getPrefText(size_t index) const;

    // By the row's type: a positive integer takes only numbers above 0; a
    // boolean only 0 and 1 (both read as atoi does); a text row takes a copy,
    // or drops its text for a null one.
    void setPrefFromText(size_t index, const char* text);
    void setPrefInt(size_t index, int32_t value);
    void setPrefText(size_t index, std::optional<std::string> text);

private:
    mutable std::mutex m_mutex;
    std::vector<PrefSetting> m_rows;
};

}  // namespace medium
