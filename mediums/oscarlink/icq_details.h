// The texts of the ICQ details dialog's pages, as the user's own details are
// saved from them; a page that was never created is absent.
#pragma once

#include <optional>
#include <string>

namespace oscar {

struct IcqMainPage {
    std::string nickname, first, last, email;
};
struct IcqHomePage {
    std::string city, state, phone, fax, street, cellular, zip;
};
struct IcqWorkPage {
    std::string city, state, phone, fax, street, zip, company, division, position, homepage;
};
struct IcqMorePage {
    std::string age, gender, homepage, year, month, day;
};

struct IcqDetailPages {
    std::optional<IcqMainPage> main;
    std::optional<IcqHomePage> home;
    std::optional<IcqWorkPage> work;
    std::optional<std::string> about;
    std::optional<IcqMorePage> more;
};

}  // namespace oscar
