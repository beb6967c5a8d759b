// Shader: one linked OpenGL program built from GLSL files below "Shaders/", with the locations of its active
// uniforms and attributes collected once. Owns its program (move-only); owned by whoever draws with it.
// Needs the window's context for every call.
#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Shader {
public:
    using Stage = std::pair<GLenum, std::string>;   // GL shader type, file path

    Shader() = default;
    // Compiles every stage (all are tried), then links and validates; is_valid tells the outcome.
    explicit Shader(const std::vector<Stage>& stages);
    Shader(Shader&& other) noexcept;
    Shader& operator=(Shader&& other) noexcept;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    ~Shader();

    // Makes the program current; logs and keeps the current program when there is none or it is not linked.
    void use() const;

    // Set on the currently bound program (call use first); an unknown name logs and sets nothing.
    void set_uniform(std::string_view name, bool value) const;
    void set_uniform(std::string_view name, int value) const;
    void set_uniform(std::string_view name, float value) const;
    void set_uniform(std::string_view name, const glm::vec2& value) const;
    void set_uniform(std::string_view name, const glm::vec3& value) const;
    void set_uniform(std::string_view name, const glm::vec4& value) const;
    void set_uniform(std::string_view name, const glm::ivec2& value) const;
    void set_uniform(std::string_view name, const glm::ivec4& value) const;
    void set_uniform(std::string_view name, const glm::mat4& value) const;
    // `count` consecutive array elements from the element named `first` on ("glowPos[0]"), in one call;
    // nothing for a count of 0 or less.
    void set_uniform_array(std::string_view first, const float* values, int count) const;
    void set_uniform_array(std::string_view first, const glm::vec2* values, int count) const;
    void set_uniform_array(std::string_view first, const glm::vec4* values, int count) const;
    // The constant value of a vertex attribute that no enabled buffer supplies.
    void set_attribute(std::string_view name, const glm::vec4& value) const;

    bool create_program();
    bool compile_shader(GLenum stage, const std::string& path);
    bool compile_shader_from_string(GLenum stage, const std::string& source);
    bool link();
    bool validate();
    bool find_uniform_locs();
    bool find_attrib_locs();

    GLuint get_program() const { return m_program; }
    bool is_linked() const { return m_linked; }
    bool is_valid() const { return m_valid; }
    const std::map<std::string, int, std::less<>>& get_uniforms() const { return m_uniforms; }
    const std::map<std::string, int, std::less<>>& get_attributes() const { return m_attributes; }

private:
    int _uniform(std::string_view name) const;   // -1, with an error line (the first time), when unknown
    void _release();
    // True the first time `what` is reported for this program: a failing draw repeats every frame.
    bool _first_report(std::string_view what) const;

    GLuint m_program = 0;
    bool m_linked = false;
    bool m_valid = false;
    std::map<std::string, int, std::less<>> m_uniforms;     // name -> location; arrays element by element
    std::map<std::string, int, std::less<>> m_attributes;   // name -> location
    mutable std::set<std::string, std::less<>> m_reported;   // the use and name errors already logged
};
