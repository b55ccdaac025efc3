#pragma once

#include "engine/render/DrawList2D.h"

#include <memory>
#include <string>

namespace engine::ui {

/// Reads a PNG (or any format stb_image knows) into an RGBA image. On failure returns nullptr and
/// puts the reason into `error`.
std::shared_ptr<render::Image2D> LoadImageFile(const std::string& path, std::string& error);

} // namespace engine::ui
