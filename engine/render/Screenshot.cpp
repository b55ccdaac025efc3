/*
 * Reads the bound framebuffer into a top-down RGBA image and encodes such an image as a PNG. Both
 * steps rely on the same layout: four bytes per pixel, rows without padding. A read refused for
 * its size yields an empty image, which the writer then rejects with an error.
 */
#include "engine/render/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstring>

namespace engine::render {

Image2D Screenshot::ReadFramebuffer(int width, int height) {
    Image2D image;
    if (width < 1 || height < 1) {
        return image;
    }
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Keeps rows packed: under an alignment of 8, a 3 pixel row of 12 bytes would be padded to 16
    // and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels.data());
    // OpenGL hands rows from the bottom; images keep them from the top.
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(stride);
    // With 5 rows, 0 swaps with 4 and 1 with 3; row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = image.Pixels.data() + static_cast<size_t>(y) * stride;
        uint8_t* b = image.Pixels.data() + static_cast<size_t>(height - 1 - y) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
    // The framebuffer's alpha is whatever blending left there; a screenshot is opaque.
    for (size_t i = 3; i < image.Pixels.size(); i += 4) {
        image.Pixels[i] = 255;
    }
    return image;
}

bool Screenshot::WritePng(const Image2D& image, const std::string& path, std::string& error) {
    if (image.Width < 1 || image.Height < 1 ||
        image.Pixels.size() != static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height) * 4) {
        error = path + ": nothing to write (the image is empty or its pixels do not match its size)";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.Width, image.Height, 4, image.Pixels.data(), image.Width * 4)) {
        error = path + ": cannot write the PNG (missing folder, no permission or disk full?)";
        return false;
    }
    return true;
}

} // namespace engine::render
