#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

namespace engine {
class Mesh;
class MultiMesh;
class Texture2D;
}  // namespace engine

namespace engine::gl {

// GPU copy of one mesh surface. Attribute locations follow scene_vertex.glsl;
// 8..11 (per-instance model rows and colour) are pointed at the frame's
// instance buffer by each draw.
struct GpuSurface {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;      // indices, or vertices when not indexed
    bool indexed = false;
    GLenum mode = GL_TRIANGLES;
    uint64_t version = 0;
    uint64_t last_frame = 0;
};

// A multimesh's instances in its own space (model rows and colour, 16
// floats each), kept on the GPU until the multimesh changes.
struct GpuInstances {
    GLuint vbo = 0;
    uint64_t version = 0;
    uint64_t last_frame = 0;
};

struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    uint64_t last_frame = 0;
};

// Caches keyed by the resources' instance ids (never reused), refreshed when
// a resource's version moves and dropped when unused for a while.
class ResourceCache {
public:
    // All triangle surfaces of a mesh joined, for a depth draw of the whole mesh.
    static constexpr int kWholeMesh = -1;

    ~ResourceCache();
    const GpuSurface* surface(const Mesh& mesh, int surface, uint64_t frame);
    GLuint texture(const Texture2D& texture, uint64_t frame);
    // Uploaded again only when the multimesh's version moved.
    GLuint instances(const MultiMesh& multimesh, uint64_t frame);
    // Instance uploads so far (for tests and benches).
    uint64_t instance_uploads() const { return instance_uploads_; }
    void collect_garbage(uint64_t frame);

private:
    std::unordered_map<uint64_t, GpuSurface> surfaces_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    std::unordered_map<uint64_t, GpuInstances> instances_;
    uint64_t instance_uploads_ = 0;
};

}  // namespace engine::gl
