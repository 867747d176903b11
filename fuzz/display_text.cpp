// Message texts from peers through the display conversion, web-address
// linking, tag stripping and away variables, with the limits they promise.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "display_text.h"
#include "text_routines.h"

// Runs one input text through the display routines in turn and traps when linking or away-variable
// expansion returns more than its limit. The other calls have no result check here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    std::string pattern = input.ConsumeRandomLengthString(8);
    std::string name = input.ConsumeRandomLengthString(32);
    std::string text = input.ConsumeRemainingBytesAsString();

    medium::convertForDisplay(text);
    if (auto linked = medium::linkifyUrls(text); linked && linked->size() > medium::kLinkifiedLimit) __builtin_trap();
    medium::stripHtmlTags(text);
    medium::stripBlanks(text);
    medium::equalsIgnoringBlanksAndCase(text, name);
    if (medium::expandAwayVariables(name.c_str(), text, name, 86400).size() > medium::kAwayMessageLimit)
        __builtin_trap();
    medium::replaceAll(text, pattern, name);
    // The extra one allows a cursor at the very end and avoids dividing by zero on empty text: a
    // 7-byte name and 5-byte text give 7 % 6 = 1.
    size_t cursor = name.size() % (text.size() + 1);
    medium::replaceFirst(text, cursor, pattern, name);
    return 0;
}
