// The common dialogs' test reset.
#include "comdlg/common_dialog.h"

namespace testapi {

void resetCommonDialogs() {
    while (platform::comdlg::nextAnswer(platform::comdlg::DialogKind::File)) {
    }
    while (platform::comdlg::nextAnswer(platform::comdlg::DialogKind::Folder)) {
    }
    platform::comdlg::resetRecords();
}

}  // namespace testapi
