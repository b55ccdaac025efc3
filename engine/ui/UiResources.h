#pragma once

#include "engine/render/DrawList2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace engine::ui {

/// What UI graphics draw with: fonts, the glyph atlas and sprites, each loaded once. A file that
/// does not load is reported once in the log (path and reason) and reads as nullptr afterwards.
class UiResources {
public:
    explicit UiResources(std::filesystem::path assetsRoot);

    /// The font at `path`: empty for Font::DefaultPath, absolute, or relative to the assets folder.
    const Font* GetFont(const std::string& path);
    GlyphAtlas& Atlas() { return _atlas; }
    /// A sprite by its path under the assets folder ("ui/Panel.png"); nullptr for an empty path or
    /// a file that does not load.
    std::shared_ptr<const render::Image2D> GetSprite(const std::string& path);

private:
    std::filesystem::path _root;
    std::map<std::string, std::unique_ptr<Font>, std::less<>> _fonts; // null entries: failed
    std::map<std::string, std::shared_ptr<const render::Image2D>, std::less<>> _sprites;
    GlyphAtlas _atlas;
};

} // namespace engine::ui
