// StateDump: the text that says where a run ended, for comparing two runs line by line: each space's level,
// every game object's name and position (to 1e-4), the player's health and each sound event's state.
#pragma once

#include <string>

class Engine;

std::string dump_state(Engine& engine);
// The health of the game space's "Player"; false without one.
bool read_player_health(Engine& engine, double& health);
