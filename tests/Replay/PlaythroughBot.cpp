/*
 * Each step reads the engine's spaces, lets the menu script and the steering append key events to
 * one queue, then sends the front event through the injector. The menu script is a queue of ready
 * and act pairs whose last pair sets m_playing, which turns the steering on. Steering compares the
 * player's place with the exit's, holds a direction key and tries out jumps in a small simulation
 * against the collision world and the hazard list. Menu steps and new jumps wait for an empty
 * queue, so earlier keys go out first.
 */
#include "PlaythroughBot.h"

#include "App/Engine.h"
#include "Core/LevelMgr.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Transform.h"
#include "Input/InputMgr.h"
#include "Input/Keybinds.h"
#include "Menus/Button.h"
#include "Menus/MenuNavigation.h"
#include "Physics/BoxCollider.h"
#include "Physics/CollisionWorld.h"
#include "Physics/Raycast.h"
#include "Physics/RigidBody.h"
#include "Scripting/Behavior.h"

#include <GLFW/glfw3.h>

#include <cmath>

namespace {

constexpr int SETTLE_FRAMES = 15;      // a level shown this long has answered its first clicks
constexpr int MENU_STEP_FRAMES = 15;   // between two steps of the menu script
constexpr int DOWN_TAPS = 12;          // more than any menu holds: past them, Up goes the other way round
constexpr int JUMP_HOLD_FRAMES = 10;
constexpr int STUCK_FRAMES = 300;      // no progress for this long: back off for a moment
constexpr int BACK_OFF_FRAMES = 45;
constexpr float FRAME = 1.0f / 60.0f;
constexpr float FALL_LIMIT = -100.0f;  // below this the player has fallen out of a level

glm::vec2 world_position(const Object& object) {
    const Transform* transform = object.get_component<Transform>();
    return transform ? glm::vec2(transform->get_world_position()) : glm::vec2(0.0f);
}

// The fallback is used when the object has no behavior or lacks the script, not when the script
// lacks the number.
double script_number(const Object& object, const std::string& script, const std::string& name, double fallback) {
    const Behavior* behavior = object.get_component<Behavior>();
    return behavior && behavior->has_script(script) ? behavior->_get_number(script, name) : fallback;
}

} // namespace

PlaythroughBot::PlaythroughBot(Engine& engine) : m_engine(engine) {
    // The input manager asks the hooks whether playback holds a key: the bot's own count too.
    InputHooks& hooks = InputMgr::get_instance().get_hooks();
    // Saved before it is replaced: the new hook asks it first, and the destructor puts it back
    // because the lambda holds this bot's address.
    m_keyHook = hooks.m_keyHeldByPlayback;
    hooks.m_keyHeldByPlayback = [this](int key) { return (m_keyHook && m_keyHook(key)) || m_injector.is_key_held(key); };
    _build_menu_script();
}

PlaythroughBot::~PlaythroughBot() {
    InputHooks& hooks = InputMgr::get_instance().get_hooks();
    hooks.m_keyHeldByPlayback = m_keyHook;
}

void PlaythroughBot::_build_menu_script() {
    Space& game = m_engine.m_gameSpace;
    Space& pause = m_engine.m_pauseSpace;
    const auto in_pause = [this, &pause](const char* level) { return [this, &pause, level] { return _settled(pause, level); }; };
    const auto always = [] { return true; };
    // Wraps an act that is finished after one run; _press instead answers false until Enter is
    // sent, so its step runs again.
    const auto done = [](const std::function<void()>& act) {
        return [act] {
            act();
            return true;
        };
    };
    m_menu = {
        {[this, &game] { return _settled(game, "MainMenu"); }, [this, &game] { return _press(game, "Play"); }},
        {[this, &game] {
             return game.get_object_mgr()->find_by_name("Player") && m_sinceChange[&game] >= 30 && !game.is_paused();
         },
         done([this] { _tap(GLFW_KEY_ESCAPE); })},
        {in_pause("PauseLevel"), [this, &pause] { return _press(pause, "Options"); }},
        {in_pause("OptionsMenu"), [this, &pause] { return _press(pause, "KeyBindings"); }},
        {in_pause("KeybindingSettings"), [this, &pause] { return _press(pause, "Bind_jump"); }},
        {always, done([this] { _tap(GLFW_KEY_K); })},
        {always, [this, &pause] { return _press(pause, "Save"); }},
        {always, done([this] { _tap(GLFW_KEY_ESCAPE); })},
        {in_pause("PauseLevel"), [this, &pause] { return _press(pause, "Resume"); }},
        {[&pause, &game] { return pause.get_level_mgr()->get_current_level().empty() && !game.is_paused(); },
         done([this] { m_playing = true; })},
    };
}

void PlaythroughBot::step() {
    // Levels come first because the ready tests read their counters; delivery comes last so that a
    // key queued in this frame can leave in it.
    _track_levels();
    if (m_wait > 0) {
        --m_wait;
    } else if (!m_menu.empty() && m_events.empty() && m_menu.front().ready()) {
        if (m_menu.front().act()) {
            m_menu.pop_front();
            m_stepTaps = 0;
        }
        // Set whether or not the step finished, so the menu can answer a tap before the selection
        // is read again: 15 frames count down and the 16th may act.
        m_wait = MENU_STEP_FRAMES;
    }
    if (m_playing) {
        _steer();
    }
    _deliver_one();
}

void PlaythroughBot::_track_levels() {
    for (const Space* space : {&m_engine.m_gameSpace, &m_engine.m_pauseSpace}) {
        const std::string& level = space->get_level_mgr()->get_current_level();
        if (m_levels[space] != level) {
            m_levels[space] = level;
            m_sinceChange[space] = 0;
            // Progress is measured against one level's exit, so an old best would make a new level
            // look stuck; -1e9 lets the first value win.
            m_bestProgress = -1e9f;
            m_stuckFrames = 0;
        } else {
            ++m_sinceChange[space];
        }
    }
}

// A change seen at frame 100 sets the count to 0, so the level is settled from frame 115, unless
// another load is pending.
bool PlaythroughBot::_settled(const Space& space, const std::string& level) const {
    const auto since = m_sinceChange.find(&space);
    return space.get_level_mgr()->get_current_level() == level && !space.get_level_mgr()->is_pending() &&
           since != m_sinceChange.end() && since->second >= SETTLE_FRAMES;
}

// By keys alone, so the macro plays at any window size: Down (Up once Down has gone round without meeting it)
// until the button holds the selection, then Enter. True once Enter is sent.
bool PlaythroughBot::_press(Space& space, const std::string& name) {
    const std::shared_ptr<Object> object = space.get_object_mgr()->find_by_name(name);
    const Button* button = object ? object->get_component<Button>() : nullptr;
    // A button that is not there yet costs no tap; the step is tried again after the wait.
    if (!button) {
        return false;
    }
    if (g_selectedButtonId == button->get_button_id()) {
        _tap(GLFW_KEY_ENTER);
        return true;
    }
    // Counts 0 to 11 send Down, later ones Up, until the step is done and the count restarts.
    _tap(m_stepTaps++ < DOWN_TAPS ? GLFW_KEY_DOWN : GLFW_KEY_UP);
    return false;
}

void PlaythroughBot::_tap(int key) {
    m_events.push_back({key, GLFW_PRESS});
    m_events.push_back({key, GLFW_RELEASE});
}

// Delivered at once, before the engine polls the window: the input manager takes it as that poll's.
void PlaythroughBot::_deliver_one() {
    if (m_events.empty()) {
        return;
    }
    const Event event = m_events.front();
    m_events.pop_front();
    m_injector.inject_key(event.code, event.action);
    m_injector.deliver();
}

void PlaythroughBot::_steer() {
    Space& game = m_engine.m_gameSpace;
    const std::shared_ptr<Object> player = game.get_object_mgr()->find_by_name("Player");
    const std::shared_ptr<Object> exit = game.get_object_mgr()->find_by_name("Exit");
    // Letting go of the direction here keeps a key from staying down through a pause or a level
    // change, and m_player from pointing at an old object.
    if (game.is_paused() || !player || !exit || !player->get_component<RigidBody>()) {
        m_player = nullptr;
        _hold_direction(0);
        return;
    }
    m_player = player.get();
    const BoxCollider* box = player->get_component<BoxCollider>();
    if (box) {
        m_half = glm::abs(box->get_calculated_size()) / 2.0f;
    }
    m_runSpeed = static_cast<float>(script_number(*player, "PlayerMovement", "p_RunSpeed", 40.0));
    m_jumpSpeed = static_cast<float>(script_number(*player, "PlayerMovement", "p_JumpSpeed", 130.0));
    m_gravity = game.m_gravity;
    const double health = script_number(*player, "PlayerHealth", "health", 0.0);
    // Stays true once set. Without the health script both numbers are 0, and 0 < 0 leaves it
    // false.
    m_hurtTaken = m_hurtTaken || health < script_number(*player, "PlayerHealth", "p_MaxHealth", 0.0);
    _collect_hazards();

    const glm::vec2 p = box ? box->get_centre() : world_position(*player);
    const glm::vec2 goal = world_position(*exit);
    int direction = goal.x > p.x + 2.0f ? 1 : (goal.x < p.x - 2.0f ? -1 : 0);
    // Nearness to the exit plus a tenth of the height, so climbing counts too: 50 away at height
    // 20 gives -48, and 10 units higher gives -47, enough to beat the 0.5 margin.
    const float progress = -std::abs(goal.x - p.x) + p.y * 0.1f;
    if (progress > m_bestProgress + 0.5f) {
        m_bestProgress = progress;
        m_stuckFrames = 0;
    } else if (++m_stuckFrames > STUCK_FRAMES) {
        m_stuckFrames = 0;
        m_reverseFrames = BACK_OFF_FRAMES;
    }
    if (m_reverseFrames > 0) {
        --m_reverseFrames;
        // Straight under or over the exit there is no direction to turn round, so the back-off
        // goes right.
        direction = direction != 0 ? -direction : 1;
    }
    _hold_direction(direction);

    // Read afresh each frame, since the menu script rebinds it; the release below uses the key
    // stored at the press, so a rebind cannot mix up the pair.
    const int jumpKey = Keybinds::get_key("jump");
    if (m_jumpKeyHeld >= 0) {
        if (++m_jumpFrames >= JUMP_HOLD_FRAMES) {
            m_events.push_back({m_jumpKeyHeld, GLFW_RELEASE});
            m_jumpKeyHeld = -1;
        }
    } else if (jumpKey >= 0 && m_events.empty() && player->get_component<RigidBody>()->is_grounded() &&
               _should_jump(*player, direction)) {
        m_events.push_back({jumpKey, GLFW_PRESS});
        m_jumpKeyHeld = jumpKey;
        m_jumpFrames = 0;
    }
}

void PlaythroughBot::_hold_direction(int direction) {
    if (direction == m_heldDirection) {
        return;
    }
    // The old key is released before the new one is pressed, so a turn takes two events and
    // therefore two frames to go out.
    if (m_heldKey >= 0) {
        m_events.push_back({m_heldKey, GLFW_RELEASE});
        m_heldKey = -1;
    }
    if (direction != 0) {
        m_heldKey = Keybinds::get_key(direction > 0 ? "right" : "left");
        m_events.push_back({m_heldKey, GLFW_PRESS});
    }
    m_heldDirection = direction;
}

bool PlaythroughBot::_should_jump(const Object& player, int direction) {
    const BoxCollider* box = player.get_component<BoxCollider>();
    const glm::vec2 p = box ? box->get_centre() : world_position(player);
    const glm::vec2 feet(p.x, p.y - m_half.y);
    const double vx = player.get_component<RigidBody>()->get_velocity().x;
    // Counts frames with a direction held but hardly any speed. Only calls made while grounded,
    // with no jump key held and an empty queue, get here.
    m_blockedFrames = direction != 0 && std::abs(vx) < 1.0 ? m_blockedFrames + 1 : 0;
    if (direction == 0) {
        const std::shared_ptr<Object> exit = m_engine.m_gameSpace.get_object_mgr()->find_by_name("Exit");
        return exit && world_position(*exit).y > p.y + 6.0f;
    }
    const Landing landing = _simulate_jump(feet, direction);
    const bool safe = landing.landed && !landing.hurt;
    // Landing level with the take-off is no reason to jump: from feet at 10, a landing at 12 is,
    // one at 11 is not.
    if (safe && landing.feet.y > feet.y + 1.5f) {
        return true;   // higher ground
    }
    bool hazardAhead = false;
    for (const Box& box : m_hazards) {
        // Distance from the player's leading edge to the hazard's near edge, negative once they
        // overlap. Running right from x 50 with half width 3, a hazard starting at 60 gives 7,
        // within reach.
        const float gap = direction > 0 ? box.min.x - (p.x + m_half.x) : (p.x - m_half.x) - box.max.x;
        hazardAhead = hazardAhead || (gap >= -1.0f && gap <= 10.0f && box.max.y >= feet.y - 2.0f &&
                                      box.min.y <= feet.y + 2.0f * m_half.y);
    }
    if (hazardAhead && m_hurtTaken && safe) {
        return true;
    }
    // A drop with ground found inside 30 units is simply walked off. Being blocked for four
    // counted frames forces a jump even if the simulation found no good landing.
    const bool gapAhead = !_ground_below({p.x + direction * (m_half.x + 2.0f), feet.y}, 30.0f);
    return (gapAhead && safe) || m_blockedFrames >= 4;
}

// Steps speed first, then position, for at most 180 steps (3 s). With speeds 40 and 130 and
// gravity 400 the top comes after 19 steps, about 20 units up, and take-off height returns after
// 38, about 25 units along. Running out of steps leaves landed false.
PlaythroughBot::Landing PlaythroughBot::_simulate_jump(glm::vec2 feet, int direction) const {
    glm::vec2 velocity(direction * m_runSpeed, m_jumpSpeed);
    Landing landing;
    for (int step = 0; step < 180 && feet.y > FALL_LIMIT; ++step) {
        velocity.y -= m_gravity * FRAME;
        feet += velocity * FRAME;
        const float side = feet.x + direction * m_half.x;
        // The leading edge is probed near the feet, at the middle and near the head, one unit in
        // from the ends so that floor and ceiling do not pass for walls. A hit undoes the sideways
        // move and ends it for the rest of the jump.
        for (const float up : {1.0f, m_half.y, 2.0f * m_half.y - 1.0f}) {
            if (_solid({side, feet.y + up})) {
                feet.x -= velocity.x * FRAME;
                velocity.x = 0.0f;
                break;
            }
        }
        // Half a unit inside the sides, so a wall the player brushes is not taken for floor or
        // ceiling.
        const float inner = m_half.x - 0.5f;
        if (velocity.y > 0.0f && (_solid({feet.x - inner, feet.y + 2.0f * m_half.y}) ||
                                  _solid({feet.x + inner, feet.y + 2.0f * m_half.y}))) {
            velocity.y = 0.0f;
        }
        landing.hurt = landing.hurt || _touches_hazard({feet.x, feet.y + m_half.y});
        // Tested only while falling, or the floor just left would count as a landing; the hazard
        // test comes before it so the landing spot is included.
        if (velocity.y <= 0.0f && (_solid({feet.x - inner, feet.y}) || _solid({feet.x + inner, feet.y}))) {
            landing.landed = true;
            landing.feet = feet;
            return landing;
        }
    }
    return landing;
}

bool PlaythroughBot::_solid(glm::vec2 point) const {
    // The zero vector makes the raycast a test of one point.
    return Raycast(get_collision_world(m_engine.m_gameSpace), glm::vec3(point, 0.0f), glm::vec2(0.0f), m_player).m_hit;
}

bool PlaythroughBot::_ground_below(glm::vec2 feet, float depth) const {
    // Depth 30 gives 30 probes, from 0.5 to 29.5 below the feet.
    for (float down = 0.5f; down <= depth; down += 1.0f) {
        if (_solid({feet.x, feet.y - down})) {
            return true;
        }
    }
    return false;
}

bool PlaythroughBot::_touches_hazard(glm::vec2 centre) const {
    for (const Box& box : m_hazards) {
        if (centre.x + m_half.x > box.min.x && centre.x - m_half.x < box.max.x && centre.y + m_half.y > box.min.y &&
            centre.y - m_half.y < box.max.y) {
            return true;
        }
    }
    return false;
}

void PlaythroughBot::_collect_hazards() {
    m_hazards.clear();
    for (const std::shared_ptr<Object>& object : m_engine.m_gameSpace.get_object_mgr()->get_objects()) {
        const Behavior* behavior = object->get_component<Behavior>();
        const Transform* transform = object->get_component<Transform>();
        if (behavior && transform && behavior->has_script("Hazard")) {
            const glm::vec2 centre(transform->get_world_position());
            // The scale is taken as the full size, whatever its sign: scale (10, -4) at (50, 0)
            // gives a box from (45, -2) to (55, 2).
            const glm::vec2 half = glm::abs(glm::vec2(transform->get_scale())) / 2.0f;
            m_hazards.push_back({centre - half, centre + half});
        }
    }
}
