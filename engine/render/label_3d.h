#pragma once

#include <memory>
#include <string>

#include "engine/core/watched.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/render_enums.h"
#include "engine/render/text_layout.h"
#include "engine/render/visual_instance_3d.h"

namespace engine {

class Font;

// Text in the 3D world, in the node's xy plane facing +z (or the camera).
// One font pixel is pixel_size metres.
class Label3D : public GeometryInstance3D {
public:
    using GeometryInstance3D::GeometryInstance3D;

    Watched<std::string> text;
    std::shared_ptr<Font> font;  // DejaVu Sans when null
    int font_size = 32;
    double pixel_size = 0.005;
    int outline_size = 12;
    Watched<Color> modulate{Color(1.0, 1.0, 1.0, 1.0)};
    Watched<Color> outline_modulate{Color(0.0, 0.0, 0.0, 1.0)};
    BillboardMode billboard = BillboardMode::Disabled;
    // Same size on screen at any distance: the size it has seen from 1 m.
    bool fixed_size = false;
    bool no_depth_test = false;
    bool shaded = false;
    bool fog = true;
    int render_priority = 0;
    int outline_render_priority = -1;
    Vector2 offset;
    HorizontalAlignment horizontal_alignment = HorizontalAlignment::Center;
    VerticalAlignment vertical_alignment = VerticalAlignment::Center;
    double width = 500.0;  // wrap width in font pixels
    AutowrapMode autowrap_mode = AutowrapMode::Off;
    double line_spacing = 0.0;

    // Font used (the default when none is set).
    std::shared_ptr<Font> get_font() const;
    // Layout of the text in font pixels.
    TextLayout layout() const;
    AABB get_aabb() const override;
    // Changes of the text and the two colours.
    uint64_t get_values_changes() const { return text.changes() + modulate.changes() + outline_modulate.changes(); }
};

}  // namespace engine
