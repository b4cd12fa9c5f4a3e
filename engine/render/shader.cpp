#include "engine/render/shader.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "engine/io/file_system.h"
#include "engine/resources/package.h"

namespace engine {

namespace {

// The cast matters for bytes above 127: as a negative char they would be undefined input for
// isalnum.
bool is_ident(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Comments become spaces (newlines kept) so positions and line numbers hold.
std::string blank_comments(const std::string& src) {
    std::string out = src;
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '/' && out[i + 1] == '/') {
            while (i < out.size() && out[i] != '\n') out[i++] = ' ';
        } else if (out[i] == '/' && out[i + 1] == '*') {
            out[i] = out[i + 1] = ' ';
            i += 2;
            while (i + 1 < out.size() && !(out[i] == '*' && out[i + 1] == '/')) {
                if (out[i] != '\n') out[i] = ' ';
                ++i;
            }
            if (i + 1 < out.size()) out[i] = out[i + 1] = ' ';
            ++i;
        }
    }
    return out;
}

std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// A hit counts when no identifier character touches it: SCREEN_TEXTURE is found in
// "texture(SCREEN_TEXTURE, UV)" but not in "MY_SCREEN_TEXTURE".
bool has_word(const std::string& text, const std::string& word, size_t from = 0) {
    for (size_t p = text.find(word, from); p != std::string::npos; p = text.find(word, p + 1)) {
        const bool left = p == 0 || !is_ident(text[p - 1]);
        const bool right = p + word.size() >= text.size() || !is_ident(text[p + word.size()]);
        if (left && right) return true;
    }
    return false;
}

// "void name ( )" at any position.
bool has_function(const std::string& text, const std::string& name) {
    for (size_t p = text.find(name); p != std::string::npos; p = text.find(name, p + 1)) {
        if (p > 0 && is_ident(text[p - 1])) continue;
        size_t q = p + name.size();
        if (q < text.size() && is_ident(text[q])) continue;
        // Step back over blanks and compare the four characters before them. In "void  light ("
        // the name starts at 6, b moves back to 4, and characters 0 to 3 are "void".
        size_t b = p;
        while (b > 0 && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
        if (b < 4 || text.compare(b - 4, 4, "void") != 0) continue;
        while (q < text.size() && std::isspace(static_cast<unsigned char>(text[q]))) ++q;
        if (q < text.size() && text[q] == '(') return true;
    }
    return false;
}

// An assignment to `word` (=, +=, *=, ...) but not a comparison.
bool assigns(const std::string& text, const std::string& word) {
    for (size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) {
        if (p > 0 && is_ident(text[p - 1])) continue;
        size_t q = p + word.size();
        if (q < text.size() && is_ident(text[q])) continue;
        while (q < text.size() && std::isspace(static_cast<unsigned char>(text[q]))) ++q;
        // Compound forms need the operator right before '=', as in "ALPHA *= 0.5". "ALPHA <= x"
        // passes neither this test nor the next, and "ALPHA == 1.0" is stopped by the next one's
        // look at the second '='.
        if (q + 1 < text.size() && std::string("+-*/").find(text[q]) != std::string::npos && text[q + 1] == '=')
            return true;
        if (q < text.size() && text[q] == '=' && (q + 1 >= text.size() || text[q + 1] != '=')) return true;
    }
    return false;
}

UniformType type_from_name(const std::string& t) {
    if (t == "bool") return UniformType::Bool;
    if (t == "int") return UniformType::Int;
    if (t == "float") return UniformType::Float;
    if (t == "vec2") return UniformType::Vec2;
    if (t == "vec3") return UniformType::Vec3;
    if (t == "vec4") return UniformType::Vec4;
    if (t == "sampler2D") return UniformType::Sampler2D;
    return UniformType::None;
}

// Numbers of "1.0", "vec3(1, 0.5, 2)" or "vec4(0.5)"; false when not literal.
bool parse_numbers(const std::string& text, std::vector<double>& out) {
    std::string s = trim(text);
    const size_t open = s.find('(');
    if (open != std::string::npos) {
        if (s.back() != ')') return false;
        // Keep what lies between the first '(' and the final ')': "vec3(1, 0.5, 2)" becomes "1,
        // 0.5, 2". The constructor's name is not compared with the uniform's type.
        s = s.substr(open + 1, s.size() - open - 2);
    }
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, ',')) {
        item = trim(item);
        if (item.empty()) return false;
        char* end = nullptr;
        const double v = std::strtod(item.c_str(), &end);
        if (end == item.c_str()) return false;
        while (*end == 'f' || *end == 'F' || *end == 'u' || *end == 'U') ++end;
        // Leftover text means an expression, not a literal: "1.0f" passes once its suffix is
        // skipped, while "2.0 * PI" is refused.
        if (*end != '\0') return false;
        out.push_back(v);
    }
    return !out.empty();
}

// A texture gets a null pointer but still the Sampler2D type, so a supported uniform without a
// default is not nil.
ShaderValue zero_of(UniformType t) {
    switch (t) {
        case UniformType::Bool: return ShaderValue(false);
        case UniformType::Int: return ShaderValue(0);
        case UniformType::Float: return ShaderValue(0.0);
        case UniformType::Vec2: return ShaderValue(Vector2());
        case UniformType::Vec3: return ShaderValue(Vector3());
        case UniformType::Vec4: return ShaderValue(Color(0, 0, 0, 0));
        case UniformType::Sampler2D: return ShaderValue(std::shared_ptr<Texture2D>());
        case UniformType::None: break;
    }
    return {};
}

// On failure `out` is left untouched, so set_code() keeps the zero value it stored beforehand.
// Textures have no literal form and fail here.
bool parse_default(UniformType t, const std::string& text, ShaderValue& out) {
    const std::string s = trim(text);
    if (t == UniformType::Bool) {
        if (s == "true" || s == "false") {
            out = ShaderValue(s == "true");
            return true;
        }
        return false;
    }
    std::vector<double> n;
    if (!parse_numbers(s, n)) return false;
    // A single number fills every component, as in GLSL: vec3(0.5) gives (0.5, 0.5, 0.5).
    // Otherwise missing components are 0, so vec4(1, 0.5) gives (1, 0.5, 0, 0).
    auto at = [&](size_t i) { return n.size() == 1 ? n[0] : (i < n.size() ? n[i] : 0.0); };
    switch (t) {
        case UniformType::Int: out = ShaderValue(static_cast<int64_t>(n[0])); return true;
        case UniformType::Float: out = ShaderValue(n[0]); return true;
        case UniformType::Vec2: out = ShaderValue(Vector2(at(0), at(1))); return true;
        case UniformType::Vec3: out = ShaderValue(Vector3(at(0), at(1), at(2))); return true;
        case UniformType::Vec4: out = ShaderValue(Color(at(0), at(1), at(2), at(3))); return true;
        default: return false;
    }
}

}  // namespace

std::shared_ptr<Shader> Shader::from_source(std::string code) {
    auto s = std::make_shared<Shader>();
    s->set_code(std::move(code));
    return s;
}

std::string Shader::resolve_path(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::string p = path;
    // The dot is searched for from the last slash on, so a dotted folder is not taken for an
    // extension: "shaders/v1.2/water" becomes "shaders/v1.2/water.glsl".
    const size_t slash = p.find_last_of('/');
    if (p.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) p += ".glsl";
    const std::string in_package = Package::path(p);
    // When the package gives an empty path, the relative name itself goes to the file system.
    return in_package.empty() ? p : in_package;
}

std::shared_ptr<Shader> Shader::load(const std::string& path, std::string* error) {
    auto text = file_system::read(resolve_path(path));
    if (!text) {
        if (error) *error = "cannot read shader file: " + path;
        return nullptr;
    }
    auto s = from_source(std::move(*text));
    // Stores the path as the caller wrote it, without the added extension or the package location.
    s->set_path(path);
    return s;
}

// The pointer goes into uniforms_, so it must not be kept across set_code(), which clears that
// list.
const ShaderUniform* Shader::find_uniform(const std::string& name) const {
    for (const ShaderUniform& u : uniforms_)
        if (u.name == name) return &u;
    return nullptr;
}

// Resets what the previous source left behind before parsing, so a shader can be given new code in
// place. The version goes up even when the text is the same.
void Shader::set_code(std::string code) {
    code_ = std::move(code);
    ++version_;
    kind_ = ShaderKind::Spatial;
    modes_ = ShaderModes();
    uniforms_.clear();
    warnings_.clear();

    const std::string clean = blank_comments(code_);
    std::string body;
    body.reserve(clean.size());
    int depth = 0;
    size_t i = 0;
    while (i < clean.size()) {
        const char c = clean[i];
        // Directive lines.
        if (c == '#' && (i == 0 || clean[i - 1] == '\n' || std::isspace(static_cast<unsigned char>(clean[i - 1])))) {
            // A directive is consumed up to its newline as one unit, so braces in a #define do not
            // change the depth count.
            size_t end = clean.find('\n', i);
            if (end == std::string::npos) end = clean.size();
            std::stringstream line(clean.substr(i + 1, end - i - 1));
            std::string word, what;
            line >> word >> what;
            if (word == "pragma" && what == "kind") {
                std::string k;
                line >> k;
                if (k == "spatial") kind_ = ShaderKind::Spatial;
                else if (k == "canvas") kind_ = ShaderKind::Canvas;
                else if (k == "sky") kind_ = ShaderKind::Sky;
                else warnings_ += "unknown shader kind '" + k + "'\n";
                body += '\n';
            } else if (word == "pragma" && what == "mode") {
                std::string f;
                while (line >> f) {
                    if (f == "unshaded") modes_.unshaded = true;
                    else if (f == "cull_front") modes_.cull = CullMode::Front;
                    else if (f == "cull_disabled") modes_.cull = CullMode::Disabled;
                    else if (f == "cull_back") modes_.cull = CullMode::Back;
                    else if (f == "blend_alpha") modes_.blend_alpha = true;
                    else if (f == "blend_add") modes_.blend_add = true;
                    else if (f == "depth_test_off") modes_.depth_test_off = true;
                    else if (f == "depth_write_off") modes_.depth_write_off = true;
                    else if (f == "shadows_off") modes_.shadows_off = true;
                    else if (f == "fog_off") modes_.fog_off = true;
                    else warnings_ += "unknown mode '" + f + "'\n";
                }
                body += '\n';
            } else {
                // Other directives, such as #define, pass through to GLSL.
                body.append(clean, i, end - i);
                body += '\n';
            }
            i = end + 1;
            continue;
        }
        // Depth tells global declarations from code inside braces; uniforms are parsed at depth 0
        // alone.
        if (c == '{') ++depth;
        if (c == '}') --depth;
        // Top-level uniform declarations.
        if (depth == 0 && c == 'u' && clean.compare(i, 7, "uniform") == 0 && (i == 0 || !is_ident(clean[i - 1])) &&
            i + 7 < clean.size() && !is_ident(clean[i + 7])) {
            const size_t semi = clean.find(';', i);
            if (semi == std::string::npos) {
                warnings_ += "uniform without ';'\n";
                body.append(clean, i, std::string::npos);
                break;
            }
            const std::string decl = clean.substr(i + 7, semi - i - 7);
            const size_t eq = decl.find('=');
            // With no '=', eq is npos and this takes the whole declaration.
            std::stringstream head(decl.substr(0, eq));
            std::string precision_or_type, name;
            head >> precision_or_type;
            if (precision_or_type == "lowp" || precision_or_type == "mediump" || precision_or_type == "highp")
                head >> precision_or_type;
            head >> name;
            ShaderUniform u;
            u.name = name;
            u.type = type_from_name(precision_or_type);
            if (u.type == UniformType::None || name.empty()) {
                warnings_ += "unsupported uniform: " + trim(decl) + "\n";
            } else {
                u.default_value = zero_of(u.type);
                if (eq != std::string::npos && !parse_default(u.type, decl.substr(eq + 1), u.default_value))
                    warnings_ += "default of '" + name + "' is not a literal\n";
                uniforms_.push_back(u);
            }
            // The default and the precision word are dropped: "uniform highp float speed = 2.0;"
            // becomes "uniform float speed;", with 2.0 kept in default_value. An unsupported type
            // is still declared here, though it is not in uniforms_.
            body += "uniform " + precision_or_type + " " + name + ";";
            // Keep line numbers of GLSL errors equal to the source's.
            for (size_t k = i; k < semi; ++k)
                if (clean[k] == '\n') body += '\n';
            i = semi + 1;
            continue;
        }
        body += c;
        ++i;
    }
    body_ = std::move(body);

    has_vertex_ = has_function(body_, "vertex");
    has_fragment_ = has_function(body_, "fragment");
    has_light_ = has_function(body_, "light");
    has_sky_ = has_function(body_, "sky");
    // For a spatial shader this alone makes is_transparent() true. The text is searched, not run,
    // so an assignment in a branch that is never taken counts too.
    writes_alpha_ = kind_ == ShaderKind::Spatial && assigns(body_, "ALPHA");
    reads_screen_ = has_word(body_, "SCREEN_TEXTURE");
}

}  // namespace engine
