/*
 * Decodes an image file through stb_image, whose implementation is compiled into this translation
 * unit, and copies the pixels into a shared Image2D, so the decoder's own buffer is freed before
 * the call returns.
 */
#include "engine/ui/ImageFile.h"

#include <cstring>

// Static linkage keeps our copy of stb_image private, whoever else compiles it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine::ui {

std::shared_ptr<render::Image2D> LoadImageFile(const std::string& path, std::string& error) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 makes stb_image deliver four bytes per pixel whatever the file holds, which the
    // buffer size below relies on; `channels` receives the file's own count and goes unused.
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        error = reason ? reason : "unreadable image";
        if (error == "can't fopen") {
            error = "cannot open the file";
        }
        return nullptr;
    }
    auto image = std::make_shared<render::Image2D>();
    image->Width = width;
    image->Height = height;
    image->Pixels.resize(static_cast<size_t>(width) * height * 4);
    std::memcpy(image->Pixels.data(), pixels, image->Pixels.size());
    stbi_image_free(pixels);
    return image;
}

} // namespace engine::ui
