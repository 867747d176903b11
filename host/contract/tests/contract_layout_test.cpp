// Pins the routed records' field order and the exact sizes of the
// pointer-free window-message records, so every deliverable agrees on them.
#include <cstddef>

#include <gtest/gtest.h>

#include "component_exports.h"
#include "route.h"
#include "route_buddy.h"
#include "route_peerdeck.h"

namespace {

// Most checks here run while compiling, so a moved field stops the build and the one run-time test
// only has to look at a header's zero fill. Records of fixed size are pinned to exact offsets,
// while those with pointer-width fields are compared by field order only, because their offsets
// change between 32-bit and 64-bit builds.
static_assert(sizeof(RouteHeader) == 264 && offsetof(RouteHeader, event) == 256 &&
              offsetof(RouteHeader, number) == 260);
static_assert(sizeof(PrefsRequest) == 520 && offsetof(PrefsRequest, entry) == 255 &&
              offsetof(PrefsRequest, a) == 512 && offsetof(PrefsRequest, b) == 516);
static_assert(sizeof(DccProgressInfo) == 12 && sizeof(DccStateInfo) == 8);
// DccEvent::dccId, for one, carries a number in event 0 and a pointer to a nick in events 10 and
// 11, so INT_PTR must hold either without loss.
static_assert(sizeof(void*) == sizeof(INT_PTR), "values that may carry a pointer are pointer-width");

// Each record's fields must keep the documented order.
static_assert(offsetof(BuddyEvent, buddyKey) < offsetof(BuddyEvent, connectionLabel) &&
              offsetof(BuddyEvent, newKey) < offsetof(BuddyEvent, medium) &&
              offsetof(BuddyEvent, event) < offsetof(BuddyEvent, idle));
static_assert(offsetof(BuddyEntryRecord, buddyKey) < offsetof(BuddyEntryRecord, medium) &&
              offsetof(BuddyEntryRecord, medium) < offsetof(BuddyEntryRecord, displayName));
static_assert(offsetof(MediumCommandRecord, window) < offsetof(MediumCommandRecord, command) &&
              offsetof(MediumCommandRecord, command) < offsetof(MediumCommandRecord, name) &&
              offsetof(MediumCommandRecord, name) < offsetof(MediumCommandRecord, buddyWindow));
// Order alone is checked because it holds for both pointer widths; the exact 64-bit offsets are
// asserted beside the record itself.
static_assert(offsetof(DccEvent, windowNumber) < offsetof(DccEvent, size) &&
              offsetof(DccEvent, size) < offsetof(DccEvent, nick) &&
              offsetof(DccEvent, nick) < offsetof(DccEvent, file));
// With next at offset 0, the address of an entry is also the address of its link.
static_assert(offsetof(PrefEntry, next) == 0 && offsetof(PrefEntry, prev) < offsetof(PrefEntry, name));

TEST(ContractLayout, RouteHeaderTargetHoldsTheLongestTypeWord) {
    RouteHeader header{};
    // An ASSERT rather than an EXPECT: a smaller array must end the test before index 255 is read
    // below.
    ASSERT_EQ(sizeof(header.target), 256u);
    header.number = -1;
    EXPECT_EQ(header.target[255], 0);
    EXPECT_EQ(header.number, -1);
}

}  // namespace
