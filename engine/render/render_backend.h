#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/io/io_result.h"

namespace engine {

class Image;
class Viewport;

// What the last drawn frame cost and contained.
struct RenderStats {
    uint64_t frames_drawn = 0;
    int draw_calls = 0;
    int64_t primitives = 0;   // triangles (lines, points) submitted
    int objects = 0;          // surfaces drawn after culling
    int instance_uploads = 0; // multimesh instance buffers sent to the GPU this frame
    // This thread's CPU time, so a busy machine does not inflate them.
    double scene_walk_ms = 0.0;  // CPU: tree walk, culling, skinning, canvas tessellation
    double submit_ms = 0.0;      // CPU: GL calls of the frame
};

// Draws a viewport's tree. The null backend keeps nothing but the counters.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual bool is_null() const = 0;
    // The graphics adapter, "null" without one.
    virtual std::string get_adapter_name() const = 0;
    virtual void draw(Viewport& viewport) = 0;
    // Pixels of the last drawn frame (content area, rows top to bottom).
    virtual IoResult capture(Image& out) = 0;
    const RenderStats& get_stats() const { return stats_; }

protected:
    RenderStats stats_;
};

// Headless: draw() only counts frames; capture() fails.
std::unique_ptr<RenderBackend> create_null_render_backend();

// Needs an OpenGL 3.3 core context current on this thread. Null (with the
// reason in *error) when the context lacks what the renderer needs.
std::unique_ptr<RenderBackend> create_gl_render_backend(std::string* error = nullptr);

}  // namespace engine
