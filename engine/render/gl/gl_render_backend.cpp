// The OpenGL 3.3 core renderer: shadow map, opaque geometry batched into
// instanced draws, next passes, sorted transparent geometry and labels, then
// the canvas, all into an offscreen target that is blitted to the window and
// read back for captures.
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/math/basis.h"
#include "engine/render/detail/frame_data.h"
#include "engine/render/detail/glyph_atlas.h"
#include "engine/render/detail/scene_collector.h"
#include "engine/render/environment.h"
#include "engine/render/gl/gl_frame_block.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_resources.h"
#include "engine/render/gl/gl_shader_composer.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/multimesh.h"
#include "engine/render/render_backend.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/render/viewport.h"

namespace engine {

namespace {

// A plain opaque standard look (no texture, no cut-out) leaves the same depth
// whatever its colours: such looks share a small class number by their face
// culling; any other look is a class of its own (its address).
uintptr_t depth_class(const Material* m) {
    // Each of these can change which pixels reach the depth buffer or where they land, so such a
    // look cannot be swapped for another plain one.
    const auto* s = as_standard(m);
    if (!s || s->albedo_texture || s->transparency.get() != StandardMaterial3D::Transparency::Disabled ||
        s->billboard_mode != BillboardMode::Disabled || s->no_depth_test)
        return reinterpret_cast<uintptr_t>(m);
    // Face culling still decides which triangles leave depth, so it alone tells plain looks apart.
    // The added 1 starts the plain classes above zero.
    return 1 + static_cast<uintptr_t>(s->cull_mode);
}
// Class numbers below this are plain looks; any other class is an address.
constexpr uintptr_t kDepthClasses = 16;

// Orders looks by what they draw, so that equal looks held by different
// actors (each its own copy, so a tint stays on one) sort together and compare
// equal: standard looks by their values, shader looks by their shader and
// parameters. A look with a next pass, or of another kind, is ordered by its
// address. The kind goes first, so the order stays one order.
int look_kind(const Material* m) {
    // A missing material and one with a next pass both go by address, so two looks with next
    // passes are equal only when they are the same object.
    if (!m || m->next_pass) return 2;
    if (as_standard(m)) return 0;
    if (as_shader(m)) return 1;
    return 2;
}

// Orders by type first, so the later branches can read both values the same way. Textures compare
// by address, not content.
int compare_values(const ShaderValue& a, const ShaderValue& b) {
    if (a.type() != b.type()) return a.type() < b.type() ? -1 : 1;
    if (a.type() == UniformType::Sampler2D) {
        const Texture2D *x = a.as_texture().get(), *y = b.as_texture().get();
        return x == y ? 0 : (std::less<const Texture2D*>()(x, y) ? -1 : 1);
    }
    if (a.type() == UniformType::Bool || a.type() == UniformType::Int)
        return a.as_int() == b.as_int() ? 0 : (a.as_int() < b.as_int() ? -1 : 1);
    // The types left over are read as colours; the first component that differs decides.
    const Color u = a.as_color(), v = b.as_color();
    for (const auto& [p, q] : {std::pair{u.r, v.r}, {u.g, v.g}, {u.b, v.b}, {u.a, v.a}})
        if (p != q) return p < q ? -1 : 1;
    return 0;
}

// Compares from cheap to costly: shader address, priority, parameter count, then the parameters
// themselves. Two looks are equal only when the same names come in the same order with equal
// values.
int compare_shader_looks(const ShaderMaterial& x, const ShaderMaterial& y) {
    const Shader *s = x.get_shader().get(), *t = y.get_shader().get();
    if (s != t) return std::less<const Shader*>()(s, t) ? -1 : 1;
    if (x.render_priority != y.render_priority) return x.render_priority < y.render_priority ? -1 : 1;
    const auto& p = x.get_parameters();
    const auto& q = y.get_parameters();
    if (p.size() != q.size()) return p.size() < q.size() ? -1 : 1;
    for (auto i = p.begin(), j = q.begin(); i != p.end(); ++i, ++j) {
        if (i->first != j->first) return i->first < j->first ? -1 : 1;
        if (const int c = compare_values(i->second, j->second)) return c;
    }
    return 0;
}

// Returns a negative, zero or positive number, as index_looks needs both for sorting and for
// spotting equal neighbours.
int compare_looks(const Material* a, const Material* b) {
    if (a == b) return 0;
    const int ka = look_kind(a), kb = look_kind(b);
    if (ka != kb) return ka < kb ? -1 : 1;
    if (ka == 2) return std::less<const Material*>()(a, b) ? -1 : 1;
    // The casts here and below rest on look_kind, which has already checked the class of both
    // looks.
    if (ka == 1) return compare_shader_looks(static_cast<const ShaderMaterial&>(*a), static_cast<const ShaderMaterial&>(*b));
    const auto* x = static_cast<const StandardMaterial3D*>(a);
    const auto* y = static_cast<const StandardMaterial3D*>(b);
    if (x->albedo_texture != y->albedo_texture)
        return std::less<const Texture2D*>()(x->albedo_texture.get(), y->albedo_texture.get()) ? -1 : 1;
    // Flattens a look into numbers compared in this order. A property that affects drawing has to
    // appear here: looks that compare equal may be drawn in one batch with the first one's values.
    // The last entry packs two properties: priority 3 gives 6, or 7 with shadows disabled, and
    // priority 4 starts at 8.
    const auto values = [](const StandardMaterial3D& m) {
        const Color& c = m.albedo_color;
        const Color& e = m.emission;
        return std::array<double, 28>{c.r, c.g, c.b, c.a, m.uv1_scale.x, m.uv1_scale.y, m.uv1_scale.z,
                                      m.uv1_offset.x, m.uv1_offset.y, m.uv1_offset.z,
                                      double(m.vertex_color_use_as_albedo), m.roughness, m.metallic, m.specular,
                                      double(m.emission_enabled), e.r, e.g, e.b, m.emission_energy_multiplier,
                                      double(m.unshaded), double(m.transparency.get()), m.alpha_scissor_threshold,
                                      double(m.cull_mode), double(m.no_depth_test), double(m.billboard_mode),
                                      double(m.billboard_keep_scale), double(m.disable_fog),
                                      double(m.disable_shadows) + 2.0 * m.render_priority};
    };
    const auto u = values(*x), v = values(*y);
    for (size_t i = 0; i < u.size(); ++i)
        if (u[i] != v[i]) return u[i] < v[i] ? -1 : 1;
    return 0;
}

// The depth pass's order: the plain classes first, by class; then every
// other look by what it draws, so equal looks of different actors meet.
int compare_depth_looks(const Material* a, const Material* b) {
    // A plain class always sorts ahead of an address class, and two plain looks compare by class
    // number alone, so their colours and textures are never looked at.
    const uintptr_t ca = depth_class(a), cb = depth_class(b);
    const bool pa = ca < kDepthClasses, pb = cb < kDepthClasses;
    if (pa || pb) return pa && pb ? (ca == cb ? 0 : (ca < cb ? -1 : 1)) : (pa ? -1 : 1);
    return compare_looks(a, b);
}

// The light's orthographic volume as one affine map from the world to its
// unit cube; a box wholly outside that cube leaves no mark on the shadow map.
struct LightBox {
    double m[3][4];  // rows of the map
    // True when the map's bottom row is 0, 0, 0, 1: w then stays 1 and no perspective divide is
    // needed.
    bool affine = false;
    // The complete matrix, kept for the corner test when the map is not affine.
    Projection full;

    LightBox(const Transform3D& light_xform, const Projection& light_proj)
        : full(light_proj * Projection::from_transform(light_xform.affine_inverse())) {
        affine = full.m[0][3] == 0.0 && full.m[1][3] == 0.0 && full.m[2][3] == 0.0 && full.m[3][3] == 1.0;
        // Projection is indexed column first, `m` row first, so this transposes.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) m[r][c] = full.m[c][r];
    }

    // Tests the box per axis of the light's cube by its centre and half extent, which costs far
    // less than moving eight corners. With a centre at 1.4 and a reach of 0.3 the nearest side is
    // at 1.1, beyond 1, so the box is outside. A box reported as not outside may still miss the
    // cube.
    bool outside(const AABB& box) const {
        if (!affine) return outside_by_corners(box);
        const Vector3 h = box.size * 0.5, c = box.position + h;
        for (int r = 0; r < 3; ++r) {
            const double centre = m[r][0] * c.x + m[r][1] * c.y + m[r][2] * c.z + m[r][3];
            // Absolute values give the half extent of the turned box along this axis, whichever
            // way the axis points.
            const double reach = std::abs(m[r][0]) * h.x + std::abs(m[r][1]) * h.y + std::abs(m[r][2]) * h.z;
            // A hair of slack: a box touching the cube is kept, as the corners kept it.
            const double slack = 1e-9 * (1.0 + std::abs(centre) + reach);
            if (centre + reach < -1.0 - slack || centre - reach > 1.0 + slack) return true;
        }
        return false;
    }

    // The general form: it moves all eight corners through the full matrix and compares their
    // bounds with the cube.
    bool outside_by_corners(const AABB& box) const {
        // Inverted bounds, so the first corner replaces both.
        Vector3 lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
        const Vector3 a = box.position, e = box.get_end();
        for (int i = 0; i < 8; ++i) {
            // The three low bits of `i` pick the end on each axis: 5 is binary 101, so x and z
            // come from the far end and y from the near one.
            const Vector3 n = full.xform_point(Vector3((i & 1) ? e.x : a.x, (i & 2) ? e.y : a.y, (i & 4) ? e.z : a.z));
            lo = Vector3(std::min(lo.x, n.x), std::min(lo.y, n.y), std::min(lo.z, n.z));
            hi = Vector3(std::max(hi.x, n.x), std::max(hi.y, n.y), std::max(hi.z, n.z));
        }
        return hi.x < -1.0 || lo.x > 1.0 || hi.y < -1.0 || lo.y > 1.0 || hi.z < -1.0 || lo.z > 1.0;
    }
};

// What of the world can take the sun's shadow: the camera's view up to the
// shadow's reach, as planes facing inward. A caster shades only what lies
// beyond it along the light, so one whose box, swept along the light, stays
// outside a plane darkens nothing on screen. The box is grown by `margin` for
// the map's filtering, the receivers' offset lookups and the depth offset.
struct ShadowReach {
    // Each plane is a normal and an offset; a point is inside when the dot product plus the offset
    // is not negative.
    double planes[6][4];
    // The direction the light travels, along which casters are swept.
    Vector3 dir;
    double margin = 0.0;

    ShadowReach(const detail::CameraData& cam, const Vector3& light_dir, double reach, double margin_)
        : dir(light_dir), margin(margin_) {
        // Normalised, so the margin is in metres.
        (cam.projection * Projection::from_transform(cam.transform.affine_inverse())).clip_planes(planes);
        // Dividing all four numbers by the normal's length makes the plane equation give a
        // distance. A zero normal is divided by 1 instead.
        for (auto& p : planes) {
            const double len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            for (double& v : p) v /= len > 0.0 ? len : 1.0;
        }
        // The far plane gives way to the shadow's reach along the view axis:
        // nothing beyond it is shadowed.
        const Vector3 fwd = (-cam.transform.basis.z).normalized();
        // Index 5 is the far plane. For a camera at the origin looking down -z with a reach of 100
        // this is (0, 0, 1, 100): a point at z = -40 gives 60 and is inside, one at z = -120 gives
        // -20 and is outside.
        planes[5][0] = -fwd.x, planes[5][1] = -fwd.y, planes[5][2] = -fwd.z;
        planes[5][3] = fwd.dot(cam.transform.origin) + reach;
    }

    // One plane is enough to drop a caster: its box starts outside and the light does not carry it
    // inwards. A box that passes may still cast nothing visible, which costs a draw but loses no
    // shadow.
    bool misses(const AABB& box) const {
        const Vector3 h = box.size * 0.5, c = box.position + h;
        for (const auto& p : planes) {
            const double toward = p[0] * dir.x + p[1] * dir.y + p[2] * dir.z;
            if (toward > 0.0) continue;  // the sweep reaches inside this plane
            // The distance of the box corner lying farthest inside the plane. If even that is more
            // than the margin outside, so is the rest of the box.
            const double best = p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] +
                                std::abs(p[0]) * h.x + std::abs(p[1]) * h.y + std::abs(p[2]) * h.z;
            if (best < -margin) return true;
        }
        return false;
    }
};

// One distinct look of the frame: its place in the colour pass's and the
// depth pass's orders (equal looks share a place) and its programs, found
// once a frame instead of once a draw.
struct Look {
    const Material* material = nullptr;
    uintptr_t depth_class = 0;
    // Filled by index_looks; equal numbers mean the looks may share a draw in the colour pass.
    uint32_t rank = 0;
    // The same for the depth pass, where looks that differ only in colour are equal too.
    uint32_t depth_rank = 0;
    gl::Program* programs[8] = {};  // by skinned | depth << 1 | rigid << 2
    // Kept apart from the pointers, since a null program is a remembered result as well.
    bool found[8] = {};
};

// Opaque geometry and shadow casters sort alike: skinned last, then by look
// (in the order of the pass, `Rank`), then by what they draw.
template <uint32_t Look::*Rank>
struct ByState {
    // Must be the list that the items' `look` indices were made for.
    const std::vector<Look>* looks;
    bool operator()(const detail::DrawItem* a, const detail::DrawItem* b) const {
        // Every comparison falls through only on equality, which gives std::sort the strict order
        // it requires.
        if (a->skinned != b->skinned) return a->skinned < b->skinned;
        const uint32_t ra = (*looks)[a->look].*Rank, rb = (*looks)[b->look].*Rank;
        if (ra != rb) return ra < rb;
        if (a->mesh != b->mesh) return std::less<const Mesh*>()(a->mesh, b->mesh);
        if (a->surface != b->surface) return a->surface < b->surface;
        if (a->mirrored != b->mirrored) return a->mirrored < b->mirrored;
        // Among looks of equal rank, items holding the same material object end up side by side.
        return std::less<const Material*>()(a->material, b->material);
    }
};

using detail::DrawItem;
using detail::FrameData;
// The stats count this thread's CPU time, so other processes on a busy
// machine do not inflate them.
struct Clock {
    using time_point = double;
    // Milliseconds: 2 s and 500000 ns give 2000.5. Time spent waiting is not counted.
    static double now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) * 1e-6;
    }
};

// `t` has to come from the same thread, as each thread has a clock of its own.
double ms_since(Clock::time_point t) { return Clock::now() - t; }

// Written column after column, the layout GL takes when its transpose flag is false: the
// translation `m[3][0]` goes to `out[12]`.
void to_floats(const Projection& p, float out[16]) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[c * 4 + r] = static_cast<float>(p.m[c][r]);
}

void set4(float out[4], double a, double b, double c, double d) {
    out[0] = float(a), out[1] = float(b), out[2] = float(c), out[3] = float(d);
}

// Texture units.
constexpr GLint kUnitShadow = 0, kUnitBones = 1, kUnitScreen = 2, kUnitAlbedo = 3, kUnitUser = 4;

const StandardMaterial3D& default_material() {
    // Built on first use and shared from then on, so its address is stable and can be compared.
    static const StandardMaterial3D m;  // immutable: the look of a surface with no material
    return m;
}

// How a look draws in the colour pass.
struct ColourState {
    CullMode cull = CullMode::Back;
    bool depth_test = true, depth_write = true, additive = false;
};

// The single place where a material's draw state is derived; set_render_state applies it and
// order_front_to_back uses it to decide what may go before the sky.
ColourState colour_state(const Material* material, bool transparent) {
    if (!material) material = &default_material();
    ColourState st;
    st.depth_write = !transparent;
    if (auto* sm = as_shader(material); sm && sm->get_shader()) {
        const ShaderModes& m = sm->get_shader()->get_modes();
        st.cull = m.cull;
        st.depth_test = !m.depth_test_off;
        // A shader can switch depth writes off, but cannot switch them on for a transparent draw.
        if (m.depth_write_off) st.depth_write = false;
        st.additive = m.blend_add;
    } else if (auto* s = as_standard(material)) {
        st.cull = s->cull_mode;
        st.depth_test = !s->no_depth_test;
        // Without a depth test the look gives up depth writes as well.
        if (s->no_depth_test) st.depth_write = false;
    }
    return st;
}

// A frame has two halves. walk_scene fills the item lists, batches and light matrices held as
// members, then draw submits them. The lists and batches hold pointers into `frame_data_` and
// `joined_`, so they are good only until the next walk. The GL context must be current for
// construction by init, drawing and destruction.
class GlRenderBackend : public RenderBackend {
public:
    bool init(std::string* error);
    ~GlRenderBackend() override;

    bool is_null() const override { return false; }
    std::string get_adapter_name() const override { return adapter_; }
    void draw(Viewport& viewport) override;
    IoResult capture(Image& out) override;

private:
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    struct Batch {
        // The first item of the batch; its mesh, material and winding stand for all the instances.
        const DrawItem* item;
        gl::Program* program;
        uint32_t first_instance;  // in the frame's instance buffer (not for a multimesh)
        uint32_t instances;
        // Skinned and instanced: the texel of the bones buffer where the
        // instances' first bones are listed; -1 otherwise.
        int bone_table = -1;
        // Opaque colour pass: the farthest view depth of its items' boxes,
        // and whether its look tests and writes depth (then it is drawn
        // before the sky, which fills only what such looks left bare).
        double far_depth = 0.0;
        bool keeps_depth = true;
    };
    // What picks a scene program, as numbers: found without building a text key.
    struct ProgramKey {
        // Shader id and version stay 0 for looks drawn with the standard material.
        uint64_t shader = 0, version = 0;
        uint32_t flags = 0;
        bool operator==(const ProgramKey&) const = default;
    };
    struct ProgramKeyHash {
        size_t operator()(const ProgramKey& k) const {
            // A collision costs only a comparison, since equality checks all three fields.
            return std::hash<uint64_t>()(k.shader * 0x9E3779B97F4A7C15ull ^ k.version * 0xC2B2AE3D27D4EB4Full ^ k.flags);
        }
    };

    void ensure_target(int w, int h);
    void ensure_shadow(int size, bool bits16);
    void upload_atlas();
    void fill_frame_block(gl::FrameBlock& b, const Transform3D& view_camera, const Projection& proj);
    bool compute_shadow(const FrameData& f, Transform3D& light_xform, Projection& light_proj, double& texel_world);
    // `rigid`: a skinned surface whose vertices each follow one bone (see
    // Mesh::surface_is_rigid), given a program that reads that bone alone.
    gl::Program* scene_program(const Material* material, bool skinned, bool depth, bool rigid = false);
    // The slow path of scene_program, taken when the numeric key is not yet known.
    gl::Program* compose_scene_program(const Material* material, bool skinned, bool depth, bool rigid);
    // The program must be in use, as glUniform writes to the current one. The same holds for the
    // next functions that take a program.
    void set_instance_space(gl::Program& p, const Transform3D* world);
    gl::Program* build(const std::string& key, gl::ComposeTarget target, const std::string& body,
                       const std::vector<std::string>& defines);
    void apply_material(gl::Program& p, const Material* material, bool depth);
    // `unit` is the next free texture unit; it advances by one for each sampler set.
    void set_user_uniforms(gl::Program& p, const ShaderMaterial& m, GLint& unit);
    void set_render_state(const Material* material, bool mirrored, bool depth_pass, bool transparent);
    // Out of line, so a profiler can count the walk alone.
    [[gnu::noinline]] bool walk_scene(Viewport& viewport);
    void draw_batches(std::span<const Batch> batches, bool depth_pass, bool transparent);
    // In the depth pass the surfaces of one static mesh whose looks leave the
    // same depth draw as one.
    void join_mesh_casters(std::vector<const DrawItem*>& casters);
    // The frame's distinct looks, ranked, and each item's entry among them.
    void index_looks(FrameData& f);
    // The look's program for the pass, found once a frame per look and kind
    // of surface (static, skinned, rigidly skinned).
    gl::Program* look_program(const DrawItem& it, bool depth_pass);
    void make_batches(const std::vector<const DrawItem*>& items, bool depth_pass, std::vector<Batch>& batches);
    // Opaque batches nearest first, so the depth test rejects hidden
    // fragments before they are shaded; those whose looks skip the depth
    // test or write last. Returns how many come before those.
    size_t order_front_to_back(std::vector<Batch>& batches, const detail::CameraData& camera);
    void close_bone_table(std::vector<Batch>& batches);
    void draw_sky(const FrameData& f);
    void draw_labels(const FrameData& f);
    void draw_canvas(const FrameData& f);
    void copy_screen();

    std::string adapter_;
    // Raised at the start of each draw and passed to the resource cache with every request.
    uint64_t frame_ = 0;
    Target target_;
    GLuint shadow_fbo_ = 0, shadow_tex_ = 0;
    int shadow_size_ = 0;
    bool shadow_16_bits_ = false;
    // Whether this frame drew a shadow map; otherwise the main view binds no texture in its place.
    bool shadow_ready_ = false;
    // Two buffers, one for the light's view and one for the camera's, take turns on uniform
    // binding 0.
    GLuint ubo_ = 0, shadow_ubo_ = 0;
    GLuint instance_vbo_ = 0;
    GLuint bone_buffer_ = 0, bone_tex_ = 0;
    GLuint white_ = 0, screen_copy_ = 0;
    int screen_w_ = 0, screen_h_ = 0;
    // The core profile refuses to draw without a vertex array, even when the shader reads no
    // attributes.
    GLuint empty_vao_ = 0;
    GLuint canvas_vao_ = 0, canvas_vbo_ = 0;
    GLuint label_vao_ = 0, label_vbo_ = 0;
    std::vector<GLuint> atlas_textures_;
    // Runs parallel to the atlas textures: the page version each texture holds.
    std::vector<uint64_t> atlas_versions_;

    gl::ResourceCache cache_;
    // Owns the programs by text key. A null entry records one that failed to compile.
    std::map<std::string, std::unique_ptr<gl::Program>> programs_;
    // A shortcut into `programs_`; its pointers hold because entries there are dropped only in the
    // destructor.
    std::unordered_map<ProgramKey, gl::Program*, ProgramKeyHash> scene_programs_;
    // Programs whose instance space is not the identity now.
    std::set<const gl::Program*> moved_space_;
    std::set<std::string> reported_;
    // Declared before the collector, which is built with a reference to it.
    detail::GlyphAtlas atlas_;
    detail::SceneCollector collector_{atlas_};
    FrameData frame_data_;
    // Casters standing for all surfaces of a mesh (see join_mesh_casters).
    std::vector<DrawItem> joined_;
    // The skinned items of the batch being built.
    std::vector<const DrawItem*> skinned_;
    // Sixteen floats an instance, shared by the batches of all passes in a frame and uploaded
    // once.
    std::vector<float> instances_;
    gl::FrameBlock block_{};
    // The walk's lists and batches, kept for submission.
    std::vector<const DrawItem*> opaque_, over_, transparent_, casters_;
    std::vector<Batch> shadow_batches_, opaque_batches_, over_batches_, transparent_batches_;
    std::vector<Look> looks_;
    std::unordered_map<const Material*, uint32_t> look_index_;
    // Scratch for the ranking in index_looks, kept to reuse its memory.
    std::vector<uint32_t> look_order_;
    // How many of the opaque batches, counted from the front, are drawn before the sky.
    size_t opaque_before_sky_ = 0;
    bool want_shadow_ = false, shadow_box_ = false;
    Transform3D light_xform_;
    Projection light_proj_;
    // The width of one shadow texel in world units.
    double shadow_texel_ = 0.0;
    // Whether the target holds a finished picture that capture may read.
    bool has_frame_ = false;
};

// Creates the GL objects whose number and layout never change. The sizes of the target, shadow map
// and atlas are known only while drawing, so those are made then. On false the object should only
// be destroyed.
bool GlRenderBackend::init(std::string* error) {
    // The version comes as major times ten plus minor, so 33 is 3.3.
    if (epoxy_gl_version() < 33) {
        if (error) *error = "OpenGL 3.3 is required, the context offers " + std::to_string(epoxy_gl_version());
        return false;
    }
    const char* vendor = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    adapter_ = vendor ? vendor : "unknown";
    glGenBuffers(1, &ubo_);
    glBindBuffer(GL_UNIFORM_BUFFER, ubo_);
    // Only reserves the space; each frame writes over it with glBufferSubData.
    glBufferData(GL_UNIFORM_BUFFER, sizeof(gl::FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glGenBuffers(1, &shadow_ubo_);
    glBindBuffer(GL_UNIFORM_BUFFER, shadow_ubo_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(gl::FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glGenBuffers(1, &instance_vbo_);
    glGenBuffers(1, &bone_buffer_);
    glGenTextures(1, &bone_tex_);
    glGenVertexArrays(1, &empty_vao_);
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    // One white texel stands in wherever a texture is missing.
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and without them the texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenTextures(1, &screen_copy_);

    glGenVertexArrays(1, &canvas_vao_);
    glGenBuffers(1, &canvas_vbo_);
    glBindVertexArray(canvas_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvas_vbo_);
    const GLsizei cs = sizeof(detail::CanvasVertex);
    glEnableVertexAttribArray(0);
    // Position at byte 0, texture coordinates at 8, colour at 16, all floats. These offsets must
    // follow any change to CanvasVertex.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, cs, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, cs, reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, cs, reinterpret_cast<void*>(16));

    glGenVertexArrays(1, &label_vao_);
    glGenBuffers(1, &label_vbo_);
    glBindVertexArray(label_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, label_vbo_);
    const GLsizei ls = sizeof(detail::LabelVertex);
    glEnableVertexAttribArray(0);
    // Here the position has three floats, so the next attributes start at 12 and 20.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ls, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ls, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ls, reinterpret_cast<void*>(20));
    // Unbound so that later buffer or attribute calls do not alter the label layout.
    glBindVertexArray(0);

    // The built-in programs must compile, or the context is unusable.
    if (!scene_program(nullptr, false, false) || !build("canvas", gl::ComposeTarget::Canvas, "", {})) {
        if (error) *error = "the engine's shaders do not compile on this context";
        return false;
    }
    return true;
}

GlRenderBackend::~GlRenderBackend() {
    // Deletes the programs first, while the body still has the context to work with. Names that
    // were never created are 0, which the glDelete calls for buffers, textures and vertex arrays
    // ignore.
    programs_.clear();
    GLuint buffers[] = {ubo_, shadow_ubo_, instance_vbo_, bone_buffer_, canvas_vbo_, label_vbo_};
    glDeleteBuffers(6, buffers);
    GLuint textures[] = {bone_tex_, white_, screen_copy_, shadow_tex_, target_.color, target_.depth};
    glDeleteTextures(6, textures);
    if (!atlas_textures_.empty()) glDeleteTextures(static_cast<GLsizei>(atlas_textures_.size()), atlas_textures_.data());
    GLuint vaos[] = {empty_vao_, canvas_vao_, label_vao_};
    glDeleteVertexArrays(3, vaos);
    if (target_.fbo) glDeleteFramebuffers(1, &target_.fbo);
    if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
}

void GlRenderBackend::ensure_target(int w, int h) {
    // Called every frame, so an unchanged size returns at once.
    if (target_.fbo && target_.width == w && target_.height == h) return;
    // The names are made once; a resize only gives the same textures new storage.
    if (!target_.fbo) {
        glGenFramebuffers(1, &target_.fbo);
        glGenTextures(1, &target_.color);
        glGenTextures(1, &target_.depth);
    }
    glBindTexture(GL_TEXTURE_2D, target_.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, target_.depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, w, h, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_.color, 0);
    // Depth and stencil share one packed texture, hence the combined attachment.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, target_.depth, 0);
    target_.width = w;
    target_.height = h;
    // New storage has undefined contents, so captures are refused until a frame has been drawn
    // into it.
    has_frame_ = false;
}

void GlRenderBackend::ensure_shadow(int size, bool bits16) {
    // A change of depth format needs new storage just as a change of size does.
    if (shadow_fbo_ && shadow_size_ == size && shadow_16_bits_ == bits16) return;
    if (!shadow_fbo_) {
        glGenFramebuffers(1, &shadow_fbo_);
        glGenTextures(1, &shadow_tex_);
    }
    glBindTexture(GL_TEXTURE_2D, shadow_tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, bits16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, size, size, 0,
                 GL_DEPTH_COMPONENT, bits16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling then returns the result of comparing a reference depth with the stored one, not the
    // stored depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex_, 0);
    // The framebuffer has no colour attachment, and GL 3.3 counts it as incomplete while a draw or
    // read buffer names one.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    shadow_size_ = size;
    shadow_16_bits_ = bits16;
}

// Keeps one texture for each atlas page and uploads only the pages whose version has moved on. It
// must run after the walk, which can add glyphs, and before labels or canvas are drawn.
void GlRenderBackend::upload_atlas() {
    const auto& pages = atlas_.pages();
    while (atlas_textures_.size() < pages.size()) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Coverage reads as white with alpha, like any other texture.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        atlas_textures_.push_back(t);
        atlas_versions_.push_back(0);
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        if (atlas_versions_[i] == pages[i].version) continue;
        glBindTexture(GL_TEXTURE_2D, atlas_textures_[i]);
        // The pages hold one byte a texel in rows without padding.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, detail::GlyphAtlas::kPageSize, detail::GlyphAtlas::kPageSize, 0, GL_RED,
                     GL_UNSIGNED_BYTE, pages[i].coverage.data());
        atlas_versions_[i] = pages[i].version;
    }
}

gl::Program* GlRenderBackend::build(const std::string& key, gl::ComposeTarget target, const std::string& body,
                                    const std::vector<std::string>& defines) {
    auto it = programs_.find(key);
    // This also finds null entries, so a shader that failed is not compiled again every frame.
    if (it != programs_.end()) return it->second.get();
    const gl::ComposedSources src = gl::compose_program(target, body, defines);
    auto p = std::make_unique<gl::Program>();
    std::string error;
    if (!p->build(src.vertex, src.fragment, &error)) {
        // The insertion succeeds once for each key, which limits the log to one line per failing
        // program.
        if (reported_.insert(key).second) log_error("shader does not compile (" + key + "): " + error);
        p.reset();
    }
    gl::Program* raw = p.get();
    programs_.emplace(key, std::move(p));
    return raw;
}

// Picks the program for a look and a kind of draw. Looks that differ only in values such as colour
// or roughness share a program; only what changes the shader text enters the key.
gl::Program* GlRenderBackend::scene_program(const Material* material, bool skinned, bool depth, bool rigid) {
    if (!material) material = &default_material();
    // Rigid means nothing without skinning, so the flag is cleared to avoid a second key for the
    // same program.
    rigid = rigid && skinned;
    // Called for every draw of every frame: the key is a few numbers.
    ProgramKey k;
    k.flags = (skinned ? 1u : 0u) | (depth ? 2u : 0u) | (rigid ? 1u : 0u) << 15;
    if (auto* sm = as_shader(material); sm && sm->get_shader() &&
                                                                  sm->get_shader()->get_kind() == ShaderKind::Spatial) {
        k.shader = sm->get_shader()->get_instance_id();
        // The version gives an edited shader a new key, so the program built from its old text is
        // no longer picked.
        k.version = sm->get_shader()->get_version();
    } else {
        const auto* st = as_standard(material);
        // A material with neither a spatial shader nor standard values is drawn with the default
        // look.
        if (!st) st = &default_material();
        // Bits 0 and 1 are skinned and depth, then come unshaded, texture and vertex colour, four
        // bits each for transparency and billboard mode, keep-scale, no-fog and, at bit 15, rigid.
        // A static, unshaded, textured look in the colour pass sets bits 2 and 3, giving 12 plus
        // its other modes.
        k.flags |= (st->unshaded ? 1u : 0u) << 2 | (st->albedo_texture ? 1u : 0u) << 3 |
                   (st->vertex_color_use_as_albedo ? 1u : 0u) << 4 |
                   (static_cast<uint32_t>(st->transparency.get()) & 0xFu) << 5 |
                   (static_cast<uint32_t>(st->billboard_mode) & 0xFu) << 9 | (st->billboard_keep_scale ? 1u : 0u) << 13 |
                   (st->disable_fog ? 1u : 0u) << 14;
    }
    auto it = scene_programs_.find(k);
    if (it != scene_programs_.end()) return it->second;
    gl::Program* p = compose_scene_program(material, skinned, depth, rigid);
    // Null is remembered too, so a failed program costs one attempt.
    scene_programs_.emplace(k, p);
    return p;
}

// Sets the transform applied on top of the instances' own: a multimesh passes its node's world
// transform, other draws pass null for the identity.
void GlRenderBackend::set_instance_space(gl::Program& p, const Transform3D* world) {
    if (!world) {
        // A program not in the set already has the identity, given to it when it was built, so
        // nothing needs uploading.
        if (moved_space_.erase(&p) == 0) return;
        static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        glUniformMatrix4fv(p.location("u_instance_space"), 1, GL_FALSE, identity);
        return;
    }
    float m[16];
    to_floats(Projection::from_transform(*world), m);
    glUniformMatrix4fv(p.location("u_instance_space"), 1, GL_FALSE, m);
    moved_space_.insert(&p);
}

// Turns a look into preprocessor defines and a shader body. The defines are also appended to the
// text key, so each combination of them gets its own program.
gl::Program* GlRenderBackend::compose_scene_program(const Material* material, bool skinned, bool depth, bool rigid) {
    std::vector<std::string> defines;
    std::string key;
    std::string body;
    if (auto* sm = as_shader(material); sm && sm->get_shader() &&
                                                                  sm->get_shader()->get_kind() == ShaderKind::Spatial) {
        const Shader& sh = *sm->get_shader();
        const ShaderModes& m = sh.get_modes();
        if (sh.has_vertex()) defines.push_back("USER_VERTEX");
        // The depth pass uses no fragment or light code of the user's, so those defines are left
        // out.
        if (sh.has_fragment() && !depth) defines.push_back("USER_FRAGMENT");
        if (sh.has_light() && !depth) defines.push_back("USER_LIGHT");
        if (m.unshaded) defines.push_back("UNSHADED");
        if (m.fog_off) defines.push_back("NO_FOG");
        if (!sh.is_transparent()) defines.push_back("OPAQUE");
        // Id and version together name the body; the body itself is not part of the key.
        key = "shader:" + std::to_string(sh.get_instance_id()) + ":" + std::to_string(sh.get_version());
        body = sh.get_body();
    } else {
        const auto* s = as_standard(material);
        if (!s) s = &default_material();
        defines = {"USER_VERTEX"};
        if (!depth) defines.push_back("USER_FRAGMENT");
        if (s->unshaded) defines.push_back("UNSHADED");
        if (s->albedo_texture) defines.push_back("ALBEDO_TEXTURE");
        if (s->vertex_color_use_as_albedo) defines.push_back("VERTEX_COLOR");
        if (s->transparency == StandardMaterial3D::Transparency::AlphaScissor) defines.push_back("ALPHA_SCISSOR");
        if (s->transparency == StandardMaterial3D::Transparency::Disabled) defines.push_back("OPAQUE");
        if (s->billboard_mode == BillboardMode::Enabled) defines.push_back("BILLBOARD");
        if (s->billboard_mode == BillboardMode::FixedY) defines.push_back("BILLBOARD_Y");
        if (s->billboard_keep_scale) defines.push_back("BILLBOARD_KEEP_SCALE");
        if (s->disable_fog) defines.push_back("NO_FOG");
        key = "standard";
        body = gl::engine_glsl("standard_material");
    }
    if (skinned) defines.push_back("SKINNED");
    if (rigid) defines.push_back("RIGID_SKIN");
    for (const std::string& d : defines) key += "|" + d;
    if (depth) key += "|depth";
    // Asked before build adds the entry: only a program built just now needs its fixed uniforms
    // set.
    const bool nuevo = programs_.find(key) == programs_.end();
    gl::Program* p = build(key, depth ? gl::ComposeTarget::SceneDepth : gl::ComposeTarget::Scene, body, defines);
    if (!p || !nuevo) return p;
    // Samplers keep their units for the program's life.
    glUseProgram(p->id());
    // set_instance_space relies on this starting value when it skips its upload. A uniform the
    // program lacks has location -1, which glUniform ignores.
    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(p->location("u_instance_space"), 1, GL_FALSE, identity);
    glUniform1i(p->location("u_shadow_map"), kUnitShadow);
    glUniform1i(p->location("u_bones"), kUnitBones);
    glUniform1i(p->location("SCREEN_TEXTURE"), kUnitScreen);
    glUniform1i(p->location("u_albedo_texture"), kUnitAlbedo);
    return p;
}

// Sends each uniform the shader declares, not just those set on the material. The material must
// have a shader, which the callers check first.
void GlRenderBackend::set_user_uniforms(gl::Program& p, const ShaderMaterial& m, GLint& unit) {
    for (const ShaderUniform& u : m.get_shader()->get_uniform_list()) {
        const GLint loc = p.location(u.name);
        // The compiler drops uniforms that the code does not use; such a sampler takes no texture
        // unit either.
        if (loc < 0) continue;
        const ShaderValue v = m.get_shader_parameter(u.name);
        switch (u.type) {
            case UniformType::Bool: glUniform1i(loc, v.as_bool() ? 1 : 0); break;
            case UniformType::Int: glUniform1i(loc, static_cast<GLint>(v.as_int())); break;
            case UniformType::Float: glUniform1f(loc, static_cast<float>(v.as_float())); break;
            case UniformType::Vec2: glUniform2f(loc, float(v.as_vector2().x), float(v.as_vector2().y)); break;
            case UniformType::Vec3: {
                // A colour given to a three-part uniform loses its alpha.
                const Vector3 x = v.type() == UniformType::Vec4 ? Vector3(v.as_color().r, v.as_color().g, v.as_color().b)
                                                                : v.as_vector3();
                glUniform3f(loc, float(x.x), float(x.y), float(x.z));
                break;
            }
            case UniformType::Vec4: {
                const Color c = v.as_color();
                glUniform4f(loc, float(c.r), float(c.g), float(c.b), float(c.a));
                break;
            }
            case UniformType::Sampler2D: {
                glActiveTexture(GL_TEXTURE0 + unit);
                const auto& tex = v.as_texture();
                // An unset sampler reads white instead of whatever the unit held before.
                glBindTexture(GL_TEXTURE_2D, tex ? cache_.texture(*tex, frame_) : white_);
                glUniform1i(loc, unit);
                ++unit;
                break;
            }
            case UniformType::None: break;
        }
    }
}

// Uploads a look's values to the program in use. draw_batches calls it when the program or the
// material changes.
void GlRenderBackend::apply_material(gl::Program& p, const Material* material, bool depth) {
    if (!material) material = &default_material();
    if (auto* sm = as_shader(material); sm && sm->get_shader()) {
        // User samplers start after the fixed units, at unit 4, afresh for each material.
        GLint unit = kUnitUser;
        set_user_uniforms(p, *sm, unit);
        return;
    }
    const auto* s = as_standard(material);
    if (!s) s = &default_material();
    const Color& a = s->albedo_color;
    glUniform4f(p.location("u_albedo"), float(a.r), float(a.g), float(a.b), float(a.a));
    glUniform3f(p.location("u_uv1_scale"), float(s->uv1_scale.x), float(s->uv1_scale.y), float(s->uv1_scale.z));
    glUniform3f(p.location("u_uv1_offset"), float(s->uv1_offset.x), float(s->uv1_offset.y), float(s->uv1_offset.z));
    // The values below belong to shading, so the depth pass stops here.
    if (depth) return;
    glUniform1f(p.location("u_roughness"), float(s->roughness));
    glUniform1f(p.location("u_metallic"), float(s->metallic));
    glUniform1f(p.location("u_specular"), float(s->specular));
    // Switched-off emission is sent as black, so the program needs no separate flag.
    const Color e = s->emission_enabled ? s->emission.get() * s->emission_energy_multiplier.get() : Color(0, 0, 0, 0);
    glUniform3f(p.location("u_emission"), float(e.r), float(e.g), float(e.b));
    glUniform1f(p.location("u_alpha_scissor"), float(s->alpha_scissor_threshold));
    if (s->albedo_texture) {
        glActiveTexture(GL_TEXTURE0 + kUnitAlbedo);
        glBindTexture(GL_TEXTURE_2D, cache_.texture(*s->albedo_texture, frame_));
    }
}

// Sets culling, winding, depth and blending in full for each batch, so nothing depends on what the
// batch before it left behind.
void GlRenderBackend::set_render_state(const Material* material, bool mirrored, bool depth_pass, bool transparent) {
    auto [cull, depth_test, depth_write, additive] = colour_state(material, transparent);
    // A shadow map needs the nearest depth whatever the look asks for in the colour pass; culling
    // is still taken from the look.
    if (depth_pass) {
        depth_test = true;
        depth_write = true;
    }
    if (cull == CullMode::Disabled) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    // A mirroring transform turns the winding round.
    glFrontFace(mirrored ? GL_CW : GL_CCW);
    if (depth_test) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthMask(depth_write ? GL_TRUE : GL_FALSE);
    // Only transparent colour draws blend. Additive looks add their colour weighted by alpha;
    // others mix, so alpha 0.25 takes a quarter of the new colour and three quarters of the old.
    if (transparent && !depth_pass) {
        glEnable(GL_BLEND);
        if (additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

void GlRenderBackend::join_mesh_casters(std::vector<const DrawItem*>& casters) {
    // A mesh instance's surfaces come one after another, in surface order.
    joined_.clear();
    // Pointers into `joined_` are handed out below, so it must not reallocate; it can never hold
    // more entries than there are casters.
    joined_.reserve(casters.size());
    // The list is compacted in place: `out` never passes `i`, so no unread caster is overwritten.
    size_t out = 0;
    for (size_t i = 0; i < casters.size();) {
        const DrawItem* it = casters[i];
        const int n = it->mesh ? it->mesh->get_surface_count() : 0;
        const uintptr_t cls = looks_[it->look].depth_class;
        // A run can be joined only if it starts at surface 0, is static, has a plain depth class
        // and leaves room for all the mesh's surfaces in the list.
        bool whole = n >= 2 && it->surface == 0 && !it->skinned && !it->multimesh && cls < kDepthClasses &&
                     i + static_cast<size_t>(n) <= casters.size();
        for (int k = 0; whole && k < n; ++k) {
            const DrawItem* o = casters[i + static_cast<size_t>(k)];
            // Every surface must be present in order, with the same class, winding and place, and
            // be made of triangles. One mismatch keeps the surfaces separate.
            whole = o->mesh == it->mesh && o->surface == k && !o->skinned && !o->multimesh &&
                    looks_[o->look].depth_class == cls && o->mirrored == it->mirrored &&
                    o->world.is_equal_approx(it->world) &&
                    it->mesh->surface_get_primitive_type(k) == PrimitiveType::Triangles;
        }
        // Only this one caster is passed on; the search starts again at the next.
        if (!whole) {
            casters[out++] = casters[i++];
            continue;
        }
        // A copy of the first surface's item stands for the run. For a mesh of three surfaces, one
        // caster is written and `i` moves on by three.
        DrawItem& j = joined_.emplace_back(*it);
        j.surface = gl::ResourceCache::kWholeMesh;
        casters[out++] = &j;
        i += static_cast<size_t>(n);
    }
    casters.resize(out);
}

void GlRenderBackend::index_looks(FrameData& f) {
    looks_.clear();
    look_index_.clear();
    // A null material equals this starting value, which is why the test below also asks whether
    // any look exists yet.
    const Material* last = nullptr;
    uint32_t last_look = 0;
    for (DrawItem& it : f.items) {
        // Neighbouring items often share their look (an actor's surfaces, copies).
        if (it.material != last || looks_.empty()) {
            // The index offered is the next free slot; when the material is known already, its old
            // index comes back and nothing is added.
            const auto [at, added] = look_index_.try_emplace(it.material, static_cast<uint32_t>(looks_.size()));
            if (added) looks_.push_back(Look{it.material, depth_class(it.material)});
            last = it.material;
            last_look = at->second;
        }
        it.look = last_look;
    }
    // Ranks from one sort of the distinct looks: the items then compare
    // by numbers, in the same order as by the looks' values.
    auto rank = [&](auto compare, uint32_t Look::*out) {
        // Sorts indices and leaves `looks_` in place, because the items refer to it by position.
        look_order_.resize(looks_.size());
        for (uint32_t i = 0; i < looks_.size(); ++i) look_order_[i] = i;
        std::sort(look_order_.begin(), look_order_.end(), [&](uint32_t a, uint32_t b) {
            return compare(looks_[a].material, looks_[b].material) < 0;
        });
        uint32_t r = 0;
        for (size_t i = 0; i < look_order_.size(); ++i) {
            // The rank grows only where neighbours differ: looks A, A, B get 0, 0, 1.
            if (i > 0 && compare(looks_[look_order_[i - 1]].material, looks_[look_order_[i]].material) != 0) ++r;
            looks_[look_order_[i]].*out = r;
        }
    };
    rank(compare_looks, &Look::rank);
    rank(compare_depth_looks, &Look::depth_rank);
}

// The look's table is indexed by the kind of draw: skinned adds 1, the depth pass 2 and rigid 4,
// so a rigidly skinned caster uses slot 7.
gl::Program* GlRenderBackend::look_program(const DrawItem& it, bool depth_pass) {
    Look& look = looks_[it.look];
    const bool rigid = it.skinned && it.mesh->surface_is_rigid(it.surface);
    const int slot = (it.skinned ? 1 : 0) | (depth_pass ? 2 : 0) | (rigid ? 4 : 0);
    if (!look.found[slot]) {
        gl::Program* p = scene_program(it.material, it.skinned, depth_pass, rigid);
        // When a look's own shader fails, its surface is drawn with the default look instead of
        // vanishing.
        look.programs[slot] = p ? p : scene_program(nullptr, it.skinned, depth_pass, rigid);
        // Set even for a null result, which make_batches then skips.
        look.found[slot] = true;
    }
    return look.programs[slot];
}

// Turns a sorted list into draws, appending each item's instance data to `instances_` and merging
// neighbours that can share a draw. It joins only neighbours, so the order of the list is kept and
// decides how much is merged.
void GlRenderBackend::make_batches(const std::vector<const DrawItem*>& items, bool depth_pass,
                                   std::vector<Batch>& batches) {
    batches.clear();
    auto push_instance = [&](const Transform3D& t, const Color& c) {
        const Basis& b = t.basis;
        const size_t at = instances_.size();
        instances_.resize(at + 16);
        float* rows = instances_.data() + at;
        // Three rows of the 3 by 4 world matrix, with the translation as fourth column, then the
        // colour: four attributes of four floats.
        rows[0] = float(b.x.x), rows[1] = float(b.y.x), rows[2] = float(b.z.x), rows[3] = float(t.origin.x);
        rows[4] = float(b.x.y), rows[5] = float(b.y.y), rows[6] = float(b.z.y), rows[7] = float(t.origin.y);
        rows[8] = float(b.x.z), rows[9] = float(b.y.z), rows[10] = float(b.z.z), rows[11] = float(t.origin.z);
        rows[12] = float(c.r), rows[13] = float(c.g), rows[14] = float(c.b), rows[15] = float(c.a);
    };
    for (const DrawItem* it : items) {
        gl::Program* program = look_program(*it, depth_pass);
        // Skipped before any instance data is added, so the numbering has no gaps.
        if (!program) continue;
        const uint32_t first = static_cast<uint32_t>(instances_.size() / 16);
        uint32_t count = 0;
        if (it->multimesh) {
            // Its instances live in a buffer of their own (see draw_batches).
            batches.push_back(Batch{it, program, 0, static_cast<uint32_t>(it->multimesh->drawn_instance_count())});
            continue;
        } else {
            // Written before the decision to merge: either way the item's data is the next in the
            // buffer.
            push_instance(it->world, it->instance_color);
            count = 1;
        }
        // Consecutive static draws of the same surface and material become
        // one instanced draw.
        if (!batches.empty()) {
            Batch& last = batches.back();
            const DrawItem* l = last.item;
            const Look &a = looks_[l->look], &b = looks_[it->look];
            // Besides drawing the same surface with the same winding, the looks must be one
            // material or rank equal under the same program. The instances must also follow on
            // directly, since a draw reads one unbroken range.
            if (it->skinned == l->skinned && !it->multimesh && !l->multimesh && l->mesh == it->mesh &&
                l->surface == it->surface &&
                (l->material == it->material ||
                 (last.program == program && (depth_pass ? a.depth_rank == b.depth_rank : a.rank == b.rank))) &&
                l->mirrored == it->mirrored &&
                last.first_instance + last.instances == first) {
                last.instances += count;
                // Each skinned instance needs its own bone offset, which close_bone_table lists
                // later.
                if (it->skinned) skinned_.push_back(it);
                continue;
            }
        }
        if (it->skinned) {
            // Closes the previous skinned batch before `skinned_` starts over with this item.
            close_bone_table(batches);
            skinned_.assign(1, it);
        }
        batches.push_back(Batch{it, program, first, count});
    }
    // The last skinned batch has no successor to close it.
    close_bone_table(batches);
}

// Must follow directly on make_batches for `opaque_`, since it matches batches to items by their
// common order.
size_t GlRenderBackend::order_front_to_back(std::vector<Batch>& batches, const detail::CameraData& camera) {
    // By the far end of each box: a batch wholly in front of another goes
    // first, and wide ones (the ground, merged scenery) go last. A look that
    // skips the depth test or write would show what is drawn after it
    // differently, so those come after the rest, in their own order.
    const Vector3 eye = camera.transform.origin;
    const Vector3 fwd = (-camera.transform.basis.z).normalized();
    // The dot product of these with a box's half size is how far the box extends along the view
    // axis.
    const Vector3 reach(std::abs(fwd.x), std::abs(fwd.y), std::abs(fwd.z));
    for (Batch& b : batches) b.far_depth = -std::numeric_limits<double>::infinity();
    size_t at = 0;
    for (Batch& b : batches) {
        // The batches hold the items in order: a batch's items follow its first.
        while (at < opaque_.size() && opaque_[at] != b.item) ++at;
        // A multimesh batch stands for one item however many instances it draws.
        const size_t n = b.item->multimesh ? 1 : b.instances;
        for (size_t k = at; k < opaque_.size() && k < at + n; ++k) {
            const AABB& box = opaque_[k]->world_aabb;
            const Vector3 h = box.size * 0.5;
            // Centre depth plus reach: a box centred 10 ahead that extends 2 gives 12, while a
            // ground plane around the camera extending 100 gives 100 and goes later.
            b.far_depth = std::max(b.far_depth, (box.position + h - eye).dot(fwd) + reach.dot(h));
        }
        at += n;
        const ColourState st = colour_state(b.item->material, false);
        b.keeps_depth = st.depth_test && st.depth_write;
        // Equal keys, so the stable sort leaves these batches in the order they had.
        if (!b.keeps_depth) b.far_depth = std::numeric_limits<double>::infinity();
    }
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        if (a.keeps_depth != b.keeps_depth) return a.keeps_depth;
        return a.far_depth < b.far_depth;
    });
    // The sort put the depth-keeping batches first, so their count is also the index where the
    // others begin.
    return static_cast<size_t>(std::count_if(batches.begin(), batches.end(), [](const Batch& b) { return b.keeps_depth; }));
}

// Appends to the frame's bone data, so it has to happen before draw uploads that buffer.
void GlRenderBackend::close_bone_table(std::vector<Batch>& batches) {
    // The skinned items gathered belong to the batch before the one about
    // to start: with more than one, list where each one's bones begin.
    if (skinned_.size() > 1) {
        // Searched from the back, as the batch was added recently. A batch of one needs no table:
        // its offset goes straight into a uniform.
        auto last = std::find_if(batches.rbegin(), batches.rend(), [&](const Batch& b) { return b.item == skinned_[0]; });
        if (last != batches.rend()) {
            std::vector<float>& bones = frame_data_.bones;
            // Four floats make one texel: with 480 floats present the table starts at texel 120,
            // and three instances fill 120 to 122.
            last->bone_table = static_cast<int>(bones.size() / 4);
            for (const DrawItem* s : skinned_) bones.insert(bones.end(), {float(s->bone_offset), 0.f, 0.f, 0.f});
        }
    }
    skinned_.clear();
}

// Submits batches in the given order and uploads a look only when the program or the material
// changes. The caller has set the framebuffer, the depth function and the frame block.
void GlRenderBackend::draw_batches(std::span<const Batch> batches, bool depth_pass, bool transparent) {
    gl::Program* current = nullptr;
    const Material* current_material = nullptr;
    bool first = true;
    for (const Batch& b : batches) {
        const DrawItem& it = *b.item;
        const gl::GpuSurface* s = cache_.surface(*it.mesh, it.surface, frame_);
        // A surface the cache has nothing for is left out, along with its counts.
        if (!s) continue;
        if (b.program != current) {
            glUseProgram(b.program->id());
            current = b.program;
            // Uniforms belong to a program, so after a switch the material is sent again even if
            // it is the same.
            first = true;
        }
        if (first || it.material != current_material) {
            apply_material(*b.program, it.material, depth_pass);
            current_material = it.material;
            first = false;
        }
        // Done for every batch, because the winding can change while the material stays the same.
        set_render_state(it.material, it.mirrored, depth_pass, transparent);
        if (it.skinned) {
            // The offset serves a single instance; a table index other than -1 points to the list
            // of offsets for several.
            glUniform1i(b.program->location("u_bone_offset"), it.bone_offset);
            glUniform1i(b.program->location("u_bone_table"), b.bone_table);
        }
        glBindVertexArray(s->vao);
        size_t base = 0;
        if (it.multimesh) {
            // A multimesh brings its own instance buffer, so its node's transform goes in
            // separately through the instance space.
            glBindBuffer(GL_ARRAY_BUFFER, cache_.instances(*it.multimesh, frame_));
            set_instance_space(*b.program, &it.world);
        } else {
            glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
            set_instance_space(*b.program, nullptr);
            // In bytes: instance 3 starts at 3 · 16 · 4 = 192.
            base = static_cast<size_t>(b.first_instance) * 16 * sizeof(float);
        }
        // GL 3.3 cannot start a draw at a chosen instance, so attributes 8 to 11 are pointed at
        // the batch's first one instead.
        for (GLuint k = 0; k < 4; ++k)
            glVertexAttribPointer(8 + k, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                                  reinterpret_cast<const void*>(base + k * 4 * sizeof(float)));
        if (s->indexed)
            glDrawElementsInstanced(s->mode, s->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.instances));
        else
            glDrawArraysInstanced(s->mode, 0, s->count, static_cast<GLsizei>(b.instances));
        ++stats_.draw_calls;
        // 36 vertices or indices count as 12 triangles or 18 lines; for other modes each one
        // counts by itself.
        const int64_t per = s->mode == GL_TRIANGLES ? s->count / 3 : (s->mode == GL_LINES ? s->count / 2 : s->count);
        stats_.primitives += per * static_cast<int64_t>(b.instances);
        stats_.objects += static_cast<int>(b.instances);
    }
}

// Sets only the four matrices, so the light's block can start as a copy of the camera's. `camera`
// maps from camera to world; its inverse is the view.
void GlRenderBackend::fill_frame_block(gl::FrameBlock& b, const Transform3D& camera, const Projection& proj) {
    const Transform3D view = camera.affine_inverse();
    to_floats(Projection::from_transform(view), b.view);
    to_floats(Projection::from_transform(camera), b.inv_view);
    to_floats(proj, b.projection);
    to_floats(proj.inverse(), b.inv_projection);
}


// Fits a square orthographic box around the part of the view that takes shadows. It reads
// `shadow_size_`, so ensure_shadow must have run. Returns false when that part is empty. The
// sphere's size does not depend on where the camera looks, which keeps the texels the same size as
// it turns.
bool GlRenderBackend::compute_shadow(const FrameData& f, Transform3D& light_xform, Projection& light_proj,
                                     double& texel_world) {
    const detail::CameraData& cam = f.camera;
    const double far = std::min(cam.z_far, f.sun.shadow_max_distance);
    const double near = cam.z_near;
    // Written as a negation so that a NaN also ends here.
    if (!(far > near)) return false;
    // Bounding sphere of the camera's frustum slice that receives shadows.
    const Projection& p = cam.projection;
    std::vector<Vector3> corners;
    for (double d : {near, far})
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                Vector3 v;
                // An orthographic view is equally wide at every depth. In perspective the width
                // grows with distance: with `m[0][0]` of 1 the corners at depth 10 lie at x = -10
                // and 10.
                if (cam.orthogonal) v = Vector3(sx / p.m[0][0], sy / p.m[1][1], -d);
                else v = Vector3(sx * d / p.m[0][0], sy * d / p.m[1][1], -d);
                corners.push_back(cam.transform.xform(v));
            }
    Vector3 centre;
    for (const Vector3& c : corners) centre += c;
    centre = centre / static_cast<double>(corners.size());
    double radius = 0.0;
    for (const Vector3& c : corners) radius = std::max(radius, (c - centre).length());
    // Keeps the box and its texels from shrinking to nothing.
    radius = std::max(radius, 1.0);

    // A sun without a direction shines straight down.
    const Vector3 dir = f.sun.direction.length_squared() > 0 ? f.sun.direction.normalized() : Vector3(0, -1, 0);
    // The up vector must not run along the light, so a nearly vertical sun uses z.
    const Vector3 up = std::abs(dir.y) > 0.99 ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const Basis basis = Basis::looking_at(dir, up);
    // Snap the centre to whole texels so shadows do not crawl as the camera moves.
    const int size = shadow_size_;
    // A radius of 64 on a map of 2048 gives texels of 0.0625.
    texel_world = 2.0 * radius / size;
    Vector3 local = basis.xform_inv(centre);
    // In light space, with texels of 0.0625, 3.10 becomes 49 · 0.0625 = 3.0625. The depth axis is
    // left alone, as it does not shift the texel grid.
    local.x = std::floor(local.x / texel_world) * texel_world;
    local.y = std::floor(local.y / texel_world) * texel_world;
    light_xform = Transform3D(basis, basis.xform(local));
    // Casters up to 200 m toward the light still shadow the slice.
    light_proj = Projection::orthographic_box(-radius, radius, -radius, radius, -radius - 200.0, radius);
    return true;
}

// Runs between the opaque batches that keep depth and the rest, and leaves the depth function at
// LEQUAL, which the caller resets.
void GlRenderBackend::draw_sky(const FrameData& f) {
    const Environment* env = f.environment;
    if (!env || env->background_mode != Environment::Background::Sky || !env->sky) return;
    const Sky& sky = *env->sky;
    gl::Program* p = nullptr;
    const ShaderMaterial* mat = sky.sky_material.get();
    if (mat && mat->get_shader() && mat->get_shader()->get_kind() == ShaderKind::Sky && mat->get_shader()->has_sky()) {
        const Shader& sh = *mat->get_shader();
        p = build("sky:" + std::to_string(sh.get_instance_id()) + ":" + std::to_string(sh.get_version()),
                  gl::ComposeTarget::Sky, sh.get_body(), {"USER_SKY"});
    }
    // Reached when there is no usable sky shader or it failed to compile; the gradient takes over
    // and no user uniforms are sent.
    if (!p) {
        mat = nullptr;
        p = build("sky", gl::ComposeTarget::Sky, "", {});
    }
    if (!p) return;
    glUseProgram(p->id());
    p->bind_frame_block();
    auto col = [&](const char* name, const Color& c) { glUniform4f(p->location(name), float(c.r), float(c.g), float(c.b), 1.f); };
    col("u_sky_top", sky.sky_top_color);
    col("u_sky_horizon", sky.sky_horizon_color);
    col("u_sky_ground", sky.ground_color);
    if (mat) {
        GLint unit = kUnitUser;
        set_user_uniforms(*p, *mat, unit);
    }
    // At the far plane, after the geometry that writes depth: only what that
    // left bare is shaded, and what it covers keeps its colour, as when the
    // sky went first.
    glEnable(GL_DEPTH_TEST);
    // The cleared depth equals the far plane, so LESS would reject the sky everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(empty_vao_);
    // Three vertices made by the shader itself, with no vertex buffer behind them.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.draw_calls;
    ++stats_.primitives;
}

void GlRenderBackend::draw_labels(const FrameData& f) {
    if (f.labels.empty()) return;
    // A null entry means the shader failed before; it is kept so that it is neither compiled nor
    // logged again.
    gl::Program* p = programs_.count("label") ? programs_["label"].get() : nullptr;
    if (!programs_.count("label")) {
        const std::string head = std::string("#version 330 core\n") + gl::engine_glsl("frame_block");
        auto prog = std::make_unique<gl::Program>();
        std::string error;
        if (!prog->build(head + gl::engine_glsl("label_vertex"), head + gl::engine_glsl("label_fragment"), &error)) {
            log_error("label shader does not compile: " + error);
            prog.reset();
        }
        p = prog.get();
        programs_["label"] = std::move(prog);
    }
    if (!p) return;
    glUseProgram(p->id());
    // Takes over the shadow map's unit, which is possible because labels come after the scene's
    // last batch.
    glUniform1i(p->location("u_atlas"), 0);
    glBindVertexArray(label_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, label_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.label_vertices.size() * sizeof(detail::LabelVertex)),
                 f.label_vertices.data(), GL_STREAM_DRAW);
    // Sorts pointers, leaving the frame's own label list as it was.
    std::vector<const detail::LabelBatch*> order;
    for (const auto& b : f.labels) order.push_back(&b);
    // Far labels first; within one label the outline batch comes first.
    std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        if (a->render_priority != b->render_priority) return a->render_priority < b->render_priority;
        return a->view_depth > b->view_depth;
    });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    // Labels test against the scene but write no depth, so they do not cut into one another where
    // their quads overlap.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glActiveTexture(GL_TEXTURE0);
    for (const auto* b : order) {
        if (b->depth_test) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        glUniform1i(p->location("u_fog"), b->fog ? 1 : 0);
        // The page's texture exists because draw ran upload_atlas after the walk.
        glBindTexture(GL_TEXTURE_2D, atlas_textures_[static_cast<size_t>(b->atlas_page)]);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b->first_vertex), static_cast<GLsizei>(b->vertex_count));
        ++stats_.draw_calls;
        stats_.primitives += b->vertex_count / 3;
    }
    glDepthFunc(GL_LESS);
}

// Copies what has been drawn so far, since a shader may not sample the texture it is drawing into.
// It leaves the target bound for reading and unit 2 active, so callers set both again.
void GlRenderBackend::copy_screen() {
    glActiveTexture(GL_TEXTURE0 + kUnitScreen);
    glBindTexture(GL_TEXTURE_2D, screen_copy_);
    // Storage is renewed only when the target's size has changed.
    if (screen_w_ != target_.width || screen_h_ != target_.height) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target_.width, target_.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        screen_w_ = target_.width;
        screen_h_ = target_.height;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, target_.width, target_.height);
}

// Draws in list order without depth, so a later batch covers an earlier one.
void GlRenderBackend::draw_canvas(const FrameData& f) {
    if (f.canvas.empty()) return;
    glBindVertexArray(canvas_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, canvas_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.canvas_vertices.size() * sizeof(detail::CanvasVertex)),
                 f.canvas_vertices.data(), GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::Program* current = nullptr;
    // Mirrors GL's scissor switch, so that it is touched only on a change.
    bool scissor = false;
    for (const detail::CanvasBatch& b : f.canvas) {
        if (b.vertex_count == 0) continue;
        gl::Program* p = nullptr;
        const ShaderMaterial* mat = b.material;
        if (mat && mat->get_shader() && mat->get_shader()->get_kind() == ShaderKind::Canvas) {
            const Shader& sh = *mat->get_shader();
            std::vector<std::string> defines;
            if (sh.has_vertex()) defines.push_back("USER_VERTEX");
            if (sh.has_fragment()) defines.push_back("USER_FRAGMENT");
            std::string key = "canvas:" + std::to_string(sh.get_instance_id()) + ":" + std::to_string(sh.get_version());
            p = build(key, gl::ComposeTarget::Canvas, sh.get_body(), defines);
            // Copied anew for every such batch, so each sees the canvas drawn before it.
            if (p && sh.reads_screen_texture()) {
                if (scissor) {
                    glDisable(GL_SCISSOR_TEST);
                    scissor = false;
                }
                copy_screen();
                glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
            }
        } else {
            mat = nullptr;
        }
        // A missing, unsuitable or failed shader falls back to the plain canvas program, and `mat`
        // is cleared so its uniforms are not sent.
        if (!p) {
            mat = nullptr;
            p = build("canvas", gl::ComposeTarget::Canvas, "", {});
        }
        if (!p) continue;
        // Plain batches in a row keep these uniforms; one with a material always sets them again.
        if (p != current || mat) {
            glUseProgram(p->id());
            current = p;
            glUniform2f(p->location("u_target_size"), float(target_.width), float(target_.height));
            glUniform1f(p->location("u_time"), float(f.time));
            glUniform1i(p->location("TEXTURE"), 0);
            glUniform1i(p->location("SCREEN_TEXTURE"), kUnitScreen);
        }
        glUniform4f(p->location("u_rect"), float(b.rect_position.x), float(b.rect_position.y), float(b.rect_size.x),
                    float(b.rect_size.y));
        if (mat) {
            GLint unit = kUnitUser;
            set_user_uniforms(*p, *mat, unit);
        }
        // Sending user uniforms or copying the screen may have left another unit active.
        glActiveTexture(GL_TEXTURE0);
        // The glyph atlas comes first, then the batch's own texture, then plain white with a size
        // of 0.
        if (b.atlas_page >= 0) {
            glBindTexture(GL_TEXTURE_2D, atlas_textures_[static_cast<size_t>(b.atlas_page)]);
            glUniform2f(p->location("u_texture_size"), float(detail::GlyphAtlas::kPageSize),
                        float(detail::GlyphAtlas::kPageSize));
        } else if (b.texture) {
            glBindTexture(GL_TEXTURE_2D, cache_.texture(*b.texture, frame_));
            glUniform2f(p->location("u_texture_size"), float(b.texture->get_width()), float(b.texture->get_height()));
        } else {
            glBindTexture(GL_TEXTURE_2D, white_);
            glUniform2f(p->location("u_texture_size"), 0.f, 0.f);
        }
        // After any screen copy: a blit is cut by the scissor too.
        if (b.clipped) {
            // Canvas y runs down, GL's window y up.
            const int x0 = static_cast<int>(std::floor(b.clip.position.x));
            const int y0 = static_cast<int>(std::floor(b.clip.position.y));
            const int x1 = static_cast<int>(std::ceil(b.clip.get_end().x));
            const int y1 = static_cast<int>(std::ceil(b.clip.get_end().y));
            if (!scissor) glEnable(GL_SCISSOR_TEST);
            scissor = true;
            // With a target 720 high, a clip from y 100 to 150 becomes a scissor starting at 570,
            // 50 high. An inverted clip becomes empty, as GL rejects negative sizes.
            glScissor(x0, target_.height - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else if (scissor) {
            glDisable(GL_SCISSOR_TEST);
            scissor = false;
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first_vertex), static_cast<GLsizei>(b.vertex_count));
        ++stats_.draw_calls;
        stats_.primitives += b.vertex_count / 3;
    }
    // Left on, it would also cut the copy to the window and the next frame's clears.
    if (scissor) glDisable(GL_SCISSOR_TEST);
}

// The scene walk: collection, culling, sorting and batching, no GL call.
// False when there is nothing to draw into.
bool GlRenderBackend::walk_scene(Viewport& viewport) {
    FrameData& f = frame_data_;
    collector_.collect(viewport, f);
    // The collector sets the size; without an area nothing below is prepared.
    if (f.width <= 0 || f.height <= 0) return false;

    // Sorting and instance data are CPU work of the walk as well.
    index_looks(f);
    std::vector<const DrawItem*>& opaque = opaque_, &over = over_, &transparent = transparent_, &casters = casters_;
    opaque.clear();
    over.clear();
    transparent.clear();
    casters.clear();
    for (const DrawItem& it : f.items) {
        // Tested before the view check, because something off screen can still throw a shadow into
        // view. Next passes are left out, since they redraw a surface that already casts.
        if (it.shadows != ShadowCasting::Off && !it.pass_over) casters.push_back(&it);
        if (!it.in_view || it.shadows == ShadowCasting::ShadowsOnly) continue;
        if (it.transparent) transparent.push_back(&it);
        else if (it.pass_over) over.push_back(&it);
        else opaque.push_back(&it);
    }
    // Has to come before the sorting, which would separate the surfaces of a mesh, and after
    // index_looks, whose depth classes it reads.
    join_mesh_casters(casters);
    std::sort(opaque.begin(), opaque.end(), ByState<&Look::rank>{&looks_});
    // In the depth pass plain opaque looks that differ only in colour draw
    // alike, so casters group by that class first and may share one draw.
    std::sort(casters.begin(), casters.end(), ByState<&Look::depth_rank>{&looks_});
    // Lower priority first, then far to near, so blending builds up from the back. The stable sort
    // keeps the collector's order on ties.
    std::stable_sort(transparent.begin(), transparent.end(), [](const DrawItem* a, const DrawItem* b) {
        if (a->render_priority != b->render_priority) return a->render_priority < b->render_priority;
        return a->view_depth > b->view_depth;
    });
    // Cleared once for all passes: each make_batches below appends and its batches remember where
    // their instances start.
    instances_.clear();
    want_shadow_ = f.has_camera && f.has_sun && f.sun.shadow && !casters.empty();
    shadow_batches_.clear();
    opaque_batches_.clear();
    opaque_before_sky_ = 0;
    over_batches_.clear();
    transparent_batches_.clear();
    shadow_texel_ = 0.0;
    shadow_box_ = false;
    if (want_shadow_) {
        // Must precede compute_shadow, which derives the texel size from the map's size.
        ensure_shadow(std::clamp(f.sun.shadow_map_size, 256, 8192), f.sun.shadow_16_bits);
        shadow_box_ = compute_shadow(f, light_xform_, light_proj_, shadow_texel_);
        // A caster wholly outside the light's box leaves no mark on the map.
        if (shadow_box_) {
            const LightBox light(light_xform_, light_proj_);
            // Removal keeps the order of what is left, so the sorted casters still group into
            // batches.
            std::erase_if(casters, [&](const DrawItem* it) { return light.outside(it->world_aabb); });
            // Filtering reads a texel or two around each lookup; the slack
            // covers that, the receivers' normal offset and the depth offset.
            // The map looks along the light: its -z.
            const ShadowReach reach(f.camera, -light_xform_.basis.z, f.sun.shadow_max_distance,
                                    8.0 * shadow_texel_ + 0.25);
            // With texels of 0.0625 the margin is 8 · 0.0625 + 0.25 = 0.75.
            std::erase_if(casters, [&](const DrawItem* it) { return reach.misses(it->world_aabb); });
        }
        make_batches(casters, true, shadow_batches_);
    }
    // Without a camera there are no scene batches and the frame shows just the canvas.
    if (f.has_camera) {
        make_batches(opaque, false, opaque_batches_);
        // Only opaque batches may be rearranged; the next passes and transparent ones keep their
        // order.
        opaque_before_sky_ = order_front_to_back(opaque_batches_, f.camera);
        // Only neighbours in the drawing order join, and an instanced draw
        // draws its instances in order: blending sees the same order.
        make_batches(over, false, over_batches_);
        make_batches(transparent, false, transparent_batches_);
    }
    return true;
}

// Walks the scene, uploads the frame's shared buffers, draws the shadow map, then the main view
// and the canvas into the target, and copies that to the window. The uploads come after the walk
// because batching still adds instances and bone tables.
void GlRenderBackend::draw(Viewport& viewport) {
    const auto start = Clock::now();
    ++frame_;
    ++stats_.frames_drawn;
    // These counters describe one frame and start over; the number of frames drawn adds up.
    stats_.draw_calls = 0;
    stats_.primitives = 0;
    stats_.objects = 0;
    const uint64_t uploads_before = cache_.instance_uploads();
    // With nothing to draw into, the target keeps its last picture, which capture can still read.
    if (!walk_scene(viewport)) return;
    stats_.scene_walk_ms = ms_since(start);
    const auto submit_start = Clock::now();
    const FrameData& f = frame_data_;
    const bool want_shadow = want_shadow_, shadow_box = shadow_box_;
    const Transform3D& light_xform = light_xform_;
    const Projection& light_proj = light_proj_;
    const double shadow_texel = shadow_texel_;
    std::vector<Batch>& shadow_batches = shadow_batches_, &opaque_batches = opaque_batches_,
                      &over_batches = over_batches_, &transparent_batches = transparent_batches_;
    const std::vector<const DrawItem*>& transparent = transparent_;

    // Per-frame buffers.
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)), instances_.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0 + kUnitBones);
    glBindBuffer(GL_TEXTURE_BUFFER, bone_buffer_);
    // A single identity bone in three rows of four, so the bone texture has valid contents in a
    // frame without skeletons.
    static const float identity_bone[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    if (f.bones.empty())
        glBufferData(GL_TEXTURE_BUFFER, sizeof(identity_bone), identity_bone, GL_STREAM_DRAW);
    else
        glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(f.bones.size() * sizeof(float)), f.bones.data(),
                     GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_BUFFER, bone_tex_);
    // Each texel is four floats, so a bone takes three texels and a bone table entry one.
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, bone_buffer_);
    upload_atlas();

    // Frame block of the camera view.
    gl::FrameBlock& b = block_;
    // Zeroing switches off whatever is not filled in below, such as fog, sun and unused light
    // slots.
    std::memset(&b, 0, sizeof(b));
    Transform3D cam_xform = f.camera.transform;
    fill_frame_block(b, cam_xform, f.camera.projection);
    // Sun and local lights are moved into view space with this before they enter the block.
    const Transform3D view = cam_xform.affine_inverse();
    const Environment* env = f.environment;
    // A scene without an environment still gets a dim grey, so unlit sides are not black.
    Color ambient = env ? env->ambient_light_color * env->ambient_light_energy : Color(0.2, 0.2, 0.2, 1);
    set4(b.ambient, ambient.r, ambient.g, ambient.b, 1);
    if (env && env->fog_enabled) {
        const Color fc = env->fog_light_color * env->fog_light_energy;
        // The density travels in the fourth component of the fog colour.
        set4(b.fog_color, fc.r, fc.g, fc.b, env->fog_density);
        set4(b.fog_params, 1, env->fog_sky_affect, 0, 0);
    }
    set4(b.time, f.time, f.width, f.height, 0);
    if (f.has_sun) {
        // Turned round, so it points from the surface to the sun.
        const Vector3 to_sun = view.basis.xform(-f.sun.direction).normalized();
        set4(b.sun_direction, to_sun.x, to_sun.y, to_sun.z, 1);
        const Color sc = f.sun.color * f.sun.energy;
        set4(b.sun_color, sc.r, sc.g, sc.b, 0);
    }
    int lights = 0;
    for (const detail::LocalLightData& l : f.lights) {
        // The block has room for 16 lights; later ones in the collector's order are left out.
        if (lights >= gl::kMaxLocalLights) break;
        const Vector3 p = view.xform(l.position);
        // The lower bound keeps the range above zero.
        set4(b.light_position[lights], p.x, p.y, p.z, std::max(l.range, 1e-3));
        const Color c = l.color * l.energy;
        set4(b.light_color[lights], c.r, c.g, c.b, l.attenuation);
        const Vector3 d = view.basis.xform(l.direction).normalized();
        // An omni light gets -2, a value no cosine can take, so it cannot be mistaken for a cone.
        set4(b.light_direction[lights], d.x, d.y, d.z, l.spot ? std::cos(l.spot_angle) : -2.0);
        set4(b.light_spot[lights], l.spot_attenuation, 0, 0, 0);
        ++lights;
    }
    b.light_count[0] = lights;

    // Shadow map.
    shadow_ready_ = false;
    if (want_shadow) {
        const double texel = shadow_texel;
        if (shadow_box) {
            // The light's pass has its own copy: the same lights and time, but the light's
            // matrices and no shadow of its own.
            gl::FrameBlock sb = b;
            fill_frame_block(sb, light_xform, light_proj);
            set4(sb.shadow_params, 0, 0, 0, 0);
            glBindBuffer(GL_UNIFORM_BUFFER, shadow_ubo_);
            glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(sb), &sb);
            glBindBufferBase(GL_UNIFORM_BUFFER, 0, shadow_ubo_);
            glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
            glViewport(0, 0, shadow_size_, shadow_size_);
            // glClear leaves depth untouched while the mask is off, and the previous frame ends
            // with it off in several paths.
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pushes the stored depths slightly away from the light, so that surfaces do not shade
            // themselves through rounding.
            glPolygonOffset(1.5f, 3.0f);
            glActiveTexture(GL_TEXTURE0 + kUnitShadow);
            // The map must not be bound for sampling while it is drawn into, as the result would
            // be undefined.
            glBindTexture(GL_TEXTURE_2D, 0);
            draw_batches(shadow_batches, true, false);
            glDisable(GL_POLYGON_OFFSET_FILL);
            // Camera view space to shadow texture space.
            Projection to_unit;
            // Clip coordinates run from -1 to 1 and texture coordinates from 0 to 1: halve, then
            // add 0.5.
            to_unit.m[0][0] = to_unit.m[1][1] = to_unit.m[2][2] = 0.5;
            to_unit.m[3][0] = to_unit.m[3][1] = to_unit.m[3][2] = 0.5;
            // Read from the right: camera space to world, to light space, to clip space, to the
            // unit cube.
            const Projection m = to_unit * light_proj * Projection::from_transform(light_xform.affine_inverse()) *
                                 Projection::from_transform(cam_xform);
            to_floats(m, b.shadow_matrix);
            set4(b.shadow_params, 1.0 / shadow_size_, f.sun.soft_shadows ? 1 : 0, texel * 1.5, f.sun.shadow_opacity);
            // The last fifth of the reach is marked off: for 100 the two values are 80 and 100.
            set4(b.shadow_range, f.sun.shadow_max_distance * 0.8, f.sun.shadow_max_distance, 0, 0);
            // Set only once a map has been drawn; until then this component is 0.
            b.sun_color[3] = 1.0f;
            shadow_ready_ = true;
        }
    }

    // Uploaded after the shadow pass, which fills in the matrix and parameters, and then bound in
    // place of the light's block.
    glBindBuffer(GL_UNIFORM_BUFFER, ubo_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(b), &b);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, ubo_);

    // Main view.
    ensure_target(f.width, f.height);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    glViewport(0, 0, f.width, f.height);
    // Needed again before the clear, since the shadow pass may not have run.
    glDepthMask(GL_TRUE);
    glClearColor(float(f.clear_color.r), float(f.clear_color.g), float(f.clear_color.b), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0 + kUnitShadow);
    glBindTexture(GL_TEXTURE_2D, shadow_ready_ ? shadow_tex_ : 0);
    if (f.has_camera) {
        const std::span<const Batch> opaque(opaque_batches);
        glDepthFunc(GL_LESS);
        // Batches that keep depth go first, so the sky shades only the pixels they left free.
        draw_batches(opaque.first(opaque_before_sky_), false, false);
        draw_sky(f);
        // draw_sky leaves LEQUAL behind.
        glDepthFunc(GL_LESS);
        draw_batches(opaque.subspan(opaque_before_sky_), false, false);
        // A next pass draws the same surface again at equal depth, which LESS would reject.
        glDepthFunc(GL_LEQUAL);
        draw_batches(over_batches, false, false);
        bool reads_screen = false;
        for (const DrawItem* it : transparent)
            if (auto* sm = as_shader(it->material))
                reads_screen = reads_screen || (sm->get_shader() && sm->get_shader()->reads_screen_texture());
        // One copy serves all transparent draws, so they see the opaque scene and sky but not each
        // other.
        if (reads_screen) {
            copy_screen();
            glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
        }
        draw_batches(transparent_batches, false, true);
        glDepthFunc(GL_LESS);
        // Labels come after all transparent geometry, whatever their distance.
        draw_labels(f);
    }
    // Outside the camera test, so a scene with only a canvas is drawn too.
    draw_canvas(f);

    // To the window.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Source and destination have the same size, so pixels are copied one to one.
    glBlitFramebuffer(0, 0, f.width, f.height, 0, 0, f.width, f.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    has_frame_ = true;
    // Every 300th frame the cache gets a chance to drop what it no longer needs.
    if (frame_ % 300 == 0) cache_.collect_garbage(frame_);
    stats_.submit_ms = ms_since(submit_start);
    // The cache's count only adds up, so the difference is this frame's share.
    stats_.instance_uploads = static_cast<int>(cache_.instance_uploads() - uploads_before);
}

// Reads the offscreen target, not the window, so the result does not depend on the window being
// visible or uncovered.
IoResult GlRenderBackend::capture(Image& out) {
    if (!has_frame_ || !target_.fbo) return IoResult::failure("no frame has been drawn yet");
    const int w = target_.width, h = target_.height;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom to top; images top to bottom. The frame is opaque.
    std::vector<uint8_t> flipped(px.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // Image row 0 comes from GL row h - 1, and so on.
    for (int y = 0; y < h; ++y) std::memcpy(&flipped[static_cast<size_t>(y) * row], &px[static_cast<size_t>(h - 1 - y) * row], row);
    // Blending also changes the target's alpha, so it is overwritten to make the image fully
    // opaque.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    out = Image::from_rgba8(w, h, std::move(flipped));
    return IoResult::success();
}

}  // namespace

// Needs a current GL context. When init fails, the half-made backend is destroyed here, and the
// caller gets null with the reason in *error if it asked for one.
std::unique_ptr<RenderBackend> create_gl_render_backend(std::string* error) {
    auto backend = std::make_unique<GlRenderBackend>();
    if (!backend->init(error)) return nullptr;
    return backend;
}

}  // namespace engine
