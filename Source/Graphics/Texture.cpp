/*
 * Turns an image file or a bare size into an OpenGL texture and ties the GL name to one object's
 * lifetime. load frees the old name, has _decode read the file into memory, then uploads and
 * builds mipmaps; the sized constructor reserves storage without pixels. An m_id of 0 means there
 * is no texture, which makes releasing twice or destroying a moved-from object harmless. The GL
 * calls need a current context.
 */
#include "Graphics/Texture.h"

#include "Core/Log.h"
#include "Graphics/Window.h"

#include <stb/stb_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

Texture::Texture(int width, int height, const TextureParams& params) : m_width(width), m_height(height) {
    glGenTextures(1, &m_id);
    glBindTexture(GL_TEXTURE_2D, m_id);
    _set_sampling(params);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(params.m_internalFormat), width, height, 0, params.m_format,
                 params.m_type, nullptr);
}

// The source's id becomes 0, so its destructor deletes nothing; its width and height keep their
// old values.
Texture::Texture(Texture&& other) noexcept
    : m_id(std::exchange(other.m_id, 0)), m_path(std::move(other.m_path)), m_width(other.m_width),
      m_height(other.m_height) {}

Texture& Texture::operator=(Texture&& other) noexcept {
    // Without this test a self-move would delete the GL texture it is meant to keep.
    if (this != &other) {
        _release();
        m_id = std::exchange(other.m_id, 0);
        m_path = std::move(other.m_path);
        m_width = other.m_width;
        m_height = other.m_height;
    }
    return *this;
}

Texture::~Texture() { _release(); }

bool Texture::load(const std::string& path, const TextureParams& params) {
    _release();
    m_path = path;
    // stb keeps the flip flag as global state, so it is set before each decode rather than
    // inherited from the previous load.
    stbi_set_flip_vertically_on_load(params.m_flip ? 1 : 0);
    std::string reason;
    stbi_uc* pixels = _decode(path, reason);
    if (!pixels) {
        LOG_ERROR("Failed to load texture \"", path, "\": ", reason);
        // _release has already zeroed m_id, so after a failure the object has no texture, but
        // m_path still names the file that failed.
        m_width = m_height = 0;
        return false;
    }
    glGenTextures(1, &m_id);
    glBindTexture(GL_TEXTURE_2D, m_id);
    _set_sampling(params);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Decoded data is always RGBA bytes; only the stored format follows the parameters.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(params.m_internalFormat), m_width, m_height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    stbi_image_free(pixels);
    return true;
}

unsigned char* Texture::_decode(const std::string& path, std::string& reason) {
    // Without a window there is no context to upload into (a headless run, or after shutdown).
    if (!Window::get_instance().get_handle()) {
        reason = "no window to upload it to";
        return nullptr;
    }
    std::error_code error;
    // On some platforms fopen opens a folder for reading, and the problem would then surface only
    // as an obscure decoding error.
    if (std::filesystem::is_directory(path, error)) {
        reason = "it is a folder";
        return nullptr;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        reason = std::strerror(errno);
        return nullptr;
    }
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_file(file, &m_width, &m_height, &channels, STBI_rgb_alpha);
    std::fclose(file);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        reason = why ? why : "the image cannot be decoded";
    }
    return pixels;
}

void Texture::_release() {
    if (m_id != 0) {
        glDeleteTextures(1, &m_id);
        m_id = 0;
    }
}

void Texture::_set_sampling(const TextureParams& params) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(params.m_wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(params.m_wrapT));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(params.m_minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(params.m_magFilter));
}
