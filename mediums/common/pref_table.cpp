// A chat medium's settings table.
#include "pref_table.h"

#include <stdlib.h>

namespace medium {

// Guards the row values with m_mutex, held for one call at a time, and returns copies, so no
// caller keeps a reference into a row that another thread may change. setPrefFromText leaves a
// number or boolean as it was when the text is out of range; setPrefInt and setPrefText store what
// they get unchecked. An index must be below size().
int32_t PrefTable::getPrefInt(size_t index) const {
    std::lock_guard lock(m_mutex);
    return m_rows[index].intValue;
}

std::string PrefTable::getPrefString(size_t index) const { return getPrefText(index).value_or(std::string()); }

std::optional<std::string> PrefTable::getPrefText(size_t index) const {
    std::lock_guard lock(m_mutex);
    return m_rows[index].textValue;
}

void PrefTable::setPrefFromText(size_t index, const char* text) {
    std::lock_guard lock(m_mutex);
    PrefSetting& row = m_rows[index];
    switch (row.type) {
    case PrefType::PositiveInteger: {
        int value = text ? atoi(text) : 0;
        if (value > 0) row.intValue = value;
        break;
    }
    case PrefType::Text:
        if (text)
            row.textValue = text;
        else
            row.textValue.reset();
        break;
    case PrefType::Boolean: {
        // Null becomes -1 and so changes nothing.
        int value = text ? atoi(text) : -1;
        if (value == 0 || value == 1) row.intValue = value;
        break;
    }
    }
}

void PrefTable::setPrefInt(size_t index, int32_t value) {
    std::lock_guard lock(m_mutex);
    m_rows[index].intValue = value;
}

void PrefTable::setPrefText(size_t index, std::optional<std::string> text) {
    std::lock_guard lock(m_mutex);
    m_rows[index].textValue = std::move(text);
}

}  // namespace medium
