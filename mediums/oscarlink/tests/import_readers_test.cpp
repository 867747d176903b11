// The buddy list file readers on their own: AIM text files line by line and
// ICQ databases entry by entry, well-formed and broken.
#include <gtest/gtest.h>

#include "blt_reader.h"
#include "icq_database.h"
#include "icq_database_builder.h"

namespace oscar::testing {
namespace {

using Strings = std::vector<std::string>;

// "group/name" with "+alert" when the buddy got one.
Strings buddiesOf(const BltList& list) {
    // Flattens the list to strings in file order, so one comparison covers groups, names and
    // order.
    Strings out;
    for (const BltBuddy& buddy : list.buddies) out.push_back(buddy.group + "/" + buddy.name + (buddy.alert ? "+alert" : ""));
    return out;
}

// The flags stay numeric, so a wrongly added alert word shows up as a different sum.
Strings alertsOf(const BltList& list) {
    Strings out;
    for (const BltAlert& alert : list.alerts) out.push_back(alert.name + "=" + std::to_string(alert.flags));
    return out;
}

// One text with the accepted forms and several lookalikes: a list outside the Buddy block, an
// alert word inside a sound file name, a blank line, stray blanks, and a group after the list has
// ended.
constexpr const char* kBuddyList =
    "Config {\r\n"
    " version 1\r\n"
    "}\r\n"
    "User {\r\n"
    " screenname Me\r\n"
    " list {\r\n"  // not inside the Buddy block: not a list
    "}\r\n"
    "Buddy {\r\n"
    " list {\r\n"
    "  Buddies {\r\n"
    "   pal\r\n"
    "   \"Two Words\"\r\n"
    "   friend {\r\n"
    "    Alert {\r\n"
    "     when_online\r\n"
    "     sound \"when_idle.wav\"\r\n"
    "     when_away\r\n"
    "    }\r\n"
    "    when_idle\r\n"  // after the inner block: no alert to go to
    "   }\r\n"
    "   \"Quoted Block\" {\r\n"
    "    when_online\r\n"
    "   }\r\n"
    "   terse {\r\n"
    "    Alert when_idle when_away\r\n"
    "   }\r\n"
    "   trailing   \r\n"
    "\r\n"
    "  }\r\n"
    "  Family mom \"Big Dad\"   sis\r\n"
    "  \"Work Mates\" {\r\n"
    "   boss\r\n"
    "  }\r\n"
    " }\r\n"
    "  Later {\r\n"  // after the list's end
    "   ignored\r\n"
    "  }\r\n"
    "}\r\n";

TEST(BltReader, ReadsGroupsOneLineGroupsQuotesAndAlertWords) {
    BltList list = parseBltList(kBuddyList);
    EXPECT_FALSE(list.malformed);
    // The quoted buddy's block holds when_online and still yields no alert, while a block after a
    // bare name does. Runs of blanks in the one-line group separate names without making empty
    // ones.
    EXPECT_EQ(buddiesOf(list), (Strings{"Buddies/pal", "Buddies/Two Words", "Buddies/friend+alert",
                                        "Buddies/Quoted Block", "Buddies/terse+alert", "Buddies/trailing",
                                        "Family/mom", "Family/Big Dad", "Family/sis", "Work Mates/boss"}));
    // friend is online and away, 2 + 8; terse is idle and away, 4 + 8. Had when_idle been taken
    // from the sound name or from after the inner block, friend would be 14.
    EXPECT_EQ(alertsOf(list), (Strings{"friend=10", "terse=12"}));
}

TEST(BltReader, StopsAtABrokenLineKeepingWhatCameBefore) {
    // Leaves the Buddies block open after one good buddy, so each case that uses it can show what
    // is kept when its next line is broken.
    const std::string head = "Buddy {\n list {\n  Buddies {\n   pal\n";
    const struct {
        const char* name;
        std::string text;
        Strings buddies;
        bool malformed;
    } cases[] = {
        {"unterminated quoted buddy", head + "   \"Never Closed\n   later\n", {"Buddies/pal"}, true},
        {"unterminated quoted group", "Buddy {\n list {\n  \"Group {\n", {}, true},
        {"block name without its blank", head + "   friend{\n   later\n", {"Buddies/pal"}, true},
        {"unterminated sound file", head + "   friend {\n    sound \"x.wav\n", {"Buddies/pal", "Buddies/friend+alert"},
         true},
        {"endless line", head + std::string(5000, 'x') + "\n   later\n", {"Buddies/pal"}, true},
        {"braces never closed", head + "   friend {\n    when_online\n", {"Buddies/pal", "Buddies/friend+alert"},
         false},
        {"a close too many", head + "  }\n  }\n  Next {\n   one\n  }\n }\n",
         {"Buddies/pal", "Next/one"}, false},
        {"empty list", "Buddy {\n list {\n }\n}\n", {}, false},
        {"no buddy block", "Config {\n list {\n  Buddies {\n   pal\n", {}, false},
        {"empty file", "", {}, false},
    };
    // Malformed means a line that cannot be read. Text that ends inside open braces is not
    // malformed, and a surplus closing brace does not stop the following group from being read.
    for (const auto& c : cases) {
        BltList list = parseBltList(c.text);
        EXPECT_EQ(buddiesOf(list), c.buddies) << c.name;
        EXPECT_EQ(list.malformed, c.malformed) << c.name;
    }
}

// ---- ICQ databases ----------------------------------------------------------

Strings contactsOf(const IcqDatabase& database) {
    // A contact without a nickname is its number alone, with no trailing blank.
    Strings out;
    for (const IcqContact& contact : database.contacts)
        out.push_back(std::to_string(contact.uin) + (contact.nickname.empty() ? "" : " " + contact.nickname));
    return out;
}

IcqDatabase read(const IcqDatabaseBuilder& builder) {
    MemorySource index(builder.index()), data(builder.data());
    return readIcqDatabase(index, data);
}

TEST(IcqDatabaseReader, TakesUsedEntriesThatAreContacts) {
    IcqDatabaseBuilder builder(18);
    builder.contact(1001, "Alice");
    // The record itself is a sound contact; only its index entry says it is free, so the reader
    // must go by the entry.
    builder.freeEntry(builder.addRecord(icqContactBody(1002, "Freed")));
    builder.contact(1003);
    // This record and the next two each differ from a valid contact in one field: the mark, the
    // value at offset 4, or the kind. One mismatch is enough to leave a record out.
    builder.usedEntry(builder.addRecord(icqContactBody(1004, "Wrong mark"), -1, 1, 0xE4));
    builder.usedEntry(builder.addRecord(icqContactBody(1005, "Not one"), -1, 2));
    builder.usedEntry(builder.addRecord(icqContactBody({{IcqProperty::number("UIN", 1006)}}, 0, 3)));  // no contact
    // Leading entries, every value type before the UIN, a nickname after it.
    builder.usedEntry(builder.addRecord(icqContactBody(
        {{IcqProperty::byte("Age", 30), IcqProperty::byte("Flag", 1, 'e'), IcqProperty::word("Year", 1970),
          IcqProperty::word("Code", 2, 'g'), IcqProperty::number("Stamp", 7, 'i'), IcqProperty::textList("Mails", {"a@b", "c@d"}),
          IcqProperty::textList("None", {}), IcqProperty::valueList("Bytes", 'd', 3),
          IcqProperty::valueList("Numbers", 'h', 2), IcqProperty::text("NickName", "Bob"),
          IcqProperty::untyped("Odd"), IcqProperty::number("UIN", 1007)},
         {IcqProperty::text("NickName", "Too late")}},
        3)));
    // The UIN in a later group; a nickname in an earlier one counts.
    builder.usedEntry(builder.addRecord(icqContactBody(
        {{IcqProperty::text("NickName", "Carol")}, {IcqProperty::text("Mail", "x"), IcqProperty::number("UIN", 1008)}})));
    // An empty nickname is none.
    builder.usedEntry(builder.addRecord(icqContactBody(
        {{IcqProperty::text("NickName", ""), IcqProperty::number("UIN", 1009)}})));
    IcqDatabase database = read(builder);
    EXPECT_EQ(database.result, IcqDatabaseResult::Read);
    // Contacts come out in the order of their index entries.
    EXPECT_EQ(contactsOf(database), (Strings{"1001 Alice", "1003", "1007 Bob", "1008 Carol", "1009"}));
}

TEST(IcqDatabaseReader, RefusesOtherVersionsAndShortIndexes) {
    // 16 is refused, while 17, the builder's default, and 18 are read in the other tests.
    IcqDatabaseBuilder other(16);
    other.contact(1001);
    EXPECT_EQ(read(other).result, IcqDatabaseResult::WrongVersion);
    IcqDatabaseBuilder fine;
    fine.contact(1001);
    // 100 bytes still include the correct version at offset 16 but end before the entries at 225,
    // so the result is Malformed and not WrongVersion.
    std::string cut = fine.index().substr(0, 100);
    MemorySource index(cut), data(fine.data());
    EXPECT_EQ(readIcqDatabase(index, data).result, IcqDatabaseResult::Malformed);
}

TEST(IcqDatabaseReader, SkipsRecordsThatRunPastTheirBodyOrFile) {
    IcqDatabaseBuilder builder;
    builder.contact(2001, "Before");
    std::string body = icqContactBody(2002, "Cut");
    // The UIN is the last property, so one of its four bytes is left. The header's length matches
    // the shortened body, so only reading the property reveals the cut.
    builder.usedEntry(builder.addRecord(body.substr(0, body.size() - 3)));  // the UIN cut short
    // As a 64-bit argument this is 4294967295 and not -1, so it goes into the header as given.
    builder.usedEntry(builder.addRecord(body, 0xFFFFFFFF));                 // a length past the file
    // Adding the 28-byte header to this offset in 32 bits would wrap round to 12, a position
    // inside the file.
    builder.usedEntry(0xFFFFFFF0);                                           // an offset past the file
    // A text that claims 65535 bytes, placed in a property of the given name ahead of a good UIN.
    auto lying = [](const std::string& field) {
        return icqContactBody({{IcqProperty{field, "k\xff\xff"}, IcqProperty::number("UIN", 2003)}});
    };
    builder.usedEntry(builder.addRecord(lying("NickName")));  // a text longer than the body
    std::string counts = icqContactBody(2004, "Counts");
    // Offset 16 holds the count of leading entries, which now claims 4294967295 of them in a body
    // that has none.
    counts[16] = counts[17] = counts[18] = counts[19] = '\xff';  // leading entries beyond count
    builder.usedEntry(builder.addRecord(counts));
    // That many four-byte values come to more than 32 bits can hold, so the size must not be
    // worked out in 32 bits.
    builder.usedEntry(builder.addRecord(icqContactBody(
        {{IcqProperty{"List", std::string("m\xff\xff\xff\xff", 5) + "h"}, IcqProperty::number("UIN", 2005)}})));
    // Read as list elements, the UIN property first passes for a three-byte text; the next length
    // is then 68 D6, or 54888, far past the body.
    builder.usedEntry(builder.addRecord(icqContactBody(
        {{IcqProperty{"Texts", std::string("m\xff\xff\xff\x7f", 5) + "k"}, IcqProperty::number("UIN", 2006)}})));
    builder.contact(2007, "After");
    // Seven bytes of a 20-byte entry: the leftover is ignored and does not turn the result into
    // Malformed.
    std::string index = builder.index() + std::string(7, '\xfe');  // a partial entry at the end
    MemorySource indexSource(index), data(builder.data());
    IcqDatabase database = readIcqDatabase(indexSource, data);
    EXPECT_EQ(database.result, IcqDatabaseResult::Read);
    // The good contacts on both sides of the broken records show that each bad one is skipped by
    // itself without ending the read.
    EXPECT_EQ(contactsOf(database), (Strings{"2001 Before", "2007 After"}));
}

}  // namespace
}  // namespace oscar::testing
