// Painting the main window's body frame and its drawer from the host skin,
// each into a device context the size of its part.
#pragma once

#include "model/skin_document.h"
#include "windows.h"

namespace frame {

// The body: the "Main Interface" back colour under its eight frame pieces,
// for a body of width x height.
void paintBody(HDC dc, skin::SkinDocument& skin, int width, int height);

// Where the drawer stands: its width D, the closed tab's width T and the
// separator S from the drawer's top.
struct DrawerShape {
    int width = 0;
    int tabWidth = 0;
    int separator = 0;
};

// The drawer: D x height of black under the "drawer" pieces, resolved for
// D x 408 and drawn 20 pixels down. The tab first, then the right-hand
// column (cut on its left where the tab would show), the left-hand column
// (cut on its right where the right-hand column starts) and the fillers
// between them; the separator row is centred on S.
void paintDrawer(HDC dc, skin::SkinDocument& skin, const DrawerShape& shape, int height);

}  // namespace frame
