/*
 * Keeps a resource's metadata in two maps, one for plain values and one for shared resources. A
 * key sits in at most one of them, because each setter erases it from the other map before
 * storing.
 */
#include "engine/render/render_resource.h"

namespace engine {

bool RenderResource::has_meta(std::string_view key) const {
    return meta_.find(key) != meta_.end() || meta_resources_.find(key) != meta_resources_.end();
}

// A key that holds a resource also gives the fallback, since just the plain map is searched.
Variant RenderResource::get_meta(std::string_view key, const Variant& fallback) const {
    auto it = meta_.find(key);
    return it == meta_.end() ? fallback : it->second;
}

void RenderResource::set_meta(std::string_view key, Variant value) {
    meta_resources_.erase(std::string(key));
    meta_[std::string(key)] = std::move(value);
}

std::shared_ptr<RenderResource> RenderResource::get_meta_resource(std::string_view key) const {
    auto it = meta_resources_.find(key);
    return it == meta_resources_.end() ? nullptr : it->second;
}

void RenderResource::set_meta_resource(std::string_view key, std::shared_ptr<RenderResource> value) {
    meta_.erase(std::string(key));
    meta_resources_[std::string(key)] = std::move(value);
}

void RenderResource::remove_meta(std::string_view key) {
    meta_.erase(std::string(key));
    meta_resources_.erase(std::string(key));
}

// Replaces the target's metadata as a whole; keys it held before are not merged in.
void RenderResource::copy_resource_fields(const RenderResource& from) {
    name_ = from.name_;
    path_ = from.path_;
    meta_ = from.meta_;
    meta_resources_ = from.meta_resources_;
}

}  // namespace engine
