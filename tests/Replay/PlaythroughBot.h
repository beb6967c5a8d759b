// PlaythroughBot: plays the game from the main menu to its end as a player would, with keys of its own
// delivered as a window delivers them, so that the input logger records them; the menus by keys too, so the
// macro plays at any window size: Play, a pause with a visit to the key bindings (jump rebound) and Resume,
// then each level steered to its exit: running, jumping onto higher ground, trampolines and over gaps and
// hazards, except into the first hazard (a hurt). At most one event a frame, as playback replays them. The
// deterministic run's recording mode owns it.
#pragma once

#include "Input/LoopbackInjector.h"

#include <glm/glm.hpp>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Engine;
class Object;
class Space;

class PlaythroughBot {
public:
    explicit PlaythroughBot(Engine& engine);
    ~PlaythroughBot();
    PlaythroughBot(const PlaythroughBot&) = delete;
    PlaythroughBot& operator=(const PlaythroughBot&) = delete;

    // Once a frame before the engine's update: what the bot sees decides, then at most one event goes out.
    void step();

private:
    struct Event {
        int code = 0;     // key code
        int action = 0;   // 1 press, 0 release
    };
    // One step of the menu script: waits until `ready`, then `act` until it says the step is done.
    struct MenuStep {
        std::function<bool()> ready;
        std::function<bool()> act;
    };
    struct Box {
        glm::vec2 min;
        glm::vec2 max;
    };

    void _build_menu_script();
    void _track_levels();
    bool _settled(const Space& space, const std::string& level) const;
    bool _press(Space& space, const std::string& name);
    void _tap(int key);
    void _deliver_one();

    void _steer();
    void _hold_direction(int direction);
    bool _should_jump(const Object& player, int direction);
    // Where a jump from `feet` would come down, and whether it meets a hazard or falls out on the way.
    struct Landing {
        bool landed = false;
        bool hurt = false;
        glm::vec2 feet{0.0f};
    };
    Landing _simulate_jump(glm::vec2 feet, int direction) const;
    bool _solid(glm::vec2 point) const;
    bool _touches_hazard(glm::vec2 centre) const;
    bool _ground_below(glm::vec2 feet, float depth) const;
    void _collect_hazards();

    Engine& m_engine;
    LoopbackInjector m_injector;
    std::deque<Event> m_events;
    std::deque<MenuStep> m_menu;
    int m_wait = 0;                                // frames before the next menu step may run
    int m_stepTaps = 0;                            // Down or Up taps of the menu step under way
    std::map<const Space*, std::string> m_levels;  // each space's level, as last seen
    std::map<const Space*, int> m_sinceChange;     // frames since it changed
    bool m_playing = false;

    const Object* m_player = nullptr;   // this frame's, for the probes to ignore
    glm::vec2 m_half{3.0f, 4.0f};       // the player's half size
    float m_runSpeed = 40.0f;
    float m_jumpSpeed = 130.0f;
    float m_gravity = 400.0f;
    std::vector<Box> m_hazards;
    bool m_hurtTaken = false;
    int m_heldDirection = 0;
    int m_heldKey = -1;
    int m_jumpKeyHeld = -1;
    int m_jumpFrames = 0;
    int m_blockedFrames = 0;
    int m_stuckFrames = 0;
    float m_bestProgress = 0.0f;
    int m_reverseFrames = 0;
    std::function<bool(int)> m_keyHook;      // the hooks the bot extends, put back when it goes
};
