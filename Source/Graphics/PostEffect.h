// PostEffect: one full-screen pass of the post-effect chain: its program, built from two files below
// "Shaders/", and the function that loads that program's uniforms for the frame. Owned by the renderer's
// effect list; switched on and off through m_enabled by the index its registration returned.
#pragma once

#include "Graphics/Shader.h"

#include <functional>
#include <string>

struct PostEffect {
    using UniformFunction = std::function<void(Shader&)>;   // called with the program current

    std::string m_vertexFile;     // below "Shaders/"
    std::string m_fragmentFile;   // below "Shaders/"
    Shader m_shader;
    UniformFunction m_setUniforms;
    bool m_enabled = true;   // runs in the default chain
};
