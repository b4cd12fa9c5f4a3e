#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/variant.h"

namespace engine {

// Base of meshes, materials, shaders and textures: shared through
// std::shared_ptr, named, with metadata. Metadata may hold plain values or
// other render resources (a material remembering the one it replaced).
class RenderResource : public Object {
public:
    const std::string& get_name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    // Package path it was loaded from; empty when built in code.
    const std::string& get_path() const { return path_; }
    void set_path(std::string path) { path_ = std::move(path); }

    bool has_meta(std::string_view key) const;
    // Nil when missing or when the key holds a resource.
    Variant get_meta(std::string_view key, const Variant& fallback = {}) const;
    void set_meta(std::string_view key, Variant value);
    // Null when missing or when the key holds a plain value.
    std::shared_ptr<RenderResource> get_meta_resource(std::string_view key) const;
    void set_meta_resource(std::string_view key, std::shared_ptr<RenderResource> value);
    void remove_meta(std::string_view key);

protected:
    RenderResource() = default;
    // For duplicate(): name, path and metadata (resources in it are shared).
    void copy_resource_fields(const RenderResource& from);

private:
    std::string name_;
    std::string path_;
    std::map<std::string, Variant, std::less<>> meta_;
    std::map<std::string, std::shared_ptr<RenderResource>, std::less<>> meta_resources_;
};

}  // namespace engine
