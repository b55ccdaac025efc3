#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAlignment.h"
#include "engine/ui/TextLayout.h"

#include <glm/vec2.hpp>

#include <optional>
#include <string>

namespace engine::ui {

class Font;

/// A label: UTF-8 text (Chinese and Latin alike) drawn in its rect with FreeType glyphs, wrapped
/// to the rect's width, aligned in it and allowed to overflow it. With RichText on, `<color=#RRGGBB>`
/// and `<size=N>` tags style parts of it (see RichText). Glyphs are rasterised at the size they
/// appear on screen, so text stays sharp at any screen size.
class Text : public Graphic {
public:
    /// Scene files name it "Font". Empty for the default CJK font (Font::DefaultPath); else a path
    /// under the assets folder or an absolute one.
    std::string FontPath;
    /// Canvas units per em.
    float FontSize = 40.0f;
    TextAlignment Alignment = TextAlignment::UpperLeft;
    /// Wrap lines at the rect's width; off, lines only end at '\n'.
    bool Wrap = true;
    /// Multiplies the font's line height.
    float LineSpacing = 1.0f;
    /// Scene files name it "RichText".
    bool RichTextEnabled = true;
    /// A rim of OutlineColor drawn around every glyph, OutlineWidth canvas units wide, so a label
    /// reads on any background. Off while the width is 0 (the default).
    glm::vec4 OutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float OutlineWidth = 0.0f;
    /// A copy of the text in ShadowColor under it, moved by ShadowOffset canvas units (y up).
    /// Off while the offset is zero (the default).
    glm::vec4 ShadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 ShadowOffset{0.0f};

    /// Scene files name it "Text"; SetText is also a reflected method (for button bindings).
    const std::string& GetText() const { return _text; }
    void SetText(const std::string& text) { _text = text; }

    /// The text's layout for a rect of `rectSize` canvas units (cached until something changes).
    /// Glyphs that keep the label's own colour have a negative red component.
    const TextLayout& Layout(const Font& font, glm::vec2 rectSize);

    void Populate(UiMeshBuilder& mesh, UiResources& resources, const RectSpace& space,
                  const glm::vec4& multiplier) override;

    Text();
    /// Room for the authored text, or for a short label that changes while playing (a counter).
    void OnLoaded() override;

    static void Reflect(scene::TypeBuilder<Text>& type);

protected:
    bool DrawInputsOtherThanFloatsChanged() const override;
    void KeepDrawInputsOtherThanFloats() override;

private:
    struct DrawnInputs {
        std::string Text;
        std::string FontPath;
        TextAlignment Alignment = TextAlignment::UpperLeft;
    };
    DrawnInputs _drawnInputs;
    /// Room for at least `characters` characters with as many copies as the shadow and outline draw.
    void ReserveCharacters(size_t characters);

    struct LayoutKey {
        // Declared, so that clang counts it default-constructible inside Text before Text is whole.
        LayoutKey() {} // NOLINT(modernize-use-equals-default)
        std::string Text;
        const Font* FontUsed = nullptr;
        float FontSize = 0.0f;
        glm::vec2 RectSize{0.0f};
        TextAlignment Alignment = TextAlignment::UpperLeft;
        bool Wrap = true;
        float LineSpacing = 1.0f;
        bool Rich = true;
    };

    std::string _text;
    std::optional<LayoutKey> _layoutKey;
    TextLayout _layout;
    RichText::Parser _parser; // kept with _layout: a changing label reuses their capacity
    // The font and pixel size whose digits are in the atlas already (see Populate).
    const Font* _warmedFont = nullptr;
    int _warmedPixelSize = 0;
};

} // namespace engine::ui
