#pragma once

#include <memory>
#include <string>

#include "engine/core/signal.h"
#include "engine/io/io_result.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/os/platform_backend.h"
#include "engine/render/rect2.h"
#include "engine/render/render_backend.h"
#include "engine/scene/node.h"

namespace engine {

class Camera3D;
class Image;

enum class ContentScaleAspect : uint8_t {
    // The base size grows along one axis to fill the window (no bars).
    Expand,
    // The base size is kept; bars fill the rest.
    Keep,
};

enum class ShadowFilter : uint8_t { Hard, Soft };

// Per-frame monitors, in seconds. The application loop reports the process
// and physics times; the backend fills the render figures.
struct FrameMonitors {
    double frame_time = 0.0;
    double process_time = 0.0;
    double physics_time = 0.0;
    int draw_calls = 0;
    int64_t primitives = 0;
};

// The root of a scene tree that is drawn: its size in pixels, the scaling of
// canvas content to a base size, the current camera, shadow settings, the
// render backend and the captured frame. Give it to SceneTree as the root.
class Viewport : public Node {
public:
    Viewport();
    ~Viewport() override;

    // The viewport above `node` (the tree's root when it is one); null otherwise.
    static Viewport* of(const Node* node);

    // --- size
    // Pixels of the drawing surface (the window's inner size).
    Vector2 get_size() const { return size_; }
    // Emits size_changed when it differs.
    void set_size(const Vector2& size);
    // Content scaling: canvas coordinates run over the base size (Expand
    // grows it to the window's aspect). A zero base size switches it off.
    void set_content_scale_size(const Vector2& base) { content_base_ = base; }
    Vector2 get_content_scale_size() const { return content_base_; }
    void set_content_scale_aspect(ContentScaleAspect a) { content_aspect_ = a; }
    ContentScaleAspect get_content_scale_aspect() const { return content_aspect_; }
    // Window pixels per canvas unit.
    double get_content_scale_factor() const;
    // Canvas-space rectangle that is visible: (0,0) and the scaled size.
    Rect2 get_visible_rect() const;
    // Offset of the canvas origin in window pixels (bars of the Keep aspect).
    Vector2 get_content_offset() const;
    // Window pixels to canvas coordinates, and back.
    Vector2 window_to_canvas(const Vector2& p) const;
    Vector2 canvas_to_window(const Vector2& p) const;

    // --- 3D
    // The current camera; null when none is in the tree.
    Camera3D* get_camera_3d() const;
    Color clear_color{0.3, 0.3, 0.3, 1.0};
    int directional_shadow_size = 4096;
    ShadowFilter shadow_filter = ShadowFilter::Soft;
    // 16-bit depth in the directional shadow map instead of 24 (half the memory and fill).
    bool directional_shadow_16_bits = false;

    // --- drawing
    void set_render_backend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& get_render_backend() const { return *backend_; }
    bool is_headless() const { return backend_->is_null(); }
    std::string get_adapter_name() const { return backend_->get_adapter_name(); }
    // Draws the tree through the backend (the platform calls it before
    // presenting); `delta` seconds advance the shaders' TIME first.
    void draw_frame(double delta = 0.0);
    // The last drawn frame. Fails on the null backend or before a first draw.
    IoResult capture(Image& out) const;
    IoResult save_capture_png(const std::string& path) const;

    // --- time and monitors
    // TIME of the shaders: seconds of drawn frames, pause included.
    double get_shader_time() const { return shader_time_; }
    void set_shader_time(double t) { shader_time_ = t; }
    // Called by the application loop once per frame.
    void report_frame_times(double frame, double process, double physics);
    const FrameMonitors& get_monitors() const { return monitors_; }
    const RenderStats& get_render_stats() const { return backend_->get_stats(); }

    Signal<> size_changed;

private:
    friend class Camera3D;
    void camera_entered(Camera3D* camera);
    void camera_exited(Camera3D* camera);
    void camera_make_current(Camera3D* camera);

    Vector2 size_{1280.0, 720.0};
    Vector2 content_base_;
    ContentScaleAspect content_aspect_ = ContentScaleAspect::Expand;
    std::unique_ptr<RenderBackend> backend_;
    ObjectRef<Camera3D> camera_;
    double shader_time_ = 0.0;
    FrameMonitors monitors_;
};

class PlatformWindow;

// The root window: a viewport with a title, a mode and vsync, attached to a
// platform window when there is one (mode changes are kept, and applied
// when a window exists).
class Window : public Viewport {
public:
    Window();
    ~Window() override;

    const std::string& get_title() const { return title_; }
    void set_title(std::string title);
    WindowMode get_mode() const;
    void set_mode(WindowMode mode);
    bool get_vsync() const { return vsync_; }
    void set_vsync(bool on);
    // A platform window is attached (false on a display-less run).
    bool has_platform_window() const { return host_ != nullptr; }

    // Used by the platform backend.
    void attach_host(PlatformWindow* host);

private:
    std::string title_;
    WindowMode mode_ = WindowMode::Windowed;
    bool vsync_ = true;
    PlatformWindow* host_ = nullptr;
};

// What a Window asks of the platform window it is attached to.
class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;
    virtual void apply_title(const std::string& title) = 0;
    virtual void apply_mode(WindowMode mode) = 0;
    virtual void apply_vsync(bool on) = 0;
};

}  // namespace engine
