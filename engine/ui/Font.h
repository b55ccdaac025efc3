#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::ui {

/// One font face read by FreeType. Metrics are per em (multiply by the font size to get canvas
/// units); they come from the font's design units, so a layout scales linearly with the size and
/// does not depend on the screen. Glyph images are rasterised at whole pixel sizes on demand.
class Font {
public:
    /// The CJK font every label uses unless it names another (Debian's fonts-wqy-microhei).
    static constexpr const char* DefaultPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    /// Reads the first face of a font file (TTF, OTF or TTC). On failure returns nullptr and puts
    /// the reason into `error`.
    static std::unique_ptr<Font> Load(const std::string& path, std::string& error);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Path() const { return _path; }
    /// Distance from the baseline up to the top of the tallest glyphs, per em.
    float Ascender() const { return _ascender; }
    /// Distance from the baseline down to the lowest glyphs, per em (positive).
    float Descender() const { return _descender; }
    /// Baseline-to-baseline distance the font recommends, per em.
    float LineHeight() const { return _lineHeight; }

    /// The face's glyph for a code point; 0 (the font's "missing" glyph) when it has none.
    uint32_t GlyphIndex(char32_t codepoint) const;
    /// Horizontal advance of a code point's glyph, per em.
    float Advance(char32_t codepoint) const;

    /// A rendered glyph: 8-bit coverage rows from the top, placed relative to the pen on the
    /// baseline (Left to the right, Top upwards).
    struct Bitmap {
        int Width = 0;
        int Height = 0;
        int Left = 0;
        int Top = 0;
        std::vector<uint8_t> Coverage;
    };
    /// Renders a glyph at `pixelSize` pixels per em (1-512). False when FreeType refuses it.
    bool Rasterise(uint32_t glyphIndex, int pixelSize, Bitmap& out) const;

private:
    Font() = default;

    struct Face;
    std::unique_ptr<Face> _face;
    std::string _path;
    float _ascender = 0.0f;
    float _descender = 0.0f;
    float _lineHeight = 0.0f;
    mutable std::unordered_map<char32_t, float> _advances;
};

} // namespace engine::ui
