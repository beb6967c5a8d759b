// TextureParams: how a texture is decoded, stored and sampled; passed by value with every texture and
// render-target creation. The defaults are the standard parameters the texture manager uses.
#pragma once

#include <GL/glew.h>

struct TextureParams {
    bool m_flip = true;   // decode bottom row first, so the image's bottom lies at t = 0
    GLenum m_internalFormat = GL_RGBA;
    GLenum m_format = GL_RGBA;
    GLenum m_type = GL_UNSIGNED_BYTE;
    GLenum m_wrapS = GL_CLAMP_TO_EDGE;
    GLenum m_wrapT = GL_CLAMP_TO_EDGE;
    GLenum m_minFilter = GL_LINEAR;
    GLenum m_magFilter = GL_LINEAR;
};

// A window-sized colour target: RGB kept, filled from RGBA bytes, clamped and linearly filtered.
inline TextureParams render_target_params() {
    TextureParams params;
    params.m_internalFormat = GL_RGB;
    params.m_format = GL_RGBA;
    params.m_type = GL_UNSIGNED_BYTE;
    params.m_wrapS = params.m_wrapT = GL_CLAMP_TO_EDGE;
    params.m_minFilter = params.m_magFilter = GL_LINEAR;
    return params;
}
