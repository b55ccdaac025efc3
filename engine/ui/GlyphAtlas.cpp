/*
 * Packs rasterised glyphs into one square image, left to right in rows, and remembers where each
 * one went. Find returns a known entry or renders the glyph, places it at the pen and moves the
 * pen on. Clear empties the same image object in place, so holders of Image() see the change, and
 * entry pointers from Find last only until then.
 */
#include "engine/ui/GlyphAtlas.h"

#include "engine/ui/Font.h"

namespace engine::ui {
namespace {
constexpr int Padding = 1; // keeps bilinear sampling from bleeding between neighbours
}

GlyphAtlas::GlyphAtlas(int size) : _image(std::make_shared<render::Image2D>()) {
    Clear(size);
}

void GlyphAtlas::Clear(int size) {
    // The version keeps rising across a clear and never restarts, so new contents do not repeat an
    // old number.
    const uint64_t version = _image->Version + 1;
    _image->Width = size;
    _image->Height = size;
    _image->Pixels.assign(static_cast<size_t>(size) * size * 4, 0);
    // White everywhere so that filtering at glyph edges only ever blends alpha.
    for (size_t i = 0; i < _image->Pixels.size(); i += 4) {
        _image->Pixels[i] = _image->Pixels[i + 1] = _image->Pixels[i + 2] = 255;
    }
    _image->Version = version;
    _entries.clear();
    _penX = _penY = Padding;
    _rowHeight = 0;
    _overflowed = false;
}

const GlyphAtlas::Entry* GlyphAtlas::Find(const Font& font, uint32_t glyphIndex, int pixelSize) {
    const Key key{&font, glyphIndex, pixelSize};
    if (const auto it = _entries.find(key); it != _entries.end()) {
        return &it->second;
    }
    Font::Bitmap bitmap;
    if (!font.Rasterise(glyphIndex, pixelSize, bitmap)) {
        // Nothing is cached and Overflowed() is left as it was, so clearing the atlas does not
        // help a glyph the font cannot render.
        return nullptr;
    }
    Entry entry;
    entry.Width = bitmap.Width;
    entry.Height = bitmap.Height;
    entry.Left = bitmap.Left;
    entry.Top = bitmap.Top;
    if (bitmap.Width > 0 && bitmap.Height > 0) {
        const int size = _image->Width;
        // The row is changed before the height test, which must use the new row's top. The tallest
        // glyph sets the step: heights 10 and 14 move the pen down by 15.
        if (_penX + bitmap.Width + Padding > size) {
            _penX = Padding;
            _penY += _rowHeight + Padding;
            _rowHeight = 0;
        }
        if (bitmap.Width + 2 * Padding > size || _penY + bitmap.Height + Padding > size) {
            _overflowed = true;
            return nullptr;
        }
        for (int row = 0; row < bitmap.Height; ++row) {
            for (int column = 0; column < bitmap.Width; ++column) {
                const size_t at = (static_cast<size_t>(_penY + row) * size + _penX + column) * 4 + 3;
                _image->Pixels[at] = bitmap.Coverage[static_cast<size_t>(row) * bitmap.Width + column];
            }
        }
        const float inverse = 1.0f / static_cast<float>(size);
        // In an atlas of 1024, a first glyph 20 wide spans u from 1/1024 to 21/1024 and leaves the
        // pen at 22.
        entry.UvMin = glm::vec2(static_cast<float>(_penX), static_cast<float>(_penY)) * inverse;
        entry.UvMax =
            glm::vec2(static_cast<float>(_penX + bitmap.Width), static_cast<float>(_penY + bitmap.Height)) *
            inverse;
        _penX += bitmap.Width + Padding;
        _rowHeight = std::max(_rowHeight, bitmap.Height);
        ++_image->Version;
    }
    // Blank glyphs are cached as well, with zero UVs and no version change. Map nodes do not move,
    // so earlier entry pointers survive this insertion.
    return &_entries.emplace(key, entry).first->second;
}

} // namespace engine::ui
