// An image file from anywhere, judged and decoded as a texture's file is: nothing may crash, leak or trip a
// sanitizer; an image too large by its header is never decoded, and what decodes has the size the header gave.
#include "Graphics/Texture.h"

#include <stb/stb_image.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int headerWidth = 0;
    int headerHeight = 0;
    const std::string refusal = Texture::check_image(data, size, headerWidth, headerHeight);
    int width = 0;
    int height = 0;
    std::string reason;
    unsigned char* pixels = Texture::decode_image(data, size, width, height, reason);
    if (pixels && !refusal.empty()) {
        std::fprintf(stderr, "FUZZ FAILURE: decoded an image its header refused: %s\n", refusal.c_str());
        std::abort();
    }
    if (pixels && (width != headerWidth || height != headerHeight ||
                   static_cast<long long>(width) * height > Texture::MAX_PIXELS)) {
        std::fprintf(stderr, "FUZZ FAILURE: decoded %d x %d, the header said %d x %d\n", width, height, headerWidth,
                     headerHeight);
        std::abort();
    }
    if (!pixels && reason.empty()) {
        std::fprintf(stderr, "FUZZ FAILURE: refused without a reason\n");
        std::abort();
    }
    stbi_image_free(pixels);
    return 0;
}
