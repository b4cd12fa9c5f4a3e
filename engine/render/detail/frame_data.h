#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/aabb.h"
#include "engine/math/color.h"
#include "engine/math/transform3d.h"
#include "engine/math/vector2.h"
#include "engine/render/projection.h"
#include "engine/render/rect2.h"
#include "engine/render/render_enums.h"

namespace engine {
class Mesh;
class MultiMesh;
class Material;
class ShaderMaterial;
class Texture2D;
class Environment;
}  // namespace engine

// What one frame draws, gathered from the tree by SceneCollector and consumed
// by a backend. Resource pointers stay valid while the frame is drawn.
namespace engine::detail {

struct CameraData {
    Transform3D transform;  // camera to world
    Projection projection;
    double z_near = 0.05, z_far = 4000.0;
    bool orthogonal = false;
    uint32_t cull_mask = 0xFFFFFFFFu;
};

struct DirectionalLightData {
    Vector3 direction{0, -1, 0};  // world direction the light travels
    Color color{1, 1, 1, 1};
    double energy = 1.0;
    bool shadow = false;
    double shadow_max_distance = 100.0;
    int shadow_map_size = 2048;
    bool soft_shadows = true;
    bool shadow_16_bits = false;
    double shadow_bias = 0.03;
    double shadow_opacity = 1.0;
    uint32_t cull_mask = 0xFFFFFFFFu;
};

struct LocalLightData {
    Vector3 position;
    Vector3 direction{0, 0, -1};  // spot axis, world
    Color color{1, 1, 1, 1};
    double energy = 1.0;
    double range = 5.0;
    double attenuation = 1.0;
    bool spot = false;
    double spot_angle = 0.7854;  // half angle, radians
    double spot_attenuation = 1.0;
};

struct DrawItem {
    const Mesh* mesh = nullptr;
    int surface = 0;
    const Material* material = nullptr;  // null: the default material
    const MultiMesh* multimesh = nullptr;
    Transform3D world;
    Color instance_color{1, 1, 1, 1};
    AABB world_aabb;
    int bone_offset = -1;  // first bone in FrameData::bones, -1 when not skinned
    int bone_count = 0;
    uint32_t layers = 1;
    ShadowCasting shadows = ShadowCasting::On;
    bool mirrored = false;
    bool transparent = false;
    bool pass_over = false;  // a next pass: drawn after the surface it covers
    bool skinned = false;    // vertices go through the bones at bone_offset
    bool in_view = true;     // inside the camera frustum (else only a shadow caster)
    int render_priority = 0;
    double view_depth = 0.0;  // distance along the camera axis, for sorting
    // Set by the backend for its own sorting and batching: the look's entry
    // in its table of the frame's looks.
    uint32_t look = 0;
};

// World-space text quads of one Label3D (two passes: outline then glyphs).
struct LabelBatch {
    uint32_t first_vertex = 0;
    uint32_t vertex_count = 0;
    int atlas_page = 0;
    bool depth_test = true;
    bool fog = true;
    double view_depth = 0.0;
    int render_priority = 0;
};

struct LabelVertex {
    float x, y, z, u, v, r, g, b, a;
};

struct CanvasVertex {
    float x, y, u, v, r, g, b, a;
};

// A run of canvas triangles sharing texture and material.
struct CanvasBatch {
    uint32_t first_vertex = 0;
    uint32_t vertex_count = 0;
    const Texture2D* texture = nullptr;  // null and atlas_page < 0: plain colour
    int atlas_page = -1;                 // glyph atlas page
    const ShaderMaterial* material = nullptr;
    // Rect the shader's UV and SCREEN_UV refer to, canvas pixels.
    Vector2 rect_position, rect_size;
    // Window pixels outside this rect are not drawn (a clipping ancestor).
    bool clipped = false;
    Rect2 clip;
};

struct FrameData {
    int width = 0, height = 0;  // pixels
    double time = 0.0;          // TIME, seconds
    bool has_camera = false;
    CameraData camera;
    const Environment* environment = nullptr;
    bool has_sun = false;
    DirectionalLightData sun;
    std::vector<LocalLightData> lights;
    std::vector<DrawItem> items;
    std::vector<float> bones;  // 12 floats per bone: rows of the 3x4 skin matrix
    std::vector<LabelVertex> label_vertices;
    std::vector<LabelBatch> labels;
    // Canvas in draw order, in window pixels (scaling already applied). Every
    // layer, negative ones too, is drawn over the 3D view.
    std::vector<CanvasVertex> canvas_vertices;
    std::vector<CanvasBatch> canvas;
    Color clear_color{0.3, 0.3, 0.3, 1.0};

    // Counted by the collector.
    int objects_visited = 0;
    int objects_culled = 0;

    void clear();
};

}  // namespace engine::detail
