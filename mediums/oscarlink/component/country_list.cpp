// The directory's country list.
#include "country_list.h"

#include "winuser.h"

namespace oscar {

// Holds the fixed table of country names and copies it into a dialog's combo box. The order of the
// table is the order in which rows are added, so in a box that was empty and does not sort, row
// and table index agree: 0 is the empty choice, 1 "United States", 2 "Afghanistan". "United
// States" stands a second time after "United Kingdom", so a name alone does not always identify
// one index. The declared size must match the entries: too many fail to compile, too few leave
// null pointers at the end that the loop would pass on as strings.
const char* const kCountries[kCountryCount] = {
    "",
    "United States", "Afghanistan", "Albania", "Algeria", "American Samoa", "Andorra", "Angola", "Anguilla",
    "Antarctica", "Antigua and Barbuda", "Argentina", "Armenia", "Aruba", "Australia", "Austria", "Azerbaijan",
    "Bahamas", "Bahrain", "Bangladesh", "Barbados", "Belarus", "Belgium", "Belize", "Benin", "Bermuda", "Bhutan",
    "Bolivia", "Bosnia And Herzegowina", "Botswana", "Bouvet Island", "Brazil", "British Indian Ocean Ter.",
    "Brunei Darussalam", "Bulgaria", "Burkina Faso", "Burundi", "Cambodia", "Cameroon", "Canda", "Cape Verde",
    "Cayman Islands", "Central African Republic", "Chad", "Chile", "China", "Christmas Island",
    "Cocos (Keeling) Islands", "Columbia", "Comoros", "Congo", "Cook Islands", "Costa Rica", "Cote D'lvoire",
    "Croatia", "Cuba", "Cyprus", "Czech Republic", "Denmark", "Djibouti", "Dominica", "Dominican Republic",
    "East Timor", "Ecuador", "Egypt", "El Salvador", "Equatorial Guinea", "Eritrea", "Estonia", "Ethiopia",
    "Falkland Islands", "Faroe Islands", "Fiji", "Finland", "France", "France, Metropolitan", "French Guiana",
    "Frency Polynesia", "French Southern Ter.", "Gabon", "Gambia", "Georgia", "Germany", "Ghana", "Gibraltar",
    "Greece", "Greenland", "Grenada", "Guadeloupe", "Guam", "Guatemala", "Guinea", "Guinea-Bissau", "Guyana",
    "Haiti", "Heard and Mcdonald Islands", "Honduras", "Hong Kong", "Hungary", "Iceland", "India", "Indonesia",
    "Iran", "Iraq", "Ireland", "Israel", "Italy", "Jamaica", "Japan", "Jordan", "Kazakhstan", "Kenya", "Kiribati",
    "Korea, Democratic People's Republic", "Korea, Republic Of", "Kuwait", "Kyrgyzstan", "Lao", "Latvia", "Lebanon",
    "Lesotho", "Liberia", "Libyan Arab Jamahiriya", "Liechtenstein", "Lithuania", "Luxembourg", "Macau",
    "Macedonia", "Madagascar", "Malawi", "Malyasia", "Maldives", "Mali", "Malta", "Marshall Islands", "Martinique",
    "Mauritania", "Mauritius", "Mayotte", "Mexico", "Micronesia, Federated States", "Moldova", "Monaco", "Mongolia",
    "Montserrat", "Morocco", "Mozambique", "Myanmar", "Nambia", "Nauru", "Nepal", "Netherlands",
    "Netherlands Antilles", "New Caledonia", "New Zealand", "Nicaragua", "Niger", "Nigeria", "Nieu",
    "Norfolk Island", "Northern Mariana Islands", "Norway", "Oman", "Pakistan", "Palau", "Panama",
    "Papua New Guinea", "Paraguay", "Peru", "Philippines", "Pitcairn", "Poland", "Portugal", "Puerto Rico", "Qatar",
    "Reunion", "Romania", "Russian Federation", "Rwanda", "Saint Kitts And Nevis", "Saint Lucia",
    "Saint Vincent and Grenadines", "Samoa", "San Marino", "Sao Tome And Principe", "Saudi Arabia", "Senegal",
    "Seychelles", "Sierra Leone", "Singapore", "Slovakia", "Slovenia", "Solomon Islands", "Somalia", "South Africa",
    "South Georgia, S, Sandwich", "Spain", "Sri Lanka", "St. Helena", "St. Pierre And Miquelon", "Sudan",
    "Suriname", "Svalbard, Jan Mayen Islands", "Swaziland", "Sweden", "Switzerland", "Syrian Arab Republic",
    "Taiwan, Province Of China", "Tajikistan", "Tanzania, United Republic Of", "Thailand", "Togo", "Tokelau",
    "Tonga", "Trinidad And Tobago", "Tunisia", "Turkey", "Turkmenistan", "Turks And Caicos Islands", "Tuvalu",
    "Uganda", "Ukraine", "United Arab Emirates", "United Kingdom", "United States",
    "United States Minor Outlying Islands", "Uruguay", "Uzbekistan", "Vanuatu", "Vatican City State (Holy See)",
    "Venezuela", "Viet Nam", "Virgin Island (British)", "Virgin Islands (U.S)", "Wallis And Futuna Islands",
    "Western Sahara", "Yemen", "Yugoslavia", "Zaire", "Zambia", "Zimbabwe",
};

// Rows are appended and nothing is cleared first, so call it once for each combo box, when its
// dialog is being set up. A second call would list every country twice.
void fillCountryList(HWND dialog, int control) {
    HWND combo = GetDlgItem(dialog, control);
    // A dialog whose template lacks the control is left unchanged.
    if (!combo) return;
    // CB_ADDSTRING makes the combo box store its own copy of the text, unless it is an owner-drawn
    // box without strings.
    for (const char* country : kCountries) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(country));
    // Selecting row 0 makes the empty entry the starting choice, so no country is preset.
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the dialog's procedure is not told of a choice by
    // this.
    SendMessage(combo, CB_SETCURSEL, 0, 0);
}

}  // namespace oscar
