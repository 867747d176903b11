// Family 0x0015 (ICQ) - requests wrapped as little-endian blocks in TLV 1:
// offline messages, searches, details, password and authorization settings,
// and saving the user's own details.
#include <stdlib.h>
#include <strings.h>

#include "handlers.h"
#include "wire/icq_block.h"

namespace oscar {

namespace {

// Builds ICQ requests and sends them on the BOS connection, all through sendIcqBlock, with meta
// requests passing through sendMeta first for their id and sequence. The data of a request has no
// field names, only positions, so unused fields are still written as zeros or empty texts and
// their order must not change. Saving the user's details copies each given page into the account
// profile first and then sends the values from there. That way a page can be sent together with
// details saved earlier.
enum IcqMetaSubtype : uint16_t {
    META_SET_BASIC = 0x03EA,
    META_SET_WORK = 0x03F3,
    META_SET_MORE = 0x03FD,
    META_SET_ABOUT = 0x0406,
    META_SET_AUTHORIZATION = 0x0424,
    META_SET_PASSWORD = 0x042E,
    META_FULL_INFO = 0x04D0,
    META_SEARCH_NAME = 0x0515,
    META_SEARCH_UIN = 0x051F,
    META_SEARCH_EMAIL = 0x0529,
    META_WHITE_PAGES = 0x0533,
};

// The subtype belongs to meta requests; the offline message requests pass nullopt. Type, sequence
// and data are wrapped with the session's own UIN as the sender.
void sendIcqBlock(OscarCore& core, Session& session, Connection& bos, uint32_t requestId, uint16_t type,
                  uint16_t sequence, std::optional<uint16_t> subtype, const ByteWriter& data) {
    ByteWriter body;
    body.putBytes(encodeIcqRequest(ownUin(session), type, sequence, subtype, data.bytes()));
    core.sendSnacWithId(session, bos, 0x15, 0x02, requestId, body);
}

// The sequence of a meta request is the number of the frame after the one
// that carries it.
uint32_t sendMeta(OscarCore& core, Session& session, Connection& bos, uint16_t subtype, const ByteWriter& data) {
    uint32_t requestId = bos.takeRequestId();
    // Read before the send, while flapSequence still holds the number of the carrying frame: with
    // 41 there, the sequence is 42. The cast wraps 65535 round to 0.
    sendIcqBlock(core, session, bos, requestId, ICQ_META_REQUEST, static_cast<uint16_t>(bos.flapSequence + 1),
                 subtype, data);
    return requestId;
}

// A text of the saved details: an empty one is a zero length alone.
void putDetail(ByteWriter& data, const std::optional<std::string>& text) {
    // A detail that was never set and one set to an empty text are written alike, so the field
    // keeps its place.
    if (text && !text->empty())
        putLEText(data, *text);
    else
        putEmptyLEText(data);
}

// Writes the empty text with the call used for filled ones, unlike putDetail, which has a separate
// form for empty texts.
void putOneEmpty(ByteWriter& data) { putLEText(data, {}); }

// Text that does not start with a number gives 0, so an empty age or year is sent as 0.
uint16_t number(const std::string& text) { return static_cast<uint16_t>(atoi(text.c_str())); }

}  // namespace

uint32_t ownUin(const Session& session) {
    // Reads decimal digits from the start of the login and stops at the first other character; a
    // login without leading digits gives 0.
    return static_cast<uint32_t>(strtoul(session.login.c_str(), nullptr, 10));
}

void requestOfflineMessages(OscarCore& core, Session& session, Connection& bos) {
    // The sequence is a fixed 2 here and 7 for the deletion below, not taken from the frame
    // counter as in sendMeta.
    sendIcqBlock(core, session, bos, bos.takeRequestId(), ICQ_OFFLINE_MESSAGES, 2, std::nullopt, ByteWriter());
}

void deleteOfflineMessages(OscarCore& core, Session& session, Connection& bos) {
    sendIcqBlock(core, session, bos, bos.takeRequestId(), ICQ_DELETE_OFFLINE_MESSAGES, 7, std::nullopt,
                 ByteWriter());
}

void icqSearchByEmail(OscarCore& core, Session& session, Connection& bos, const std::string& email) {
    ByteWriter data;
    putLEText(data, email);
    sendMeta(core, session, bos, META_SEARCH_EMAIL, data);
}

void icqSearchByUin(OscarCore& core, Session& session, Connection& bos, uint32_t uin) {
    ByteWriter data;
    data.putU32LE(uin);
    sendMeta(core, session, bos, META_SEARCH_UIN, data);
}

void icqSearchByName(OscarCore& core, Session& session, Connection& bos, const std::optional<std::string>& nickname,
                     const std::optional<std::string>& first, const std::optional<std::string>& last) {
    ByteWriter data;
    // The order sent is first name, last name, nickname, which differs from the parameters. A
    // missing name goes as an empty text so the others keep their positions.
    for (const auto* text : {&first, &last, &nickname}) putLEText(data, text->value_or(std::string()));
    sendMeta(core, session, bos, META_SEARCH_NAME, data);
}

void icqWhitePagesSearch(OscarCore& core, Session& session, Connection& bos, int32_t topic,
                         const std::vector<std::string>& keywords) {
    std::string joined;
    // At most seven keywords are used and the rest dropped. "music" and "jazz" become
    // "music,jazz", and an empty list gives an empty text.
    for (size_t i = 0; i < keywords.size() && i < 7; ++i) joined += (i ? "," : "") + keywords[i];
    ByteWriter data;
    // From here to the end only the topic and the keywords carry a value; everything else is a
    // placeholder that holds its position.
    for (int i = 0; i < 4; ++i) putOneEmpty(data);  // first, last, nickname, e-mail
    data.putU16LE(0).putU16LE(0).putU8(0).putU8(0);  // ages, gender, language
    putOneEmpty(data);                                 // city
    putOneEmpty(data);                                 // state
    data.putU16LE(0);                                  // country
    for (int i = 0; i < 3; ++i) putOneEmpty(data);    // company, department, position
    data.putU8(0).putU16LE(0);                         // occupation, past category
    putOneEmpty(data);
    // The topic is sent with 100 added, so 3 goes out as 103.
    data.putU16LE(static_cast<uint16_t>(topic + 100));
    putLEText(data, joined);
    data.putU16LE(0);  // affiliation
    putOneEmpty(data);
    data.putU16LE(0);  // home page
    putOneEmpty(data);
    data.putU8(0);  // online only
    sendMeta(core, session, bos, META_WHITE_PAGES, data);
}

void icqSetPassword(OscarCore& core, Session& session, Connection& bos, const std::string& password) {
    ByteWriter data;
    putLEText(data, password);
    sendMeta(core, session, bos, META_SET_PASSWORD, data);
}

void icqSetAuthorization(OscarCore& core, Session& session, Connection& bos, bool required) {
    ByteWriter data;
    // The first byte is inverted: 0 means authorization is required, 1 that it is not.
    data.putU8(required ? 0 : 1).putU8(1).putU16(0);
    sendMeta(core, session, bos, META_SET_AUTHORIZATION, data);
}

void icqRequestFullInfo(OscarCore& core, Session& session, Connection& bos, uint32_t uin) {
    ByteWriter data;
    data.putU32LE(uin);
    uint32_t requestId = sendMeta(core, session, bos, META_FULL_INFO, data);
    // The UIN is kept as text under the request's id, which is known only once sendMeta has
    // returned it.
    core.addPendingRequest(bos, requestId, std::to_string(uin));
}

void icqSaveMyDetails(OscarCore& core, Session& session, Connection& bos, const IcqDetailPages& pages) {
    AccountProfile* profile = session.profile;
    // Without a profile there is nowhere to keep the details, and nothing is sent.
    if (!profile) return;
    AccountProfile& p = *profile;
    if (pages.main) {
        const IcqMainPage& page = *pages.main;
        p.nickName = page.nickname, p.firstName = page.first, p.lastName = page.last, p.email = page.email;
    }
    // One basic request holds both the names and the home address, so whichever page is saved, the
    // other half is filled from the profile; left out, it would be sent as empty.
    auto basic = [&](const std::optional<std::string>& city, const std::optional<std::string>& state,
                     const std::optional<std::string>& phone, const std::optional<std::string>& fax,
                     const std::optional<std::string>& street, const std::optional<std::string>& cellular,
                     const std::optional<std::string>& zip) {
        ByteWriter data;
        using Text = const std::optional<std::string>*;
        // This order is the order in the request. Pointers are listed so that the optional texts
        // are not copied.
        for (Text text : std::initializer_list<Text>{&p.nickName, &p.firstName, &p.lastName, &p.email, &city, &state,
                                                     &phone, &fax, &street, &cellular, &zip})
            putDetail(data, *text);
        data.putU16LE(0).putU8(0);
        sendMeta(core, session, bos, META_SET_BASIC, data);
    };
    // Sends the new names with the address stored so far. If the home page was given too, a second
    // basic request follows with the new address, so that one must stay last.
    if (pages.main) basic(p.city, p.state, p.phone, p.fax, p.address, p.cellular, p.zip);
    if (pages.home) {
        const IcqHomePage& page = *pages.home;
        p.city = page.city, p.state = page.state, p.phone = page.phone, p.fax = page.fax;
        p.address = page.street, p.cellular = page.cellular, p.zip = page.zip;
        basic(p.city, p.state, p.phone, p.fax, p.address, p.cellular, p.zip);
    }
    if (pages.work) {
        const IcqWorkPage& page = *pages.work;
        p.busCity = page.city, p.busState = page.state, p.busPhone = page.phone, p.busFax = page.fax;
        p.busAddress = page.street, p.busZip = page.zip, p.companyName = page.company;
        p.companyDiv = page.division, p.companyPos = page.position, p.busHomepage = page.homepage;
        ByteWriter data;
        // The work page needs no merging as the basic request does, since all texts sent here come
        // from this one page.
        for (const auto* text : {&p.busCity, &p.busState, &p.busPhone, &p.busFax, &p.busAddress, &p.busZip})
            putDetail(data, *text);
        data.putU16LE(0xFFFF);
        for (const auto* text : {&p.companyName, &p.companyDiv, &p.companyPos}) putDetail(data, *text);
        data.putU16LE(0);
        putDetail(data, p.busHomepage);
        sendMeta(core, session, bos, META_SET_WORK, data);
    }
    if (pages.about) {
        p.about = *pages.about;
        ByteWriter data;
        putDetail(data, p.about);
        sendMeta(core, session, bos, META_SET_ABOUT, data);
    }
    if (pages.more) {
        const IcqMorePage& page = *pages.more;
        p.age = page.age, p.gender = page.gender, p.homepage = page.homepage;
        p.year = page.year, p.month = page.month, p.day = page.day;
        // Compared without regard to case: "Male" gives 2, "FEMALE" 1, and any other text, also an
        // empty one, 0.
        uint8_t gender = strcasecmp(page.gender.c_str(), "male") == 0     ? 2
                         : strcasecmp(page.gender.c_str(), "female") == 0 ? 1
                                                                           : 0;
        ByteWriter data;
        data.putU16LE(number(page.age)).putU8(gender);
        putDetail(data, p.homepage);
        // The profile keeps these as text; numbers are made only for the request. The year takes
        // two bytes, month and day one each, so "1980", "5" and "17" go as 1980, 5 and 17, and a
        // month or day above 255 would lose its upper bits.
        data.putU16LE(number(page.year)).putU8(static_cast<uint8_t>(number(page.month)));
        data.putU8(static_cast<uint8_t>(number(page.day))).putU8(0).putU8(0).putU8(0);
        sendMeta(core, session, bos, META_SET_MORE, data);
    }
}

}  // namespace oscar
