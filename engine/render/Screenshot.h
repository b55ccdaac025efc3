#pragma once

#include "engine/render/DrawList2D.h"

#include <string>

namespace engine::render {

/// Captures what was drawn and saves it as a PNG.
class Screenshot {
public:
    /// The colour of the bound framebuffer (width x height from the bottom left), as an image with
    /// rows from the top. Needs a current GL context; an empty image for a size below 1.
    static Image2D ReadFramebuffer(int width, int height);
    /// Writes an RGBA PNG. Returns false and sets `error` (file and reason) when the image is
    /// empty or malformed or the file cannot be written.
    static bool WritePng(const Image2D& image, const std::string& path, std::string& error);
};

} // namespace engine::render
