/*
 * Builds the vertex and fragment sources of a GL program from the engine's templates and one user
 * body that may hold code for both stages. compose_program() starts a shared header, cuts the
 * other stage's entry functions out of the body with strip_functions(), turns varyings into that
 * stage's in or out, and puts the result at the template's marker. All of this is plain text
 * matching with no GLSL parser, so braces inside comments count too and must balance.
 */
#include "engine/render/gl/gl_shader_composer.h"

#include <cctype>

#include "engine/render/gl/gl_program.h"

namespace engine::gl {

namespace {

// Used on both sides of a match to accept whole words only; the cast keeps negative char values
// out of isalnum.
bool ident(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Top-level "varying" becomes "out" in the vertex stage and "in" in the fragment one.
std::string rewrite_varyings(const std::string& body, const char* keyword) {
    std::string out;
    out.reserve(body.size());
    int depth = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '{') ++depth;
        if (c == '}') --depth;
        // Both neighbours are checked, so "varying vec2 v;" becomes "out vec2 v;" while
        // "varying_x" stays as it is.
        if (depth == 0 && body.compare(i, 7, "varying") == 0 && (i == 0 || !ident(body[i - 1])) &&
            (i + 7 >= body.size() || !ident(body[i + 7]))) {
            out += keyword;
            // Together with the loop's own increment this skips the 7 letters of the keyword.
            i += 6;
            continue;
        }
        out += c;
    }
    return out;
}

// Replaces the first marker only. A text without one comes back unchanged, and the user code is
// then left out.
std::string replace_marker(std::string text, const std::string& user) {
    const std::string marker = "//@USER";
    const size_t p = text.find(marker);
    if (p != std::string::npos) text.replace(p, marker.size(), user);
    return text;
}

}  // namespace

// A match counts as a definition when the whole word follows "void" and is followed by a parameter
// list and an opening brace. Calls and prototypes are therefore passed over, and overloads of one
// name are all removed.
std::string strip_functions(const std::string& body, const std::vector<std::string>& names) {
    std::string out = body;
    for (const std::string& name : names) {
        size_t search = 0;
        while (true) {
            size_t p = out.find(name, search);
            if (p == std::string::npos) break;
            search = p + 1;
            if (p > 0 && ident(out[p - 1])) continue;
            size_t q = p + name.size();
            if (q < out.size() && ident(out[q])) continue;
            size_t b = p;
            while (b > 0 && std::isspace(static_cast<unsigned char>(out[b - 1]))) --b;
            if (b < 4 || out.compare(b - 4, 4, "void") != 0) continue;
            while (q < out.size() && std::isspace(static_cast<unsigned char>(out[q]))) ++q;
            if (q >= out.size() || out[q] != '(') continue;
            const size_t close_paren = out.find(')', q);
            if (close_paren == std::string::npos) break;
            size_t brace = close_paren + 1;
            while (brace < out.size() && std::isspace(static_cast<unsigned char>(out[brace]))) ++brace;
            if (brace >= out.size() || out[brace] != '{') continue;  // a declaration only
            int depth = 0;
            size_t end = brace;
            for (; end < out.size(); ++end) {
                if (out[end] == '{') ++depth;
                if (out[end] == '}' && --depth == 0) break;
            }
            // With no matching closing brace the rest of the body is left as it is for this name.
            if (end >= out.size()) break;
            // Keep the newlines so error line numbers stay close.
            std::string blank;
            // A function spread over three lines leaves two newlines behind.
            for (size_t k = b - 4; k <= end; ++k)
                if (out[k] == '\n') blank += '\n';
            out.replace(b - 4, end - (b - 4) + 1, blank);
            search = b - 4;
        }
    }
    return out;
}

ComposedSources compose_program(ComposeTarget target, const std::string& user_body,
                                const std::vector<std::string>& defines) {
    // GLSL wants #version before anything else, so the defines follow it, and they come before the
    // frame block so that it can test them.
    std::string header = "#version 330 core\n";
    for (const std::string& d : defines) header += "#define " + d + "\n";
    ComposedSources out;
    switch (target) {
        case ComposeTarget::Scene:
        case ComposeTarget::SceneDepth: {
            header += engine_glsl("frame_block");
            // Added after the frame block, so the templates and the user code see DEPTH_PASS but
            // the frame block does not.
            if (target == ComposeTarget::SceneDepth) header += "#define DEPTH_PASS\n";
            const std::string vs_user =
                rewrite_varyings(strip_functions(user_body, {"fragment", "light"}), "out");
            out.vertex = header + replace_marker(engine_glsl("scene_vertex"), vs_user);
            // The depth fragment takes no user code, yet the vertex stage above still does, so
            // vertices moved by the user's vertex() move in the depth pass too.
            if (target == ComposeTarget::SceneDepth) {
                out.fragment = header + engine_glsl("depth_fragment");
            } else {
                const std::string fs_user = rewrite_varyings(strip_functions(user_body, {"vertex"}), "in");
                out.fragment = header + replace_marker(engine_glsl("scene_fragment"), fs_user);
            }
            break;
        }
        case ComposeTarget::Sky:
            header += engine_glsl("frame_block");
            out.vertex = header + engine_glsl("sky_vertex");
            // The sky body goes whole into the fragment stage, with no functions removed and no
            // varyings rewritten.
            out.fragment = header + replace_marker(engine_glsl("sky_fragment"), user_body);
            break;
        case ComposeTarget::Canvas: {
            const std::string vs_user = rewrite_varyings(strip_functions(user_body, {"fragment"}), "out");
            const std::string fs_user = rewrite_varyings(strip_functions(user_body, {"vertex"}), "in");
            out.vertex = header + replace_marker(engine_glsl("canvas_vertex"), vs_user);
            out.fragment = header + replace_marker(engine_glsl("canvas_fragment"), fs_user);
            break;
        }
    }
    return out;
}

}  // namespace engine::gl
