#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine::gl {

// Source text of an engine GLSL file by stem ("scene_vertex"); empty if unknown.
const char* engine_glsl(std::string_view stem);

// A linked program with a uniform location cache.
class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // False (and the log in *error) when a stage fails to compile or link.
    bool build(const std::string& vertex_source, const std::string& fragment_source, std::string* error);
    bool valid() const { return id_ != 0; }
    GLuint id() const { return id_; }
    // -1 when the program has no such active uniform.
    GLint location(const std::string& name);
    // Binds the FrameBlock uniform block to binding 0 when the program uses it.
    void bind_frame_block();

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine::gl
