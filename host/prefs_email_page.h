// The "Email Us" page: feedback mailed to the maker, with a topic and the
// topic's template for the body.
#pragma once

#include <memory>

#include "prefs_page.h"

std::unique_ptr<PrefsPage> makeEmailPage(PrefsEnvironment& environment);
