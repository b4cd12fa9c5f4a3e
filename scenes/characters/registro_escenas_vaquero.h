#pragma once

// Registers the cowboy's scenes: the character, the bullet look and the
// developer practice scene.
void registrar_escenas_vaquero();
