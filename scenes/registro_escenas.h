#pragma once

// Registers every scene of the game under its path: called once at start-up,
// before the first scene change.
void registrar_escenas();
