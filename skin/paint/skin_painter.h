// Drawing skin pieces: a piece copied once, or tiled along an edge with the
// last copy cut, and the eight-piece window frame the skinned windows share.
#pragma once

#include <string_view>

#include "model/skin_document.h"
#include "windows.h"

namespace skin {

// Selects skin bitmaps into one memory context while a window paints.
class PieceSource {
public:
    explicit PieceSource(HDC target);
    ~PieceSource();
    PieceSource(const PieceSource&) = delete;
    PieceSource& operator=(const PieceSource&) = delete;

    // Copies width x height from (sourceX, sourceY) of the bitmap to (x, y).
    void copy(HBITMAP bitmap, int x, int y, int width, int height, int sourceX, int sourceY);
    // Repeats the source rectangle downwards from y over 'length' pixels.
    void tileDown(HBITMAP bitmap, const RECT& source, int x, int y, int length);
    // Repeats the source rectangle rightwards from x over 'length' pixels.
    void tileAcross(HBITMAP bitmap, const RECT& source, int x, int y, int length);

private:
    // Whether the target is a bitmap in memory that holds the whole area.
    bool holds(const RECT& area) const;

    HDC m_target;
    HDC m_memory;
    HGDIOBJ m_original;
};

// The frame of a component: corners once at their destination's corner,
// "upper"/"lower" tiled across and "left"/"right" tiled down their
// destinations. Pieces the skin lacks are skipped.
void paintSkinFrame(HDC target, SkinDocument& document, std::string_view component, int width, int height);
// The same frame from a control's pieces, for a frame of width x height
// drawn at (dx, dy).
void paintControlFrame(HDC target, const SkinControl& control, int width, int height, int dx, int dy);

}  // namespace skin
