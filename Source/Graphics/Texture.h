// Texture: one OpenGL 2D texture, decoded from an image file or allocated empty as a render target.
// Owns its GL object (move-only); its owner (TextureMgr's cache, a Framebuffer) releases it while the
// context exists.
#pragma once

#include "Graphics/TextureParams.h"

#include <string>

class Texture {
public:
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
