#pragma once

#include <cstdint>
#include <string>

// One kind of the enemy catalogue: its id (also the loot id and the prefix of
// the spawned nodes' names), display name, scene, and the experience of a kill
// in phase 1.
struct EnemigoConfig {
    std::string id = "robot_asalto";
    std::string nombre = "Robot de asalto";
    // Scene path; empty when the kind cannot be spawned yet.
    std::string escena;
    int64_t xp_base = 10;
    // Kept with the entry; a phase's boss is chosen by the wave configuration.
    bool es_jefe = false;
};
