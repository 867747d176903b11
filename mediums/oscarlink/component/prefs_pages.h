// The medium's pages in the host's preferences: the root page "AIM/ICQ"
// and "Connect", "Privacy", "Away", "Ticker", "Misc" and "Proxy", made,
// shown, applied and destroyed as medium::PrefPageSet does.
#pragma once

#include "gui_context.h"
#include "pref_page_set.h"

namespace oscar {

class PreferencePages : public medium::PrefPageSet {
public:
    explicit PreferencePages(GuiContext& gui);
};

}  // namespace oscar
