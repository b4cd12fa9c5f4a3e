#include "engine/render/detail/frame_data.h"

namespace engine::detail {

void FrameData::clear() {
    // Vectors keep their capacity: a steady scene allocates nothing per frame.
    width = height = 0;
    time = 0.0;
    has_camera = false;
    camera = CameraData();
    environment = nullptr;
    has_sun = false;
    sun = DirectionalLightData();
    lights.clear();
    items.clear();
    bones.clear();
    label_vertices.clear();
    labels.clear();
    canvas_vertices.clear();
    canvas.clear();
    clear_color = Color(0.3, 0.3, 0.3, 1.0);
    objects_visited = objects_culled = 0;
}

}  // namespace engine::detail
