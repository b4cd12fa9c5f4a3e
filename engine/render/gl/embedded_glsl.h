#pragma once

namespace engine::gl {

// The engine's own GLSL files (shaders/engine/*.glsl), by file stem.
struct EmbeddedGlsl {
    const char* name;
    const char* source;
};

// Ends with a {nullptr, nullptr} entry.
extern const EmbeddedGlsl kEmbeddedGlsl[];

}  // namespace engine::gl
