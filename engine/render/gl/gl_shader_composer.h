#pragma once

#include <string>
#include <vector>

namespace engine::gl {

struct ComposedSources {
    std::string vertex;
    std::string fragment;
};

enum class ComposeTarget { Scene, SceneDepth, Sky, Canvas };

// Wraps a program body of the engine's dialect (or none) into the engine's
// stage templates. `defines` are names turned into #define lines.
ComposedSources compose_program(ComposeTarget target, const std::string& user_body,
                                const std::vector<std::string>& defines);

// The body with the named functions' definitions removed (brace matched).
std::string strip_functions(const std::string& body, const std::vector<std::string>& names);

}  // namespace engine::gl
