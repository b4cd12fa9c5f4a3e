/*
 * A render backend that draws nothing: draw only advances the frame count, and capture leaves the
 * image untouched and returns a failure the caller can report.
 */
#include "engine/render/image.h"
#include "engine/render/render_backend.h"

namespace engine {

namespace {

class NullRenderBackend : public RenderBackend {
public:
    bool is_null() const override { return true; }
    std::string get_adapter_name() const override { return "null"; }
    void draw(Viewport&) override { ++stats_.frames_drawn; }
    IoResult capture(Image&) override { return IoResult::failure("no frame is drawn without a display"); }
};

}  // namespace

std::unique_ptr<RenderBackend> create_null_render_backend() { return std::make_unique<NullRenderBackend>(); }

}  // namespace engine
