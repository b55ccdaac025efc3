#pragma once

#include "engine/render/DrawList2D.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

namespace engine::ui {

class Font;

/// One RGBA texture holding every glyph drawn so far (white, coverage in alpha), filled on
/// demand row by row. When a glyph no longer fits, Find returns nullptr and Overflowed() turns
/// true; the owner then clears the atlas (optionally larger) and draws the frame again.
class GlyphAtlas {
public:
    struct Entry {
        glm::vec2 UvMin{0.0f}; // top-left texel corner; v grows downwards like the image rows
        glm::vec2 UvMax{0.0f};
        int Width = 0; // pixels; 0 for blank glyphs (spaces)
        int Height = 0;
        int Left = 0; // offset of the bitmap from the pen, x right
        int Top = 0;  // offset of the bitmap's top from the baseline, y up
    };

    explicit GlyphAtlas(int size = 1024);

    /// The glyph's place in the atlas, rasterised now if it is new. The font must outlive the
    /// atlas's entries (until Clear). nullptr when it does not fit or cannot be rendered.
    const Entry* Find(const Font& font, uint32_t glyphIndex, int pixelSize);

    std::shared_ptr<const render::Image2D> Image() const { return _image; }
    int Size() const { return _image->Width; }
    bool Overflowed() const { return _overflowed; }
    /// Forgets every glyph and starts again at `size` pixels square (a new Version).
    void Clear(int size);

private:
    using Key = std::tuple<const Font*, uint32_t, int>; // font, glyph, pixel size
    std::shared_ptr<render::Image2D> _image;
    std::map<Key, Entry> _entries;
    int _penX = 0;
    int _penY = 0;
    int _rowHeight = 0;
    bool _overflowed = false;
};

} // namespace engine::ui
