// A transfer's progress bar: a small child of the list drawn from the skin
// icon "progress", cut at the transfer's percent. Pointer input over it
// belongs to the list row beneath.
#pragma once

#include "model/dcc_records.h"
#include "widgets/child_window.h"

namespace peerdeck {

class DccListWindow;

class DccProgressBar : public skin::ChildWindow, public TransferBar {
public:
    static constexpr int kWidth = 59;
    static constexpr int kHeight = 7;

    DccProgressBar(DccListWindow& list, const DccTransfer& transfer);

    void place(int left, int top, int width, int height) override;
    void hide() override;
    void setHighlighted(bool highlighted) override;
    void invalidate() override;

    bool highlighted() const { return m_highlighted; }

protected:
    LRESULT onMouseMove(int x, int y) override;
    LRESULT onLButtonDown(int x, int y) override;
    LRESULT onLButtonUp(int x, int y) override;
    void onPaint(HDC dc) override;

private:
    LRESULT forward(UINT message, int x, int y);

    DccListWindow& m_list;
    const DccTransfer& m_transfer;
    bool m_highlighted = false;
};

}  // namespace peerdeck
