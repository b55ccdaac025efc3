/*
 * Opens a font face through FreeType, keeps its metrics per em and renders its glyphs to coverage
 * bitmaps. Load returns a font only when the face is scalable and has a Unicode map, so the other
 * methods use the face without testing it. Advances are read in design units and do not depend on
 * the pixel size Rasterise sets on the same face. Advance and Rasterise change cached state
 * although they are const, so calls on one font must not overlap.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cstring>

namespace engine::ui {

// Owns both FreeType handles, so an early return from Load releases whatever was opened by then.
struct Font::Face {
    FT_Library Library = nullptr;
    FT_Face Handle = nullptr;
    mutable int PixelSize = 0;

    // The face must go first: closing the library also destroys its remaining faces, and the face
    // handle would then dangle.
    ~Face() {
        if (Handle) {
            FT_Done_Face(Handle);
        }
        if (Library) {
            FT_Done_FreeType(Library);
        }
    }
};

namespace {
// FT_Error_String returns null when FreeType is built without error texts, hence the number as a
// fallback.
std::string Describe(FT_Error error) {
    const char* text = FT_Error_String(error);
    return text ? text : "FreeType error " + std::to_string(error);
}
} // namespace

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    auto face = std::make_unique<Face>();
    if (const FT_Error e = FT_Init_FreeType(&face->Library)) {
        error = "FreeType did not start: " + Describe(e);
        return nullptr;
    }
    if (const FT_Error e = FT_New_Face(face->Library, path.c_str(), 0, &face->Handle)) {
        error = e == FT_Err_Cannot_Open_Resource ? std::string("cannot open the file") : Describe(e);
        return nullptr;
    }
    // The em size divides every metric below, so zero is refused here.
    if (!FT_IS_SCALABLE(face->Handle) || face->Handle->units_per_EM == 0) {
        error = "not a scalable font";
        return nullptr;
    }
    if (FT_Select_Charmap(face->Handle, FT_ENCODING_UNICODE) != 0) {
        error = "the font has no Unicode character map";
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    const float em = static_cast<float>(face->Handle->units_per_EM);
    font->_ascender = static_cast<float>(face->Handle->ascender) / em;
    // FreeType gives the descender as negative below the baseline; -200 in an em of 1000 is stored
    // as 0.2.
    font->_descender = -static_cast<float>(face->Handle->descender) / em;
    font->_lineHeight = static_cast<float>(face->Handle->height) / em;
    if (font->_lineHeight <= 0.0f) {
        font->_lineHeight = font->_ascender + font->_descender;
    }
    font->_face = std::move(face);
    font->_path = path;
    return font;
}

// Defined here because destroying the unique_ptr needs the complete Face type, which the header
// only declares.
Font::~Font() = default;

uint32_t Font::GlyphIndex(char32_t codepoint) const {
    return FT_Get_Char_Index(_face->Handle, static_cast<FT_ULong>(codepoint));
}

float Font::Advance(char32_t codepoint) const {
    if (const auto it = _advances.find(codepoint); it != _advances.end()) {
        return it->second;
    }
    FT_Fixed advance = 0;
    float perEm = 0.0f;
    if (FT_Get_Advance(_face->Handle, GlyphIndex(codepoint), FT_LOAD_NO_SCALE, &advance) == 0) {
        perEm = static_cast<float>(advance) / static_cast<float>(_face->Handle->units_per_EM);
    }
    // A failed lookup is cached too, as an advance of 0, and is not tried again.
    _advances.emplace(codepoint, perEm);
    return perEm;
}

bool Font::Rasterise(uint32_t glyphIndex, int pixelSize, Bitmap& out) const {
    pixelSize = std::clamp(pixelSize, 1, 512);
    FT_Face face = _face->Handle;
    if (_face->PixelSize != pixelSize) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
            return false;
        }
        // Recorded only after success, so a refused size is requested again next time.
        _face->PixelSize = pixelSize;
    }
    // Light hinting snaps only vertically, so the rendered shapes keep the linear advances the
    // layout uses.
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        return false;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // Only 8-bit grey can be copied as coverage. An empty bitmap, such as a space, passes whatever
    // its mode.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.width > 0) {
        return false;
    }
    out.Width = static_cast<int>(bitmap.width);
    out.Height = static_cast<int>(bitmap.rows);
    out.Left = face->glyph->bitmap_left;
    out.Top = face->glyph->bitmap_top;
    out.Coverage.assign(static_cast<size_t>(out.Width) * out.Height, 0);
    for (int row = 0; row < out.Height; ++row) {
        // Rows are copied singly because `pitch`, the step between rows, can exceed the width.
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::memcpy(out.Coverage.data() + static_cast<size_t>(row) * out.Width, source, out.Width);
    }
    return true;
}

} // namespace engine::ui
