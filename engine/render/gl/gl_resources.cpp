/*
 * Turns meshes, textures and multimeshes into GL objects when a draw first asks for them, and
 * hands back the same objects on later calls. The three lookups share one pattern: find or create
 * a map entry, rebuild it in place if it has no GL name yet or its version differs, then stamp it
 * with the frame number. collect_garbage() compares those stamps with its own frame argument, so
 * callers must pass one growing counter throughout. Mesh data goes through upload(), which packs
 * it into a single vertex layout. Everything here, the destructor included, needs the GL context
 * current.
 */
#include "engine/render/gl/gl_resources.h"

#include <algorithm>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/multimesh.h"
#include "engine/render/texture.h"

namespace engine::gl {

namespace {

// Interleaved vertex: position, normal, tangent, colour, uv, uv2, weights
// (floats), then four 16-bit bone indices.
struct PackedVertex {
    float position[3];
    float normal[3];
    float tangent[4];
    float color[4];
    float uv[2];
    float uv2[2];
    float weights[4];
    uint16_t bones[4];
};

// Resetting the struct zeroes the names, so a destroyed surface reads as not uploaded and a second
// call deletes nothing.
void destroy(GpuSurface& s) {
    if (s.vao) glDeleteVertexArrays(1, &s.vao);
    if (s.vbo) glDeleteBuffers(1, &s.vbo);
    if (s.ebo) glDeleteBuffers(1, &s.ebo);
    s = GpuSurface();
}

// Fills the surface's buffers and records the vertex layout in its VAO. Names that already exist
// are reused, so a refresh replaces the contents and keeps the ids. A non-empty attribute array
// must cover all n vertices, with four values per vertex for tangents, weights and bones, since it
// is indexed without a size check.
void upload(GpuSurface& s, const SurfaceArrays& a, PrimitiveType type) {
    const size_t n = a.vertices.size();
    std::vector<PackedVertex> v(n);
    for (size_t i = 0; i < n; ++i) {
        PackedVertex& p = v[i];
        p.position[0] = float(a.vertices[i].x), p.position[1] = float(a.vertices[i].y), p.position[2] = float(a.vertices[i].z);
        const Vector3 nrm = a.normals.empty() ? Vector3(0, 1, 0) : a.normals[i];
        p.normal[0] = float(nrm.x), p.normal[1] = float(nrm.y), p.normal[2] = float(nrm.z);
        // Without tangents the vertex gets (1, 0, 0, 1): an x axis and a positive sign in w.
        for (int k = 0; k < 4; ++k) p.tangent[k] = a.tangents.empty() ? (k == 0 || k == 3 ? 1.f : 0.f) : float(a.tangents[i * 4 + k]);
        const Color c = a.colors.empty() ? Color(1, 1, 1, 1) : a.colors[i];
        p.color[0] = float(c.r), p.color[1] = float(c.g), p.color[2] = float(c.b), p.color[3] = float(c.a);
        const Vector2 uv = a.uvs.empty() ? Vector2() : a.uvs[i];
        const Vector2 uv2 = a.uv2s.empty() ? Vector2() : a.uv2s[i];
        p.uv[0] = float(uv.x), p.uv[1] = float(uv.y), p.uv2[0] = float(uv2.x), p.uv2[1] = float(uv2.y);
        for (int k = 0; k < 4; ++k) {
            // Without skin data the full weight goes to bone 0, so the weights still add up to 1.
            p.weights[k] = a.weights.empty() ? (k == 0 ? 1.f : 0.f) : float(a.weights[i * 4 + k]);
            p.bones[k] = a.bones.empty() ? 0 : static_cast<uint16_t>(a.bones[i * 4 + k]);
        }
    }
    if (!s.vao) {
        glGenVertexArrays(1, &s.vao);
        glGenBuffers(1, &s.vbo);
    }
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(PackedVertex)), v.data(), GL_STATIC_DRAW);
    // 22 floats take 88 bytes and the four bone indices 8 more, so the stride is 96 and the bones
    // start at offset 88.
    const GLsizei stride = sizeof(PackedVertex);
    // glVertexAttribPointer stores the buffer bound to GL_ARRAY_BUFFER at that moment, so the
    // vertex buffer has to be bound before this runs.
    auto attr = [&](GLuint loc, GLint size, size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    };
    attr(0, 3, offsetof(PackedVertex, position));
    attr(1, 3, offsetof(PackedVertex, normal));
    attr(2, 4, offsetof(PackedVertex, tangent));
    attr(3, 4, offsetof(PackedVertex, color));
    attr(4, 2, offsetof(PackedVertex, uv));
    attr(5, 2, offsetof(PackedVertex, uv2));
    glEnableVertexAttribArray(6);
    glVertexAttribIPointer(6, 4, GL_UNSIGNED_SHORT, stride, reinterpret_cast<const void*>(offsetof(PackedVertex, bones)));
    attr(7, 4, offsetof(PackedVertex, weights));
    // Divisor 1 advances these four inputs once per instance instead of once per vertex. They get
    // no pointer here.
    for (GLuint loc = 8; loc <= 11; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    s.indexed = !a.indices.empty();
    if (s.indexed) {
        if (!s.ebo) glGenBuffers(1, &s.ebo);
        // The element buffer binding is part of the VAO, so it must be made while the VAO is bound
        // for indexed draws to find it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ebo);
        std::vector<uint32_t> idx(a.indices.begin(), a.indices.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
        s.count = static_cast<GLsizei>(idx.size());
    } else {
        s.count = static_cast<GLsizei>(n);
    }
    s.mode = type == PrimitiveType::Lines ? GL_LINES : (type == PrimitiveType::Points ? GL_POINTS : GL_TRIANGLES);
    glBindVertexArray(0);
}

// Positions and indices of every triangle surface, one after another: all a
// depth draw needs.
SurfaceArrays join_triangles(const Mesh& mesh) {
    SurfaceArrays out;
    for (int i = 0; i < mesh.get_surface_count(); ++i) {
        if (mesh.surface_get_primitive_type(i) != PrimitiveType::Triangles) continue;
        const SurfaceArrays& a = mesh.surface_get_arrays(i);
        const auto base = static_cast<int32_t>(out.vertices.size());
        out.vertices.insert(out.vertices.end(), a.vertices.begin(), a.vertices.end());
        if (a.indices.empty())
            for (int32_t k = 0; k < static_cast<int32_t>(a.vertices.size()); ++k) out.indices.push_back(base + k);
        else
            for (int32_t k : a.indices) out.indices.push_back(base + k);
    }
    return out;
}

}  // namespace

ResourceCache::~ResourceCache() {
    for (auto& [id, s] : surfaces_) destroy(s);
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [id, b] : instances_) glDeleteBuffers(1, &b.vbo);
}

// The pointer goes into the map and stays valid while other entries are added, until
// collect_garbage() erases this one. An empty surface returns null before version and frame are
// stored, so it is looked at again on the next call. kWholeMesh (-1) masks to 0xFFFF, which gives
// the joined mesh a key apart from surfaces 0 to 65534.
const GpuSurface* ResourceCache::surface(const Mesh& mesh, int surface, uint64_t frame) {
    // Instance ids are far below 2^48; 16 bits are left for the surface.
    const uint64_t key = mesh.get_instance_id() << 16 | static_cast<uint64_t>(surface & 0xFFFF);
    GpuSurface& s = surfaces_[key];
    const uint64_t version = mesh.get_version();
    // The vao test catches a new entry, whose version 0 could equal the mesh's own.
    if (s.version != version || !s.vao) {
        if (surface == kWholeMesh) {
            const SurfaceArrays joined = join_triangles(mesh);
            if (joined.vertices.empty()) return nullptr;
            upload(s, joined, PrimitiveType::Triangles);
        } else {
            const SurfaceArrays& a = mesh.surface_get_arrays(surface);
            if (a.vertices.empty()) return nullptr;
            upload(s, a, mesh.surface_get_primitive_type(surface));
        }
        s.version = version;
    }
    s.last_frame = frame;
    return &s;
}

// A refresh leaves the texture bound to the active unit, while a cache hit binds nothing. Filter
// and repeat are read only during a refresh, so a change in them shows once the version has moved.
GLuint ResourceCache::texture(const Texture2D& texture, uint64_t frame) {
    GpuTexture& t = textures_[texture.get_instance_id()];
    if (!t.id || t.version != texture.get_version()) {
        if (!t.id) glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        const Image& img = texture.get_image();
        if (img.is_empty()) {
            // An empty image becomes one white pixel, which leaves a colour multiplied by it
            // unchanged.
            const uint8_t white[4] = {255, 255, 255, 255};
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        } else {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.get_width(), img.get_height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         img.data().data());
        }
        const bool filter = texture.get_filter();
        // Mipmaps are built from level 0, so this follows the upload. The trilinear filter needs
        // the full chain, while GL_NEAREST reads level 0 alone.
        if (filter) glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter ? GL_LINEAR : GL_NEAREST);
        const GLint wrap = texture.get_repeat() ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        t.version = texture.get_version();
    }
    t.last_frame = frame;
    return t.id;
}

// Packs 16 floats (64 bytes) per instance. With no instances the buffer is empty but its name is
// still nonzero.
GLuint ResourceCache::instances(const MultiMesh& mm, uint64_t frame) {
    GpuInstances& b = instances_[mm.get_instance_id()];
    if (!b.vbo || b.version != mm.get_version()) {
        if (!b.vbo) glGenBuffers(1, &b.vbo);
        const int n = mm.get_instance_count();
        std::vector<float> data(static_cast<size_t>(n) * 16);
        const bool colors = mm.get_use_colors();
        for (int i = 0; i < n; ++i) {
            const Transform3D t = mm.get_instance_transform(i);
            const Color c = colors ? mm.get_instance_color(i) : Color(1, 1, 1, 1);
            const Basis& r = t.basis;
            // Each of the first three rows takes one component from all three basis axes and the
            // origin, so its dot product with (x, y, z, 1) gives one transformed coordinate. An
            // identity basis moved by 5 along x gives 1, 0, 0, 5 as the first row.
            const float rows[16] = {float(r.x.x), float(r.y.x), float(r.z.x), float(t.origin.x),
                                    float(r.x.y), float(r.y.y), float(r.z.y), float(t.origin.y),
                                    float(r.x.z), float(r.y.z), float(r.z.z), float(t.origin.z),
                                    float(c.r),   float(c.g),   float(c.b),   float(c.a)};
            std::copy(rows, rows + 16, data.begin() + static_cast<std::ptrdiff_t>(i) * 16);
        }
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        b.version = mm.get_version();
        ++instance_uploads_;
    }
    b.last_frame = frame;
    return b.vbo;
}

void ResourceCache::collect_garbage(uint64_t frame) {
    // Resources unused for ten seconds at 60 frames per second are let go.
    constexpr uint64_t kIdle = 600;
    for (auto it = surfaces_.begin(); it != surfaces_.end();) {
        // Adding to last_frame avoids an unsigned subtraction that would wrap if the stamp were
        // ahead of frame. An entry last used in frame 100 survives frame 700 and goes at 701.
        if (frame > it->second.last_frame + kIdle) {
            destroy(it->second);
            // erase() returns the next iterator, so the loop steps forward itself only when it
            // keeps an entry.
            it = surfaces_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame > it->second.last_frame + kIdle) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = instances_.begin(); it != instances_.end();) {
        if (frame > it->second.last_frame + kIdle) {
            glDeleteBuffers(1, &it->second.vbo);
            it = instances_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::gl
