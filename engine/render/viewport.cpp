/*
 * Converts between window pixels and canvas units, tracks one current 3D camera, and hands drawing
 * and capture to a replaceable backend. Scale, visible rectangle and offset are computed on demand
 * from size, base size and aspect, so both point conversions follow a resize at once. Drawing
 * copies the backend's counters into the monitors, while timings arrive separately from the loop.
 * Window stores each setting before forwarding it to an attached host.
 */
#include "engine/render/viewport.h"

#include <algorithm>

#include "engine/render/camera_3d.h"
#include "engine/render/image.h"
#include "engine/scene/scene_tree.h"

namespace engine {

Viewport::Viewport() : Node("root"), backend_(create_null_render_backend()) {}
Viewport::~Viewport() = default;

Viewport* Viewport::of(const Node* node) {
    if (!node) return nullptr;
    if (SceneTree* tree = node->get_tree()) return dynamic_cast<Viewport*>(tree->get_root());
    // Outside a tree the topmost ancestor stands in for the root; the cast gives null when it is
    // no Viewport.
    const Node* top = node;
    while (top->get_parent()) top = top->get_parent();
    return dynamic_cast<Viewport*>(const_cast<Node*>(top));
}

void Viewport::set_size(const Vector2& size) {
    // Clamping keeps the scale factor above zero, since window_to_canvas divides by it. Comparing
    // after the clamp means going from 0x0 to 1x1 emits nothing.
    const Vector2 s(std::max(1.0, size.x), std::max(1.0, size.y));
    if (s == size_) return;
    size_ = s;
    size_changed.emit();
}

double Viewport::get_content_scale_factor() const {
    if (content_base_.x <= 0.0 || content_base_.y <= 0.0) return 1.0;
    // The smaller ratio makes the whole base fit: 1920x1080 over a base of 1280x960 gives min(1.5,
    // 1.125) = 1.125. Keep then has an offset of (240, 0), and Expand shows about 1706.7x960
    // units.
    return std::min(size_.x / content_base_.x, size_.y / content_base_.y);
}

Rect2 Viewport::get_visible_rect() const {
    if (content_base_.x <= 0.0 || content_base_.y <= 0.0) return Rect2(Vector2(), size_);
    if (content_aspect_ == ContentScaleAspect::Keep) return Rect2(Vector2(), content_base_);
    return Rect2(Vector2(), size_ / get_content_scale_factor());
}

Vector2 Viewport::get_content_offset() const {
    if (content_aspect_ != ContentScaleAspect::Keep || content_base_.x <= 0.0 || content_base_.y <= 0.0)
        return Vector2();
    return (size_ - content_base_ * get_content_scale_factor()) * 0.5;
}

Vector2 Viewport::window_to_canvas(const Vector2& p) const {
    return (p - get_content_offset()) / get_content_scale_factor();
}

Vector2 Viewport::canvas_to_window(const Vector2& p) const {
    return p * get_content_scale_factor() + get_content_offset();
}

Camera3D* Viewport::get_camera_3d() const { return camera_.get(); }

void Viewport::camera_entered(Camera3D* camera) {
    // The first camera to enter wins; a later one takes over only through camera_make_current or
    // when the current one leaves.
    if (!camera_) camera_ = ObjectRef<Camera3D>(camera);
}

void Viewport::camera_exited(Camera3D* camera) {
    if (camera_.get() != camera) return;
    camera_.reset();
    // Hand over to another camera in the tree, first in tree order.
    std::vector<Node*> stack{this};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (auto* c = dynamic_cast<Camera3D*>(n); c && c != camera && c->is_inside_tree()) {
            camera_ = ObjectRef<Camera3D>(c);
            return;
        }
        // Pushed last to first, so the first child is popped next and the walk follows tree order.
        for (int i = n->get_child_count() - 1; i >= 0; --i) stack.push_back(n->get_child(i));
    }
}

void Viewport::camera_make_current(Camera3D* camera) { camera_ = ObjectRef<Camera3D>(camera); }

void Viewport::set_render_backend(std::unique_ptr<RenderBackend> backend) {
    // Null falls back to the null backend, because the other methods dereference backend_
    // unchecked.
    backend_ = backend ? std::move(backend) : create_null_render_backend();
}

void Viewport::draw_frame(double delta) {
    if (delta > 0.0) shader_time_ += delta;
    backend_->draw(*this);
    const RenderStats& s = backend_->get_stats();
    monitors_.draw_calls = s.draw_calls;
    monitors_.primitives = s.primitives;
}

IoResult Viewport::capture(Image& out) const { return backend_->capture(out); }

IoResult Viewport::save_capture_png(const std::string& path) const {
    Image img;
    IoResult r = capture(img);
    if (!r) return r;
    return img.save_png(path);
}

void Viewport::report_frame_times(double frame, double process, double physics) {
    monitors_.frame_time = frame;
    monitors_.process_time = process;
    monitors_.physics_time = physics;
}

Window::Window() = default;
Window::~Window() = default;

void Window::set_title(std::string title) {
    title_ = std::move(title);
    if (host_) host_->apply_title(title_);
}

WindowMode Window::get_mode() const { return mode_; }

void Window::set_mode(WindowMode mode) {
    mode_ = mode;
    if (host_) host_->apply_mode(mode);
}

void Window::set_vsync(bool on) {
    vsync_ = on;
    if (host_) host_->apply_vsync(on);
}

void Window::attach_host(PlatformWindow* host) { host_ = host; }

}  // namespace engine
