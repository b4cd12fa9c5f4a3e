#pragma once

// Registers the enemy and enemy-effect scenes under their paths.
void registrar_escenas_enemigos();
