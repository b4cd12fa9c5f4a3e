/*
 * Finds embedded shader sources by name and turns a vertex and fragment pair into a linked OpenGL
 * program. Building compiles both stages, links them and swaps the result in only when everything
 * succeeded, so a failed rebuild leaves the earlier program usable. Uniform locations are looked
 * up on demand and remembered until the next successful build.
 */
#include "engine/render/gl/gl_program.h"

#include <vector>

#include "engine/render/gl/embedded_glsl.h"

namespace engine::gl {

const char* engine_glsl(std::string_view stem) {
    for (const EmbeddedGlsl* e = kEmbeddedGlsl; e->name; ++e)
        if (stem == e->name) return e->source;
    return "";
}

namespace {

// Returns 0 on failure, with the shader object already deleted and the stage named in the log.
GLuint compile(GLenum stage, const std::string& source, std::string* error) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so an empty log still reads as a terminated string.
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        if (error) *error = std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

bool Program::build(const std::string& vs, const std::string& fs, std::string* error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked here; GL frees them together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        if (error) *error = std::string("link: ") + log.data();
        glDeleteProgram(p);
        return false;
    }
    if (id_) glDeleteProgram(id_);
    id_ = p;
    // Locations belong to one linked program, so the old ones mean nothing for the new id.
    locations_.clear();
    bind_frame_block();
    return true;
}

GLint Program::location(const std::string& name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    const GLint loc = glGetUniformLocation(id_, name.c_str());
    // A -1 is cached too, so absent uniforms cost one GL query.
    locations_.emplace(name, loc);
    return loc;
}

void Program::bind_frame_block() {
    // A program that does not use the block has no index for it and is left alone.
    const GLuint index = glGetUniformBlockIndex(id_, "FrameBlock");
    if (index != GL_INVALID_INDEX) glUniformBlockBinding(id_, index, 0);
}

}  // namespace engine::gl
