#pragma once

#include <memory>
#include <string>

#include "engine/io/io_result.h"
#include "engine/render/image.h"
#include "engine/render/render_resource.h"

namespace engine {

// A 2D texture: its pixels stay on the CPU (the null backend needs nothing
// else); the GL backend uploads them again whenever the version changes.
class Texture2D : public RenderResource {
public:
    static std::shared_ptr<Texture2D> create(Image image);
    // A package path or an absolute file path. Null on failure, with the
    // reason in *error when given.
    static std::shared_ptr<Texture2D> load(const std::string& path, std::string* error = nullptr);

    int get_width() const { return image_.get_width(); }
    int get_height() const { return image_.get_height(); }
    const Image& get_image() const { return image_; }
    void set_image(Image image);
    // Bumped on every change of pixels or sampling.
    uint64_t get_version() const { return version_; }

    // Linear filtering with mipmaps (true) or nearest texels.
    bool get_filter() const { return filter_; }
    void set_filter(bool on);
    bool get_repeat() const { return repeat_; }
    void set_repeat(bool on);

private:
    Image image_;
    bool filter_ = true;
    bool repeat_ = true;
    uint64_t version_ = 1;
};

}  // namespace engine
