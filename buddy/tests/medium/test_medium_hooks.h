// The recording chat medium of the buddy list's tests: a "connect"
// component that logs every record the buddy list sends it, serves the
// wizard's medium page, and answers as a test configures it.
#pragma once

#include <stdint.h>

// testMediumSet(name, value):
//   "rekey_bare"     1: an announced key without ':' is re-keyed to "3:<key>" (buddy event 9)
//                    from inside the announcement, then the record is logged again
//   "wizard_back"    what buddyWizardShow(0, ...) answers (Back)
//   "wizard_ok"      what buddyWizardOk answers
//   "wizard_adds"    1: buddyWizardOk adds the entry "3:<buddy>" under the page's group and buddy
typedef void (*TestMediumSetFn)(const char* name, int32_t value);
