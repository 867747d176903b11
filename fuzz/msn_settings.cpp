// switchlink.ini as it may be found on disk: read, saved whole and read
// again; a second save must write what the first one did.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "settings.h"
#include "settings_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::checkSettingsRoundTrip<msn::MsnSettings>("switchlink.ini", data, size,
                                                   [](msn::MsnSettings& settings, const std::string& directory) {
                                                       settings.loadSettings(directory);
                                                       settings.proxySettings();
                                                   });
    return 0;
}
