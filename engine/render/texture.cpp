/*
 * Creates textures from images in memory or from files, and raises a version number on changes so
 * that users of the texture can notice them.
 */
#include "engine/render/texture.h"

#include "engine/resources/package.h"

namespace engine {

std::shared_ptr<Texture2D> Texture2D::create(Image image) {
    auto t = std::make_shared<Texture2D>();
    t->image_ = std::move(image);
    return t;
}

std::shared_ptr<Texture2D> Texture2D::load(const std::string& path, std::string* error) {
    Image img;
    // Package paths ("assets/...") are read from the package.
    std::string file = path;
    if (!path.empty() && path.front() != '/')
        if (std::string in_package = Package::path(path); !in_package.empty()) file = in_package;
    // A relative path that the package does not resolve is tried as given.
    IoResult r = img.load(file);
    if (!r) {
        if (error) *error = r.error;
        return nullptr;
    }
    auto t = create(std::move(img));
    // Stores the path the caller asked for, not the resolved file.
    t->set_path(path);
    return t;
}

void Texture2D::set_image(Image image) {
    image_ = std::move(image);
    ++version_;
}

void Texture2D::set_filter(bool on) {
    // Compared before assigning, so setting the same value again leaves the version alone.
    if (filter_ != on) ++version_;
    filter_ = on;
}

void Texture2D::set_repeat(bool on) {
    if (repeat_ != on) ++version_;
    repeat_ = on;
}

}  // namespace engine
