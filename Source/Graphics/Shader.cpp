/*
 * Builds an OpenGL program from shader files and sets its uniforms and attributes by name. The
 * constructor creates the program, compiles and attaches each stage, links, validates, and then
 * fills the two name maps; a failed step leaves the shader invalid. The setters look names up in
 * those maps instead of asking the driver, and they write to whichever program is current.
 * Repeated use and name errors are logged once per program through a shared set of reports.
 */
#include "Graphics/Shader.h"

#include "Core/Log.h"

#include <glm/gtc/type_ptr.hpp>

#include <fstream>
#include <sstream>

namespace {

std::string program_log(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating null, so 1 also means an empty log.
    if (length <= 1) {
        return {};
    }
    std::string log(static_cast<size_t>(length), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    // Cuts the string at the terminator, which would otherwise stay in the logged text.
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    return log;
}

} // namespace

Shader::Shader(const std::vector<Stage>& stages) {
    std::ostringstream files;
    for (size_t i = 0; i < stages.size(); ++i) {
        files << (i ? ", " : "") << '"' << stages[i].second << '"';
    }
    LOG_INFO("Compiling shader with files: ", files.str());
    if (!create_program()) {
        return;
    }
    bool compiled = true;
    for (const Stage& stage : stages) {
        // The call stands left of && so that it runs even after an earlier failure; swapped, the
        // first bad file would hide the errors of the later ones.
        compiled = compile_shader(stage.first, stage.second) && compiled;
    }
    m_valid = compiled;
    if (m_valid) {
        // Validation runs only after a successful link. If it fails, the shader is linked but not
        // valid: use still binds it, yet both maps stay empty, so every name is reported as not
        // found.
        m_valid = link() && validate();
        if (m_valid) {
            find_uniform_locs();
            find_attrib_locs();
        }
    }
}

// Zeroing the source's handle leaves its destructor nothing to delete, so the program has a single
// owner. The maps are cleared explicitly because the language doesn't promise that a moved-from
// map is empty.
Shader::Shader(Shader&& other) noexcept
    : m_program(std::exchange(other.m_program, 0)), m_linked(std::exchange(other.m_linked, false)),
      m_valid(std::exchange(other.m_valid, false)), m_uniforms(std::move(other.m_uniforms)),
      m_attributes(std::move(other.m_attributes)), m_reported(std::move(other.m_reported)) {
    other.m_uniforms.clear();
    other.m_attributes.clear();
    other.m_reported.clear();
}

Shader& Shader::operator=(Shader&& other) noexcept {
    // Without this test, self-assignment would delete the program it is meant to keep.
    if (this != &other) {
        // The current program must be deleted before its handle is overwritten, or it would leak.
        _release();
        m_program = std::exchange(other.m_program, 0);
        m_linked = std::exchange(other.m_linked, false);
        m_valid = std::exchange(other.m_valid, false);
        m_uniforms = std::move(other.m_uniforms);
        m_attributes = std::move(other.m_attributes);
        m_reported = std::move(other.m_reported);
        other.m_uniforms.clear();
        other.m_attributes.clear();
        other.m_reported.clear();
    }
    return *this;
}

Shader::~Shader() { _release(); }

// Returns the object to its default state and may be called repeatedly. Clearing the reports lets
// a program assigned later log its own errors.
void Shader::_release() {
    if (m_program != 0) {
        glDeleteProgram(m_program);
        m_program = 0;
    }
    m_linked = m_valid = false;
    m_uniforms.clear();
    m_attributes.clear();
    m_reported.clear();
}

bool Shader::_first_report(std::string_view what) const {
    // emplace reports whether the text was newly inserted, which is exactly the first time.
    return m_reported.emplace(what).second;
}

void Shader::use() const {
    if (m_program == 0) {
        if (_first_report("use")) {
            LOG_ERROR("The shader program was not created correctly");
        }
    } else if (!m_linked) {
        if (_first_report("use")) {
            LOG_ERROR("The shader program was not linked correctly");
        }
    } else {
        glUseProgram(m_program);
    }
}

// The maps' transparent comparison lets a string_view be looked up without building a std::string.
int Shader::_uniform(std::string_view name) const {
    const auto it = m_uniforms.find(name);
    if (it == m_uniforms.end()) {
        // The prefix keeps a uniform's report apart from that of an attribute with the same name,
        // and from the plain "use" key.
        if (_first_report(std::string("uniform ").append(name))) {
            LOG_ERROR("Uniform variable \"", name, "\" not found");
        }
        return -1;
    }
    return it->second;
}

// GLSL bool uniforms are set through the integer call, as 0 or 1.
void Shader::set_uniform(std::string_view name, bool value) const { set_uniform(name, value ? 1 : 0); }

void Shader::set_uniform(std::string_view name, int value) const {
    // 0 is a valid location, so the test is >= 0 and not a plain truth test.
    if (const int location = _uniform(name); location >= 0) {
        glUniform1i(location, value);
    }
}

void Shader::set_uniform(std::string_view name, float value) const {
    if (const int location = _uniform(name); location >= 0) {
        glUniform1f(location, value);
    }
}

void Shader::set_uniform(std::string_view name, const glm::vec2& value) const {
    if (const int location = _uniform(name); location >= 0) {
        glUniform2fv(location, 1, glm::value_ptr(value));
    }
}

void Shader::set_uniform(std::string_view name, const glm::vec3& value) const {
    if (const int location = _uniform(name); location >= 0) {
        glUniform3fv(location, 1, glm::value_ptr(value));
    }
}

void Shader::set_uniform(std::string_view name, const glm::vec4& value) const {
    if (const int location = _uniform(name); location >= 0) {
        glUniform4fv(location, 1, glm::value_ptr(value));
    }
}

void Shader::set_uniform(std::string_view name, const glm::ivec2& value) const {
    if (const int location = _uniform(name); location >= 0) {
        glUniform2iv(location, 1, glm::value_ptr(value));
    }
}

void Shader::set_uniform(std::string_view name, const glm::ivec4& value) const {
    if (const int location = _uniform(name); location >= 0) {
        glUniform4iv(location, 1, glm::value_ptr(value));
    }
}

void Shader::set_uniform(std::string_view name, const glm::mat4& value) const {
    if (const int location = _uniform(name); location >= 0) {
        // GL_FALSE means no transposing: glm stores matrices by column, as OpenGL expects.
        glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
    }
}

// Only the first element is looked up; OpenGL fills the following ones. A name such as
// "glowPos[2]" with count 3 writes elements 2, 3 and 4.
void Shader::set_uniform_array(std::string_view first, const float* values, int count) const {
    if (count <= 0) {
        return;
    }
    if (const int location = _uniform(first); location >= 0) {
        glUniform1fv(location, count, values);
    }
}

void Shader::set_uniform_array(std::string_view first, const glm::vec2* values, int count) const {
    if (count <= 0) {
        return;
    }
    if (const int location = _uniform(first); location >= 0) {
        // The vectors lie one after another as plain floats, so the address of the first x serves
        // for the whole array.
        glUniform2fv(location, count, &values->x);
    }
}

void Shader::set_uniform_array(std::string_view first, const glm::vec4* values, int count) const {
    if (count <= 0) {
        return;
    }
    if (const int location = _uniform(first); location >= 0) {
        glUniform4fv(location, count, &values->x);
    }
}

void Shader::set_attribute(std::string_view name, const glm::vec4& value) const {
    const auto it = m_attributes.find(name);
    if (it == m_attributes.end()) {
        if (_first_report(std::string("attribute ").append(name))) {
            LOG_ERROR("Attribute variable \"", name, "\" not found");
        }
        return;
    }
    glVertexAttrib4fv(static_cast<GLuint>(it->second), glm::value_ptr(value));
}

// Creates the program on first need only, so the constructor and the compile functions can all
// call it and share one handle.
bool Shader::create_program() {
    if (m_program != 0) {
        return true;
    }
    m_program = glCreateProgram();
    if (m_program == 0) {
        LOG_ERROR("Failed to create program");
        return false;
    }
    return true;
}

// An unreadable file counts as a failed stage. The path is used as given, so a relative one
// depends on the working directory.
bool Shader::compile_shader(GLenum stage, const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        LOG_ERROR("Shader file \"", path, "\" could not be read");
        return false;
    }
    std::ostringstream source;
    source << file.rdbuf();
    return compile_shader_from_string(stage, source.str());
}

// A compiled stage is attached to the program at once but has no effect there until link runs.
bool Shader::compile_shader_from_string(GLenum stage, const std::string& source) {
    if (!create_program()) {
        return false;
    }
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        LOG_ERROR("Shader compilation failed");
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        if (length > 1) {
            std::string log(static_cast<size_t>(length), '\0');
            glGetShaderInfoLog(shader, length, nullptr, log.data());
            log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
            LOG_ERROR(log);
        }
        // A failed shader was never attached, so this frees it immediately.
        glDeleteShader(shader);
        return false;
    }
    glAttachShader(m_program, shader);
    // Only flagged for deletion: it goes with the program, and a recompile leaks nothing.
    glDeleteShader(shader);
    return true;
}

bool Shader::link() {
    // A linked program isn't linked again, so stages attached afterwards don't take effect through
    // this call.
    if (m_linked) {
        return true;
    }
    glLinkProgram(m_program);
    GLint status = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        LOG_ERROR("Shader linking failed");
        if (const std::string log = program_log(m_program); !log.empty()) {
            LOG_ERROR(log);
        }
        return false;
    }
    m_linked = true;
    return true;
}

bool Shader::validate() {
    // OpenGL checks whether the program could run in the state current at this moment, so the
    // result depends on that state as well as on the sources.
    glValidateProgram(m_program);
    GLint status = GL_FALSE;
    glGetProgramiv(m_program, GL_VALIDATE_STATUS, &status);
    if (status != GL_TRUE) {
        LOG_ERROR("Shader validation failed");
        if (const std::string log = program_log(m_program); !log.empty()) {
            LOG_ERROR(log);
        }
        return false;
    }
    return true;
}

// Needs a linked program, since only linking decides which uniforms are active. A uniform the
// shader declares but doesn't use may be dropped, and setting it then logs "not found".
bool Shader::find_uniform_locs() {
    GLint count = 0;
    GLint longest = 0;
    glGetProgramiv(m_program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(m_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    // The reported maximum already includes the terminator; the extra byte keeps the buffer
    // non-empty when there are no uniforms.
    std::string buffer(static_cast<size_t>(longest) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(m_program, static_cast<GLuint>(i), static_cast<GLsizei>(buffer.size()), &length, &size,
                           &type, buffer.data());
        const std::string name(buffer.data(), static_cast<size_t>(length));
        const int location = glGetUniformLocation(m_program, name.c_str());
        LOG_INFO("Found uniform \"", name, "\" with size ", size);
        // A one-element array also comes here and keeps its reported name, including the "[0]".
        if (size == 1) {
            m_uniforms[name] = location;
            continue;
        }
        // An array is reported as "base[0]": every element is stored under its own name.
        const std::string base = name.size() > 3 ? name.substr(0, name.size() - 3) : name;
        for (int element = 0; element < size; ++element) {
            // Elements of an array have consecutive locations: "glowPos[0]" with size 3 at
            // location 7 stores glowPos[0] as 7, glowPos[1] as 8 and glowPos[2] as 9. The bare
            // "glowPos" isn't stored, so callers must give an index.
            m_uniforms[base + "[" + std::to_string(element) + "]"] = location + element;
        }
    }
    return true;
}

bool Shader::find_attrib_locs() {
    GLint count = 0;
    GLint longest = 0;
    glGetProgramiv(m_program, GL_ACTIVE_ATTRIBUTES, &count);
    glGetProgramiv(m_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &longest);
    std::string buffer(static_cast<size_t>(longest) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(m_program, static_cast<GLuint>(i), static_cast<GLsizei>(buffer.size()), &length, &size,
                          &type, buffer.data());
        const std::string name(buffer.data(), static_cast<size_t>(length));
        // The location is asked for by name because the index i of an active attribute need not
        // equal its location.
        m_attributes[name] = glGetAttribLocation(m_program, name.c_str());
        LOG_INFO("Found attribute \"", name, "\"");
    }
    return true;
}
