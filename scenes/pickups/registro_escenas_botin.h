#pragma once

// Registers the four loot pickup scenes under their paths.
void registrar_escenas_botin();
