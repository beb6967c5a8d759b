/*
 * Creates OpenGL textures, empty or from an image file, and deletes them again. load passes the
 * path to _decode, which reads the file, checks its header, asks for a window and only then
 * decodes the pixels; load then uploads them. A failure travels back as a sentence in `reason`,
 * which load logs. check_image and decode_image make no GL calls and work without a context. An
 * m_id of 0 means that no GL texture is owned, and moving and releasing rely on it.
 */
#include "Graphics/Texture.h"

#include "Core/Log.h"
#include "Graphics/Window.h"

#include <stb/stb_image.h>

#include <cerrno>
#include <cstdint>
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
    // The null pointer allocates storage with undefined contents. No mipmaps are made, so the
    // parameters must not ask for a mipmap minifying filter.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(params.m_internalFormat), width, height, 0, params.m_format,
                 params.m_type, nullptr);
}

// The source's id becomes 0, so its destructor does not delete the texture that moved here.
Texture::Texture(Texture&& other) noexcept
    : m_id(std::exchange(other.m_id, 0)), m_path(std::move(other.m_path)), m_width(other.m_width),
      m_height(other.m_height) {}

Texture& Texture::operator=(Texture&& other) noexcept {
    // Without this test a self-assignment would delete the very texture it should keep.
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
    // The old texture goes before the outcome is known, so a failed load leaves an object with the
    // new path but no GL texture.
    _release();
    m_path = path;
    // This is global state of stb_image, so it is set before each decode and not assumed from the
    // last one.
    stbi_set_flip_vertically_on_load(params.m_flip ? 1 : 0);
    std::string reason;
    stbi_uc* pixels = _decode(path, reason);
    if (!pixels) {
        LOG_ERROR("Failed to load texture \"", path, "\": ", reason);
        // _decode may already have stored the header's size before it failed, for example for want
        // of a window.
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
    // glTexImage2D has copied the pixels by now.
    stbi_image_free(pixels);
    return true;
}

namespace {

// stb_image's reasons are short tags ("bad IDAT len", "outofdata"); the log gets a sentence.
std::string decode_failure(const char* tag) {
    // The tag may be null, from which a std::string must not be built.
    const std::string why = tag ? tag : "";
    if (why == "outofdata" || why.find("IDAT") != std::string::npos || why == "unexpected end") {
        return "the file ends before the image does (cut short?); the decoder said '" + why + "'";
    }
    if (why == "unknown image type") {
        return "the file is no image that can be read (PNG, JPEG, BMP, TGA, GIF, PSD, HDR, PIC or PNM)";
    }
    return "the image is damaged and cannot be decoded; the decoder said '" + why + "'";
}

// A non-empty `reason` is the only sign of failure, so it must come in empty. An empty file is no
// failure here; check_image judges it.
std::string read_bytes(const std::string& path, std::string& reason) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        reason = std::strerror(errno);
        return {};
    }
    std::string bytes;
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        bytes.append(buffer, got);
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    if (std::ferror(file)) {
        reason = std::strerror(errno);
    }
    std::fclose(file);
    return bytes;
}

} // namespace

std::string Texture::check_image(const unsigned char* bytes, std::size_t size, int& width, int& height) {
    width = height = 0;
    int channels = 0;
    // stb_image takes the length as an int, so a larger size would not survive the cast.
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        return "the file is larger than 2 GB";
    }
    if (!stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &channels)) {
        return decode_failure(stbi_failure_reason());
    }
    // 16384 x 4096 is exactly MAX_PIXELS and passes; 16384 x 4097 does not, and 20000 x 10 fails
    // by its side alone.
    if (width > MAX_SIDE || height > MAX_SIDE || static_cast<long long>(width) * height > MAX_PIXELS) {
        return "the image is " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels, past the limit of 8192 x 8192 (64 megapixels, no side above 16384)";
    }
    return {};
}

unsigned char* Texture::decode_image(const unsigned char* bytes, std::size_t size, int& width, int& height,
                                     std::string& reason) {
    reason = check_image(bytes, size, width, height);
    if (!reason.empty()) {
        width = height = 0;
        return nullptr;
    }
    int channels = 0;
    // Four channels are forced whatever the file holds, so the upload can always name GL_RGBA. At
    // the size limit that is 256 MB, hence the header check first.
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, STBI_rgb_alpha);
    if (!pixels) {
        reason = decode_failure(stbi_failure_reason());
        width = height = 0;
    }
    return pixels;
}

unsigned char* Texture::_decode(const std::string& path, std::string& reason) {
    std::error_code error;
    // The error_code overload does not throw; a missing path counts as no folder and gets its
    // reason from read_bytes.
    if (std::filesystem::is_directory(path, error)) {
        reason = "it is a folder";
        return nullptr;
    }
    const std::string bytes = read_bytes(path, reason);
    if (!reason.empty()) {
        return nullptr;
    }
    const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
    // The header is judged first, so that a damaged or huge image is reported with or without a window.
    reason = check_image(data, bytes.size(), m_width, m_height);
    if (!reason.empty()) {
        return nullptr;
    }
    // Without a window there is no context to upload into (a headless run, or after shutdown).
    if (!Window::get_instance().get_handle()) {
        reason = "no window to upload it to";
        return nullptr;
    }
    return decode_image(data, bytes.size(), m_width, m_height, reason);
}

void Texture::_release() {
    // Without an id no GL call is made, so an empty Texture can be destroyed without a context.
    if (m_id != 0) {
        glDeleteTextures(1, &m_id);
        m_id = 0;
    }
}

void Texture::_set_sampling(const TextureParams& params) {
    // These calls act on the texture bound to GL_TEXTURE_2D, so callers bind theirs first.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(params.m_wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(params.m_wrapT));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(params.m_minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(params.m_magFilter));
}
