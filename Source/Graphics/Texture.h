// Texture: one OpenGL 2D texture, decoded from an image file or allocated empty as a render target.
// Owns its GL object (move-only); its owner (TextureMgr's cache, a Framebuffer) releases it while the
// context exists.
#pragma once

#include "Graphics/TextureParams.h"

#include <cstddef>
#include <string>

class Texture {
public:
    // Images larger than this are refused before decoding: 64 megapixels (8192 x 8192), no side above 16384.
    static constexpr long long MAX_PIXELS = 8192LL * 8192LL;
    static constexpr int MAX_SIDE = 16384;

    Texture() = default;
    // An empty render target; the texture is left bound.
    Texture(int width, int height, const TextureParams& params);
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    // Decodes `path` to RGBA and uploads it (with mipmaps); false, with an error line, when it cannot.
    bool load(const std::string& path, const TextureParams& params);

    // Why an image file's bytes cannot become a texture, judged from the header alone (its size in `width` and
    // `height`); empty when they can.
    static std::string check_image(const unsigned char* bytes, std::size_t size, int& width, int& height);
    // The RGBA pixels of an image file's bytes (freed with stbi_image_free) and their size; null with a sentence
    // saying why when the image is damaged, cut short or too large (its size read from the header first).
    static unsigned char* decode_image(const unsigned char* bytes, std::size_t size, int& width, int& height,
                                       std::string& reason);

    GLuint get_id() const { return m_id; }
    const std::string& get_path() const { return m_path; }
    int get_width() const { return m_width; }
    int get_height() const { return m_height; }

private:
    void _release();
    // The RGBA pixels of the image file (freed with stbi_image_free), or null with the reason.
    unsigned char* _decode(const std::string& path, std::string& reason);
    static void _set_sampling(const TextureParams& params);

    GLuint m_id = 0;
    std::string m_path;   // empty for render targets
    int m_width = 0;      // pixels
    int m_height = 0;
};
