/*
 * Fonts and sprites are looked up by the path string exactly as the caller gave it, and the
 * outcome of the first load, null included, is stored under that key, so later requests never
 * touch the disk.
 */
#include "engine/ui/UiResources.h"

#include "engine/core/Log.h"
#include "engine/ui/ImageFile.h"

namespace engine::ui {

UiResources::UiResources(std::filesystem::path assetsRoot) : _root(std::move(assetsRoot)) {
}

const Font* UiResources::GetFont(const std::string& path) {
    if (const auto it = _fonts.find(path); it != _fonts.end()) {
        return it->second.get();
    }
    std::string file = path.empty() ? std::string(Font::DefaultPath) : path;
    // A relative path is resolved under `_root`; an absolute one, or the default font's, goes to
    // the loader as it stands.
    if (!path.empty() && std::filesystem::path(path).is_relative()) {
        file = (_root / path).string();
    }
    std::string error;
    std::unique_ptr<Font> font = Font::Load(file, error);
    if (!font) {
        Log::Write(
            "UI: the font " + file + " does not load: " + error +
            (path.empty() ? " (the package fonts-wqy-microhei provides it; see scripts/install-deps)" : ""));
    }
    // The map keeps ownership. Entries are never erased and map nodes do not move, so the returned
    // pointer lasts as long as this object.
    return _fonts.emplace(path, std::move(font)).first->second.get();
}

std::shared_ptr<const render::Image2D> UiResources::GetSprite(const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    if (const auto it = _sprites.find(path); it != _sprites.end()) {
        return it->second;
    }
    const std::string file = (_root / path).string();
    std::string error;
    std::shared_ptr<const render::Image2D> image = LoadImageFile(file, error);
    if (!image) {
        Log::Write("UI: the sprite " + file + " does not load: " + error);
    }
    return _sprites.emplace(path, std::move(image)).first->second;
}

} // namespace engine::ui
