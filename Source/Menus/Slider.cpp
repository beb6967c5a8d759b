/*
 * Runs a slider whose value is shared with a script. On each update the script is asked for the
 * value first, then arrow keys and a mouse drag may move it and report the result back, and last
 * the knob is placed at what came out; drawing reads that same value to split the bar. link() has
 * to run before the first update, since it finds the Transform and Behavior and makes the knob a
 * child of the owner. The shader program is built at the first draw and shared by all sliders.
 */
#include "Menus/Slider.h"

#include "Core/ComponentRegistry.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Graphics/Camera.h"
#include "Graphics/Graphics.h"
#include "Graphics/Mesh.h"
#include "Graphics/Shader.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureMgr.h"
#include "Graphics/Window.h"
#include "Input/InputMgr.h"
#include "Menus/WidgetJson.h"
#include "Menus/WidgetSupport.h"
#include "Scripting/Behavior.h"

#include "LuaGlue/Glue.h"

#include <GLFW/glfw3.h>

#include <cmath>

namespace {

// Initialised for its side effect: the registration runs before main uses the class, and the flag
// itself is not read here.
const bool s_registered = register_component<Slider>("Slider");

// Returns the owning pointer by reference, so that slider_shader() can fill it and
// release_shared() can empty it.
std::unique_ptr<Shader>& shared_shader() {
    static std::unique_ptr<Shader> shader;
    return shader;
}

// Needs a current GL context on the first call. A program that failed to link stays in the
// pointer, so it is not compiled again every frame; draw() checks is_linked() instead.
const Shader& slider_shader() {
    std::unique_ptr<Shader>& shader = shared_shader();
    if (!shader) {
        shader = std::make_unique<Shader>(std::vector<Shader::Stage>{{GL_VERTEX_SHADER, "Shaders/texture.vert"},
                                                                     {GL_FRAGMENT_SHADER, "Shaders/slider.frag"}});
    }
    return *shader;
}

Texture* texture_named(const std::string& name) {
    return TextureMgr::get_instance().get_texture(name, TextureMgr::standard_params());
}

} // namespace

Slider::Slider() : m_knob(glm::vec3(0.0f), glm::vec2(0.1f)) {}

// The function name and the two names derived from it are copied together, so they agree without a
// call to set_function_name(). The focus copies its IDs alone, and the copy gets its own links
// from link().
Slider::Slider(const Slider& other)
    : DependentComponent<Slider, Transform, Behavior>(other), m_dragEnabled(other.m_dragEnabled),
      m_knob(other.m_knob), m_value(other.m_value), m_dragging(other.m_dragging),
      m_knobScale(other.m_knobScale), m_functionName(other.m_functionName),
      m_leftTextureName(other.m_leftTextureName), m_rightTextureName(other.m_rightTextureName),
      m_knobTextureName(other.m_knobTextureName), m_focus(other.m_focus), m_initName(other.m_initName),
      m_updateName(other.m_updateName) {
    _refresh_texture_pointers();
}

void Slider::_refresh_texture_pointers() {
    m_leftTexture = texture_named(m_leftTextureName);
    m_rightTexture = texture_named(m_rightTextureName);
    m_knobTexture = texture_named(m_knobTextureName);
}

void Slider::load(const rapidjson::Value& value) {
    const WidgetJson json(value, *this);
    if (!json.is_object()) {
        return;
    }
    json.read("Drag Enabled", m_dragEnabled);
    json.read("Pos", m_value);
    // Read into a local and passed through the setter, because the two script names derive from
    // it; reading straight into the field would leave them at the old name.
    std::string functionName = m_functionName;
    json.read("Function Name", functionName);
    set_function_name(functionName);
    // The old names are kept for the comparison below: textures are looked up again only when one
    // of the three has changed.
    const std::string left = m_leftTextureName;
    const std::string right = m_rightTextureName;
    const std::string knob = m_knobTextureName;
    json.read("Left Texture Name", m_leftTextureName);
    json.read("Right Texture Name", m_rightTextureName);
    json.read("Knob Texture Name", m_knobTextureName);
    json.read("Knob Scale", m_knobScale);
    m_focus.load(json);
    if (left != m_leftTextureName || right != m_rightTextureName || knob != m_knobTextureName) {
        _refresh_texture_pointers();
    }
}

// The strings are copied into the allocator, so the document does not point into the slider. A
// slider outside the keyboard's order writes no ID keys.
void Slider::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    value.SetObject();
    value.AddMember("Drag Enabled", m_dragEnabled, allocator);
    value.AddMember("Pos", static_cast<double>(m_value), allocator);
    value.AddMember("Knob Scale", static_cast<double>(m_knobScale), allocator);
    value.AddMember("Function Name", rapidjson::Value(m_functionName.c_str(), allocator), allocator);
    value.AddMember("Left Texture Name", rapidjson::Value(m_leftTextureName.c_str(), allocator), allocator);
    value.AddMember("Right Texture Name", rapidjson::Value(m_rightTextureName.c_str(), allocator), allocator);
    value.AddMember("Knob Texture Name", rapidjson::Value(m_knobTextureName.c_str(), allocator), allocator);
    if (m_focus.in_order()) {
        m_focus.save(value, allocator);
    }
}

// With "Volume" the script is called through "Volume_Init" and "Volume_Update".
void Slider::set_function_name(const std::string& name) {
    m_functionName = name;
    m_initName = name + "_Init";
    m_updateName = name + "_Update";
}

void Slider::set_texture_names(const std::string& left, const std::string& right, const std::string& knob) {
    m_leftTextureName = left;
    m_rightTextureName = right;
    m_knobTextureName = knob;
    _refresh_texture_pointers();
}

void Slider::link() {
    m_transform = weak_component_of<Transform>(get_owner());
    m_linkedTransform = m_transform.lock().get();
    if (const std::shared_ptr<Transform> transform = m_transform.lock()) {
        // The parent comes first: _place_knob() sets a world scale, which is relative to the
        // parent.
        m_knob.set_parent_runtime(transform, false);
        _place_knob(transform->get_world_scale(), 0.0f);
    }
    m_behavior = weak_component_of<Behavior>(get_owner());
    if (const std::shared_ptr<Behavior> behavior = m_behavior.lock()) {
        // Asks the script already here, so the value is the script's before the first update.
        _call_init(*behavior);
    }
}

void Slider::on_enable() { m_focus.find_marker(get_owner()); }

void Slider::on_disable() { m_focus.drop_marker(); }

void Slider::_place_knob(glm::vec2 ownerScale, float depth) {
    // Set only on a change: a set marks the knob's matrix for recomputing. The knob's parent is the owner,
    // so its world scale is the owner's times its own (asking the knob would lock the parent each update).
    const glm::vec3 position(m_value - 0.5f, 0.0f, depth);
    if (m_knob.get_position() != position) {
        m_knob.set_position(position);
    }
    const float size = m_knobScale * ownerScale.y;
    if (ownerScale * m_knob.get_scale() != glm::vec2(size)) {
        m_knob.set_world_scale({size, size});
    }
}

// The knob is tested too because at 0 or 1 it is centred on the bar's end and reaches past it. The
// "::" picks the free function, which this method's name would otherwise hide.
bool Slider::is_mouse_over() const {
    const std::shared_ptr<Transform> transform = m_transform.lock();
    return (transform && ::is_mouse_over(*transform)) || ::is_mouse_over(m_knob);
}

// With centre 400 and width 200, a cursor at 450 gives 50 / 200 + 0.5 = 0.75, and one at 250 gives
// -0.25, clamped to 0.
std::optional<float> Slider::drag_value(float cursorX, float centreX, float width) {
    // A slider squashed to nothing has no place along it: a NaN would pass both clamps.
    if (!(width > 0.0f) || !std::isfinite(width)) {
        return std::nullopt;
    }
    const float f = (cursorX - centreX) / width + 0.5f;
    return f > 1.0f ? 1.0f : (f < 0.0f ? 0.0f : f);
}

void Slider::update() {
    const InputMgr& input = InputMgr::get_instance();
    const bool hovered = is_mouse_over();
    const bool pressed = input.mouse_pressed(GLFW_MOUSE_BUTTON_LEFT);
    const bool selected = m_focus.update(hovered, pressed);
    m_focus.show_marker(selected);
    // 1. A press over the slider or its knob starts a drag; the release ends it even with dragging disabled.
    if (m_dragEnabled && pressed && hovered) {
        m_dragging = true;
    } else if (input.mouse_released(GLFW_MOUSE_BUTTON_LEFT)) {
        m_dragging = false;
    }
    // 2. The script's value replaces ours; then the keys of a selected slider step it, as a drag would.
    const std::shared_ptr<Behavior> behavior = m_behavior.lock();
    // Asked before the keys, so that a step starts from the script's value. The script has to keep
    // what its update function hears, or its next answer here undoes the move.
    if (behavior) {
        _call_init(*behavior);
    }
    const WidgetKeys keys = selected ? WidgetKeys::from_input_mgr() : WidgetKeys{};
    // _step() stands first so that the keys move the value even without a Behavior.
    if (_step(keys.left, keys.right) && behavior) {
        _call_lua(*behavior, m_updateName, m_value);
    }
    // 3. A drag follows the cursor's x and tells the script. No script runs while the Transform is read.
    if (m_transform.expired()) {
        return;
    }
    const Transform* transform = m_linkedTransform;
    // Copied now, so that step 4 need not read the Transform after the drag's script call.
    const glm::vec2 scale = transform->get_world_scale();
    Camera* camera = Camera::get_current();
    if (m_dragging && camera) {
        const glm::vec3 position = transform->get_world_position();
        const float centre = camera->world_to_screen(position).x;
        const float width = camera->world_to_screen_size(scale.x, scale.y, position.z).x;
        if (const std::optional<float> value = drag_value(input.get_mouse_pos().x, centre, width)) {
            m_value = *value;
            // Told on every update of the drag, even when the value stays the same; a key step is
            // told only when it moved the value.
            if (behavior) {
                _call_lua(*behavior, m_updateName, m_value);
            }
        }
    }
    // 4. The knob sits at the value, in front of the bar.
    _place_knob(scale, 0.1f);
}

// Both keys together cancel out. From 0.95, Right aims at 1.05 and stops at 1; another Right
// leaves 1 and returns false, so the script is not called.
bool Slider::_step(bool left, bool right) {
    constexpr float STEP = 0.1f;
    if (left == right) {
        return false;
    }
    const float before = m_value;
    const float target = m_value + (right ? STEP : 0.0f) - (left ? STEP : 0.0f);
    m_value = target > 1.0f ? 1.0f : (target < 0.0f ? 0.0f : target);
    return m_value != before;
}

// Without a result the value stays as it was.
void Slider::_call_init(const Behavior& behavior) {
    if (const std::optional<double> result = _call_lua(behavior, m_initName, m_value)) {
        m_value = static_cast<float>(*result);
    }
}

std::optional<double> Slider::_call_lua(const Behavior& behavior, const std::string& name, double number) const {
    // Asked at every call: a script may have rebuilt its state in the call before.
    const glue::State* lua = behavior.get_state();
    if (!lua) {
        return std::nullopt;
    }
    bool called = false;
    std::optional<double> first;
    if (const glue::Result result = lua->call_global(name.c_str(), called, first, number); !result.ok()) {
        LOG_ERROR("Slider of object '", get_owner() ? get_owner()->get_name() : std::string(), "': ", result.text());
        return std::nullopt;
    }
    // Separates a global that did not run, which leaves the slider's value alone, from one that
    // ran without giving a number, which sets it to 0.
    if (!called) {
        return std::nullopt;
    }
    // No result, or one that is no number, reads as 0.
    return first.value_or(0.0);
}

void Slider::draw() {
    const std::shared_ptr<Transform> transform = m_transform.lock();
    Camera* camera = Camera::get_current();
    if (!transform || !camera) {
        return;
    }
    const Shader& shader = slider_shader();
    if (!shader.is_linked()) {
        return;
    }
    // Sprites waiting to be drawn go first: they lie under the slider.
    Graphics::get_instance().flush_batch();
    const Window& window = Window::get_instance();
    const glm::vec4& v = camera->get_viewport();
    const auto w = static_cast<float>(window.get_width());
    const auto h = static_cast<float>(window.get_height());
    // The camera's viewport is in fractions of the window: (0.5, 0, 0.5, 1) in 1280x720 becomes x
    // 640, y 0, 640 wide and 720 high.
    glViewport(static_cast<GLint>(v.x * w), static_cast<GLint>(v.y * h), static_cast<GLsizei>(v.z * w),
               static_cast<GLsizei>(v.w * h));
    shader.use();
    shader.set_uniform("model", transform->get_matrix());
    shader.set_uniform("view", camera->get_view_matrix());
    shader.set_uniform("projection", camera->get_projection_matrix());
    shader.set_uniform("flip", glm::ivec2(1, 1));
    // These are texture unit numbers and must match the units bound below.
    shader.set_uniform("texLeft", 0);
    shader.set_uniform("texRight", 1);
    shader.set_uniform("sliderPos", m_value);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_leftTexture ? m_leftTexture->get_id() : 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_rightTexture ? m_rightTexture->get_id() : 0);
    glActiveTexture(GL_TEXTURE0);
    const Mesh& quad = Mesh::textured_quad();
    glBindVertexArray(quad.get_vertex_array());
    quad.draw();
    glBindVertexArray(0);
    // Unit 1 is cleared first so that unit 0 is the active one again for the drawing that follows.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    // Comes after the bar, so that the knob goes on top of it.
    Graphics::get_instance().draw_texture(&m_knob, m_knobTexture);
}

Slider* Slider::cast_from_component(Component* component) { return dynamic_cast<Slider*>(component); }

// A draw after this would build the program again.
void Slider::release_shared() { shared_shader().reset(); }
