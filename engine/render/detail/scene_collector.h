#pragma once

#include <map>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/detail/frame_data.h"
#include "engine/render/transform_2d.h"

namespace engine {
class Node;
class Viewport;
class CanvasItem;
class Label3D;
class MeshInstance3D;
class Skeleton3D;
class Skin;
}  // namespace engine

namespace engine::detail {

class GlyphAtlas;

// Walks a viewport's tree once per frame and fills FrameData: camera,
// environment, lights, culled draw items with their bones, Label3D quads and
// the tessellated canvas. Backend-neutral, so it is tested headless.
class SceneCollector {
public:
    explicit SceneCollector(GlyphAtlas& atlas) : atlas_(atlas) {}
    void collect(Viewport& viewport, FrameData& out);

private:
    // Window pixels a canvas subtree is cut to.
    struct Clip {
        bool active = false;
        Rect2 rect;
    };
    struct CanvasEntry {
        int layer;
        int order;
        CanvasItem* item;
        Transform2D layer_xform;
        Clip clip;
    };
    // What the walk does with a node, by its class; 3D kinds from Spatial on.
    enum class Kind : uint8_t { Other, Canvas, Layer, Environment, Spatial, Mesh, MultiMesh, Label, Sun, Omni, Spot };
    Kind kind_of(Node* node);
    Transform2D canvas_transform(const CanvasItem& item);
    Color canvas_modulate(const CanvasItem& item);
    void visit(Node* node, bool hidden_3d, int layer, Transform2D layer_xform, bool layer_visible, Clip clip);
    void add_mesh(MeshInstance3D& mi);
    // The items of one mesh drawn by `mi` (its own or its shadow stand-in).
    void add_surfaces(MeshInstance3D& mi, const Mesh& mesh, ShadowCasting shadows, bool count_culled);
    void add_label(Label3D& label);
    int bones_for(const Skeleton3D& skeleton, const Skin* skin, int& count);
    bool culled(const AABB& world_box) const;
    void add_items_for(const DrawItem& base, const Material* material);

    GlyphAtlas& atlas_;
    FrameData* out_ = nullptr;
    double planes_[6][4] = {};
    std::vector<CanvasEntry> canvas_;
    Transform2D to_window_;  // canvas units to window pixels
    std::map<std::pair<const Skeleton3D*, const Skin*>, std::pair<int, int>> bone_ranges_;
    std::vector<Transform3D> skin_scratch_;
    Vector3 camera_position_, camera_forward_{0, 0, -1}, camera_right_{1, 0, 0}, camera_up_{0, 1, 0};
    bool found_environment_ = false;
    std::unordered_map<const std::type_info*, Kind> kinds_;
};

}  // namespace engine::detail
