#include "engine/ui/Text.h"

#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiMeshBuilder.h"
#include "engine/ui/UiResources.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

namespace engine::ui {

ENGINE_REFLECT(Text);

void Text::Reflect(scene::TypeBuilder<Text>& type) {
    type.Base<Graphic>()
        .Property("Text", &Text::GetText, &Text::SetText)
        .Field("Font", &Text::FontPath)
        .Field("FontSize", &Text::FontSize)
        .Field("Alignment", &Text::Alignment)
        .Field("Wrap", &Text::Wrap)
        .Field("LineSpacing", &Text::LineSpacing)
        .Field("RichText", &Text::RichTextEnabled)
        .Field("OutlineColor", &Text::OutlineColor)
        .Field("OutlineWidth", &Text::OutlineWidth)
        .Field("ShadowColor", &Text::ShadowColor)
        .Field("ShadowOffset", &Text::ShadowOffset)
        .Method("SetText", &Text::SetText);
}

namespace {
// Marks glyphs that take the label's own colour, so a colour animation needs no new layout.
constexpr glm::vec4 OwnColor{-1.0f};
} // namespace

const TextLayout& Text::Layout(const Font& font, glm::vec2 rectSize) {
    // Compared field by field first so that an unchanged label costs no string copy.
    if (_layoutKey && _layoutKey->Text == _text && _layoutKey->FontUsed == &font &&
        _layoutKey->FontSize == FontSize && _layoutKey->RectSize == rectSize &&
        _layoutKey->Alignment == Alignment && _layoutKey->Wrap == Wrap &&
        _layoutKey->LineSpacing == LineSpacing && _layoutKey->Rich == RichTextEnabled) {
        return _layout;
    }
    const float size = std::isfinite(FontSize) && FontSize > 0.0f ? FontSize : 0.0f;
    const RichText::Piece plain{_text, OwnColor, size};
    std::span<const RichText::Piece> pieces;
    if (RichTextEnabled) {
        pieces = _parser.Parse(_text, OwnColor, size);
    } else if (!_text.empty()) {
        pieces = {&plain, 1};
    }
    TextLayout::Settings settings;
    settings.RectSize = rectSize;
    settings.Alignment = Alignment;
    settings.Wrap = Wrap;
    settings.LineSpacing = std::isfinite(LineSpacing) ? LineSpacing : 1.0f;
    _layout.Rebuild(font, pieces, settings);
    // Field by field, so that the key's copy of the text keeps its capacity.
    if (!_layoutKey) {
        _layoutKey.emplace();
    }
    _layoutKey->Text = _text;
    _layoutKey->FontUsed = &font;
    _layoutKey->FontSize = FontSize;
    _layoutKey->RectSize = rectSize;
    _layoutKey->Alignment = Alignment;
    _layoutKey->Wrap = Wrap;
    _layoutKey->LineSpacing = LineSpacing;
    _layoutKey->Rich = RichTextEnabled;
    return _layout;
}

namespace {
// Characters every label has room for, as its layout has: a counter or a timer changing while
// playing draws into room taken when it was made.
constexpr size_t ShortText = 32;
} // namespace

Text::Text() {
    ReserveCharacters(ShortText);
}

void Text::OnLoaded() {
    ReserveCharacters(std::max(ShortText, _text.size()));
}

void Text::ReserveCharacters(size_t characters) {
    // The text, its shadow and the outline's eight copies.
    const size_t copies = 1 + (ShadowOffset != glm::vec2(0.0f) ? 1 : 0) + (OutlineWidth > 0.0f ? 8 : 0);
    ReserveQuads(characters * copies);
    _drawnInputs.Text.reserve(characters);
    _layout.Reserve(characters);
    _parser.Reserve();
    if (!_layoutKey) {
        _layoutKey.emplace(); // no font yet, so it matches no layout
    }
    _layoutKey->Text.reserve(characters);
}

bool Text::DrawInputsOtherThanFloatsChanged() const {
    return _drawnInputs.Text != _text || _drawnInputs.FontPath != FontPath ||
           _drawnInputs.Alignment != Alignment;
}

void Text::KeepDrawInputsOtherThanFloats() {
    // Assigned only on change: a steady label copies no string.
    if (_drawnInputs.Text != _text) {
        _drawnInputs.Text = _text;
    }
    if (_drawnInputs.FontPath != FontPath) {
        _drawnInputs.FontPath = FontPath;
    }
    _drawnInputs.Alignment = Alignment;
}

void Text::Populate(UiMeshBuilder& mesh, UiResources& resources, const RectSpace& space,
                    const glm::vec4& multiplier) {
    const Font* font = resources.GetFont(FontPath);
    if (!font || _text.empty()) {
        return;
    }
    const TextLayout& layout = Layout(*font, space.RectSize);
    GlyphAtlas& atlas = resources.Atlas();
    const auto image = atlas.Image();
    const float pixelsPerUnit = std::abs(space.Scale.y);
    // Every glyph once, moved by `offset` screen pixels; `flat` paints them all in one colour
    // (the outline and the shadow), keeping each glyph's own alpha so a fading label fades whole.
    // Counters change digit by digit while playing: the digits (and what numbers are written with)
    // go into the atlas the first time the label is drawn at a size, so a new figure rasterises
    // nothing and finds its advances measured.
    const float size = std::isfinite(FontSize) && FontSize > 0.0f ? FontSize : 0.0f;
    const int pixelSize = std::clamp(static_cast<int>(std::lround(size * pixelsPerUnit)), 1, 512);
    if (font != _warmedFont || pixelSize != _warmedPixelSize) {
        _warmedFont = font;
        _warmedPixelSize = pixelSize;
        for (const char c : std::string_view("0123456789.,:+-%/$")) {
            font->Advance(static_cast<char32_t>(c));
            atlas.Find(*font, font->GlyphIndex(static_cast<char32_t>(c)), pixelSize);
        }
    }
    const auto emit = [&](glm::vec2 offset, const glm::vec4* flat) {
        for (const TextLayout::Glyph& glyph : layout.Glyphs) {
            if (glyph.Codepoint == ' ' || glyph.Codepoint == '\t' || glyph.Size <= 0.0f) {
                continue;
            }
            const int pixelSize = std::clamp(static_cast<int>(std::lround(glyph.Size * pixelsPerUnit)), 1, 512);
            const GlyphAtlas::Entry* entry = atlas.Find(*font, font->GlyphIndex(glyph.Codepoint), pixelSize);
            if (!entry || entry->Width == 0) {
                continue;
            }
            // Whole pixels keep the glyph's texels one-to-one with the screen.
            const glm::vec2 pen = glm::round(space.ToScreen(space.RectMin + glyph.Pen)) + offset;
            const glm::vec2 low(pen.x + static_cast<float>(entry->Left),
                                pen.y + static_cast<float>(entry->Top - entry->Height));
            const glm::vec2 high =
                low + glm::vec2(static_cast<float>(entry->Width), static_cast<float>(entry->Height));
            const glm::vec4 own = glyph.Color.x < 0.0f ? Color : glyph.Color;
            const glm::vec4 color = flat ? glm::vec4(glm::vec3(*flat), flat->a * own.a) : own;
            mesh.Quad(image, low, high, entry->UvMin, entry->UvMax, color * multiplier);
        }
    };
    const auto usable = [](float value) { return std::isfinite(value) ? value : 0.0f; };
    const glm::vec2 shadow = glm::round(glm::vec2(usable(ShadowOffset.x), usable(ShadowOffset.y)) * space.Scale);
    if (shadow != glm::vec2(0.0f) && ShadowColor.a > 0.0f) {
        emit(shadow, &ShadowColor);
    }
    const float outlineWidth = usable(OutlineWidth);
    if (outlineWidth > 0.0f && OutlineColor.a > 0.0f) {
        // Eight copies around the glyph; at least a pixel, at most a few so a wild value stays cheap.
        const float rim = std::clamp(std::round(outlineWidth * pixelsPerUnit), 1.0f, 8.0f);
        constexpr float Diagonal = 0.7071f;
        const glm::vec2 around[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {Diagonal, Diagonal},
                                    {-Diagonal, Diagonal}, {Diagonal, -Diagonal}, {-Diagonal, -Diagonal}};
        for (const glm::vec2 direction : around) {
            emit(glm::round(direction * rim), &OutlineColor);
        }
    }
    emit(glm::vec2(0.0f), nullptr);
}

} // namespace engine::ui
