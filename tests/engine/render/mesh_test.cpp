/*
 * Tests mesh data from its making to its use in the scene. Primitive meshes generate their arrays
 * from parameters, array meshes take arrays and validate them, and the surface tool builds new
 * ones by appending, transforming and computing normals. Expected counts and boxes are worked out
 * by hand from segment and ring numbers. Several tests read a derived value, change its source and
 * read again, because bounds, rigidity and stamps have to follow such changes. The last tests
 * cover material priority, change notices and bounds under transforms.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/math/basis.h"
#include "engine/math/math_util.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"
#include "engine/render/multimesh.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/surface_tool.h"
#include "engine/scene/change_watch.h"
#include "engine/scene/node3d.h"
#include "tests/engine/render/render_test_util.h"

using namespace engine;
using render_test::expect_near;

namespace {

// One primitive with the results expected of it. The bounds are given as lowest corner and size,
// not as two corners, so a unit box centred on the origin is (-0.5, -0.5, -0.5) with (1, 1, 1).
struct PrimitiveCase {
    std::string name;
    std::function<std::shared_ptr<PrimitiveMesh>()> make;
    size_t vertices;
    size_t triangles;
    AABB bounds;
};

// Vertex counts include the repeats that separate normals and texture coordinates call for: the
// plain box has 6 faces * 4 = 24 vertices rather than 8, and 6 * 2 = 12 triangles.
std::vector<PrimitiveCase> primitive_cases() {
    return {
        {"box", [] { return std::make_shared<BoxMesh>(); }, 24, 12, AABB(Vector3(-0.5, -0.5, -0.5), Vector3(1, 1, 1))},
        {"box_2x3x1",
         [] {
             // One subdivision cuts the width in two, which gives three columns of vertices on the
             // faces that span x. That makes 32 vertices and 20 triangles; the x faces do not
             // change.
             auto m = std::make_shared<BoxMesh>();
             m->set_size(Vector3(2, 3, 1));
             m->set_subdivide_width(1);
             return m;
         },
         // x faces 2×2, y and z faces 3×2 vertices.
         2 * 4 + 4 * 6, 2 * 2 + 4 * 4, AABB(Vector3(-1, -1.5, -0.5), Vector3(2, 3, 1))},
        {"sphere",
         [] {
             // Eight segments need nine columns, the last closing the loop on the first. The four
             // bands hold 4 * 8 * 2 = 64 triangles, less 8 at each pole, which leaves 48.
             auto m = std::make_shared<SphereMesh>();
             m->set_radial_segments(8);
             m->set_rings(4);
             return m;
         },
         // 5 rows × 9 columns; the pole rows lose one triangle per segment.
         45, 4 * 8 * 2 - 16, AABB(Vector3(-0.5, -0.5, -0.5), Vector3(1, 1, 1))},
        {"cylinder",
         [] {
             // With no rings between the ends, the side is two rows of 9 vertices and 8 * 2
             // triangles. Each of the two caps adds 10 vertices and 8 triangles, for 38 and 32 in
             // total.
             auto m = std::make_shared<CylinderMesh>();
             m->set_radial_segments(8);
             m->set_rings(0);
             return m;
         },
         18 + 2 * 10, 16 + 2 * 8, AABB(Vector3(-0.5, -1, -0.5), Vector3(1, 2, 1))},
        {"cone",
         [] {
             // A top radius of zero drops the top cap and one side triangle per segment, but the
             // side keeps both its rows of 9. That leaves 28 vertices and 16 triangles.
             auto m = std::make_shared<CylinderMesh>();
             m->set_radial_segments(8);
             m->set_rings(0);
             m->set_top_radius(0.0);
             m->set_bottom_radius(0.75);
             m->set_height(1.0);
             return m;
         },
         18 + 10, 8 + 8, AABB(Vector3(-0.75, -0.5, -0.75), Vector3(1.5, 1, 1.5))},
        {"capsule",
         [] {
             // 54 vertices are 6 rows of 9. The 5 bands between them give 5 * 8 * 2 = 80
             // triangles, and the two poles lose 8 each.
             auto m = std::make_shared<CapsuleMesh>();
             m->set_radial_segments(8);
             m->set_rings(2);
             return m;
         },
         54, 80 - 16, AABB(Vector3(-0.5, -1, -0.5), Vector3(1, 2, 1))},
        {"torus",
         [] {
             // The radii are measured from the centre of the torus, so the tube is 1.0 - 0.5 = 0.5
             // thick, which is the height of the box. The vertices form a 9 * 5 grid closed in
             // both directions, with 8 * 4 * 2 triangles.
             auto m = std::make_shared<TorusMesh>();
             m->set_inner_radius(0.5);
             m->set_outer_radius(1.0);
             m->set_rings(8);
             m->set_ring_segments(4);
             return m;
         },
         45, 64, AABB(Vector3(-1, -0.25, -1), Vector3(2, 0.5, 2))},
        {"plane",
         [] {
             // Two cuts in width and one in depth make 4 * 3 = 12 vertices and 3 * 2 cells of two
             // triangles. The box is flat, with a height of 0.
             auto m = std::make_shared<PlaneMesh>();
             m->set_size(Vector2(4, 2));
             m->set_subdivide_width(2);
             m->set_subdivide_depth(1);
             return m;
         },
         12, 12, AABB(Vector3(-2, 0, -1), Vector3(4, 0, 2))},
        {"quad", [] { return std::make_shared<QuadMesh>(); }, 4, 2, AABB(Vector3(-0.5, -0.5, 0), Vector3(1, 1, 0))},
    };
}

TEST(PrimitiveMeshes, CountsBoundsAndOutwardWinding) {
    for (const PrimitiveCase& c : primitive_cases()) {
        SCOPED_TRACE(c.name);
        auto mesh = c.make();
        const SurfaceArrays& a = mesh->get_mesh_arrays();
        EXPECT_TRUE(a.is_valid());
        EXPECT_EQ(a.vertex_count(), c.vertices);
        EXPECT_EQ(a.primitive_count(PrimitiveType::Triangles), c.triangles);
        EXPECT_TRUE(mesh->get_aabb().is_equal_approx(c.bounds))
            << mesh->get_aabb().position.x << " " << mesh->get_aabb().size.x;
        // Fatal, because the loop below uses vertex indices to read the normals and would run past
        // the end of a shorter list.
        ASSERT_EQ(a.normals.size(), a.vertices.size());
        ASSERT_EQ(a.uvs.size(), a.vertices.size());
        // Counter-clockwise seen from outside: the face normal agrees with
        // the vertex normals.
        for (size_t t = 0; t + 2 < a.indices.size(); t += 3) {
            const int i0 = a.indices[t], i1 = a.indices[t + 1], i2 = a.indices[t + 2];
            // The cross product points to the side from which the corners run counter-clockwise.
            // Its length is twice the triangle's area, so a triangle collapsed to a line gives 0
            // and fails the check too, which is why the poles must not emit any.
            const Vector3 face = (a.vertices[i1] - a.vertices[i0]).cross(a.vertices[i2] - a.vertices[i0]);
            ASSERT_GT(face.dot(a.normals[i0] + a.normals[i1] + a.normals[i2]), 0.0) << "triangle " << t / 3;
        }
        for (const Vector3& n : a.normals) ASSERT_NEAR(n.length(), 1.0, 1e-9);
    }
}

TEST(PrimitiveMeshes, PlaneVerticesAreRowMajorFromMinusZ) {
    PlaneMesh plane;
    plane.set_size(Vector2(4, 2));
    plane.set_subdivide_width(2);  // 4 columns
    plane.set_subdivide_depth(1);  // 3 rows
    const SurfaceArrays& a = plane.get_mesh_arrays();
    const int cols = 4;
    // Vertex (r, c) is at index r * 4 + c. Rows step through z = -1, 0, 1 and columns through x
    // from -2 to 2 in steps of 4/3, so code that displaces a plane's vertices can find them by row
    // and column.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < cols; ++c)
            expect_near(a.vertices[r * cols + c], Vector3(-2.0 + 4.0 * c / 3.0, 0.0, -1.0 + 1.0 * r));
}

TEST(PrimitiveMeshes, ChangingAParameterRebuildsAndBumpsTheVersion) {
    SphereMesh s;
    s.set_radial_segments(8);
    s.set_rings(4);
    const uint64_t v = s.get_version();
    // Reading the arrays here makes the sphere build them at the old radius, so a setter that
    // failed to discard them would leave the box below at its old width of 1.0.
    EXPECT_EQ(s.get_mesh_arrays().vertex_count(), 45u);
    s.set_radius(2.0);
    EXPECT_GT(s.get_version(), v);
    EXPECT_NEAR(s.get_aabb().size.x, 4.0, 1e-9);
}

TEST(ArrayMesh, SurfacesKeepTheirArraysAndRefuseBadOnes) {
    ArrayMesh mesh;
    SurfaceArrays tri;
    tri.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    tri.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    tri.colors = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    // Bones and weights come four to a vertex, 12 entries for 3 vertices. The first vertex is
    // split evenly between bones 0 and 1, the second follows bone 1 and the third bone 0.
    tri.bones = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    tri.weights = {0.5, 0.5, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    auto mat = std::make_shared<StandardMaterial3D>();
    ASSERT_TRUE(mesh.add_surface_from_arrays(PrimitiveType::Triangles, tri, mat, "piel"));

    // Each bad surface starts as a copy of the valid one and breaks a single rule: an index of 7
    // with 3 vertices, two normals for three vertices, then bones without weights.
    SurfaceArrays bad = tri;
    bad.indices = {0, 1, 7};
    EXPECT_FALSE(mesh.add_surface_from_arrays(PrimitiveType::Triangles, bad));
    bad = tri;
    bad.normals.pop_back();
    EXPECT_FALSE(mesh.add_surface_from_arrays(PrimitiveType::Triangles, bad));
    bad = tri;
    bad.weights.clear();
    EXPECT_FALSE(mesh.add_surface_from_arrays(PrimitiveType::Triangles, bad));

    SurfaceArrays line;
    line.vertices = {{0, 0, 0}, {0, 0, -5}};
    ASSERT_TRUE(mesh.add_surface_from_arrays(PrimitiveType::Lines, line));

    // The three refused surfaces leave nothing behind, so the line surface sits at index 1.
    ASSERT_EQ(mesh.get_surface_count(), 2);
    EXPECT_EQ(mesh.surface_find_by_name("piel"), 0);
    EXPECT_EQ(mesh.surface_get_material(0), mat);
    EXPECT_EQ(mesh.surface_get_arrays(0).bones, tri.bones);
    EXPECT_EQ(mesh.surface_get_arrays(0).weights, tri.weights);
    EXPECT_EQ(mesh.surface_get_arrays(0).colors[2], Color(0, 0, 1, 1));
    EXPECT_EQ(mesh.surface_get_primitive_type(1), PrimitiveType::Lines);
    // An index out of range reads as empty arrays.
    EXPECT_TRUE(mesh.surface_get_arrays(5).vertices.empty());
    // The triangle covers 0 to 1 in x and y, and the line reaches from z = -5 to 0; the box is the
    // union of both surfaces.
    EXPECT_TRUE(mesh.get_aabb().is_equal_approx(AABB(Vector3(0, 0, -5), Vector3(1, 1, 5))));

    // A custom box replaces the computed one (culling of displaced vertices).
    mesh.set_custom_aabb(AABB(Vector3(-10, -10, -10), Vector3(20, 20, 20)));
    EXPECT_EQ(mesh.get_aabb().size, Vector3(20, 20, 20));
}

// The box is kept between reads: every change of the surfaces must reach the next read.
TEST(ArrayMesh, TheBoxFollowsEveryChangeOfTheSurfaces) {
    const auto segment = [](const Vector3& a, const Vector3& b) {
        SurfaceArrays s;
        s.vertices = {a, b};
        return s;
    };
    ArrayMesh mesh;
    ASSERT_TRUE(mesh.add_surface_from_arrays(PrimitiveType::Lines, segment({0, 0, 0}, {1, 1, 1})));
    EXPECT_TRUE(mesh.get_aabb().is_equal_approx(AABB(Vector3(0, 0, 0), Vector3(1, 1, 1))));
    struct Step {
        const char* what;
        std::function<void()> change;
        AABB box;
    };
    // The steps run in order on one mesh, and each expected box builds on the steps before. After
    // the second, the first surface spans y 0 to 4 at x = 0 and the other x -2 to 0, so the union
    // is 2 wide and 4 high. Passing an empty box drops the custom one and brings that same union
    // back.
    const Step steps[] = {
        {"a surface added", [&] { mesh.add_surface_from_arrays(PrimitiveType::Lines, segment({-2, 0, 0}, {0, 0, 0})); },
         AABB(Vector3(-2, 0, 0), Vector3(3, 1, 1))},
        {"a surface's arrays replaced", [&] { mesh.surface_update_arrays(0, segment({0, 0, 0}, {0, 4, 0})); },
         AABB(Vector3(-2, 0, 0), Vector3(2, 4, 0))},
        {"a custom box", [&] { mesh.set_custom_aabb(AABB(Vector3(-9, -9, -9), Vector3(1, 1, 1))); },
         AABB(Vector3(-9, -9, -9), Vector3(1, 1, 1))},
        {"the custom box dropped", [&] { mesh.set_custom_aabb(AABB()); }, AABB(Vector3(-2, 0, 0), Vector3(2, 4, 0))},
        {"a surface removed", [&] { mesh.surface_remove(0); }, AABB(Vector3(-2, 0, 0), Vector3(2, 0, 0))},
        {"all cleared", [&] { mesh.clear_surfaces(); }, AABB()},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_TRUE(mesh.get_aabb().is_equal_approx(step.box))
            << step.what << ": " << mesh.get_aabb().position.x << " " << mesh.get_aabb().size.y;
    }

    // A primitive mesh has its own path to a new box, through a parameter instead of a surface, so
    // it gets the same read, change, read.
    SphereMesh sphere;
    EXPECT_NEAR(sphere.get_aabb().size.x, 1.0, 1e-9);
    sphere.set_radius(3.0);
    EXPECT_NEAR(sphere.get_aabb().size.x, 6.0, 1e-9);
}

// Rigid skinning reads one bone; only surfaces whose every vertex is held by
// its first bone alone may take it.
TEST(ArrayMesh, ASurfaceIsRigidOnlyWhenEveryVertexFollowsItsFirstBoneAlone) {
    // Empty weights leave the bones empty too, which makes an unskinned surface. Otherwise the
    // first bones are 3, 1 and 4: vertices may follow different bones and the surface still counts
    // as rigid.
    const auto triangle = [](std::vector<double> weights) {
        SurfaceArrays s;
        s.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        if (!weights.empty()) s.bones = {3, 0, 0, 0, 1, 2, 5, 7, 4, 4, 4, 4};
        s.weights = std::move(weights);
        return s;
    };
    const std::vector<double> rigid = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    struct Case {
        const char* what;
        std::vector<double> weights;
        bool rigid;
    };
    // The weight test is exact, with no tolerance: 1 - 1e-12 in the first slot already fails.
    // Being held by one bone is not enough either if that bone is in the second slot, since rigid
    // skinning reads the first.
    const Case cases[] = {
        {"no weights: the first bone at 1", {}, true},
        {"1, 0, 0, 0 on every vertex, whatever the other bones", rigid, true},
        {"one vertex shared between two bones", {1, 0, 0, 0, 0.5, 0.5, 0, 0, 1, 0, 0, 0}, false},
        {"the last vertex nearly whole", {1, 0, 0, 0, 1, 0, 0, 0, 1 - 1e-12, 1e-12, 0, 0}, false},
        {"a stray weight on the fourth bone", {1, 0, 0, 0, 1, 0, 0, 1e-9, 1, 0, 0, 0}, false},
        {"every vertex on its second bone", {0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        ArrayMesh mesh;
        ASSERT_TRUE(mesh.add_surface_from_arrays(PrimitiveType::Triangles, triangle(c.weights))) << c.what;
        EXPECT_EQ(mesh.surface_is_rigid(0), c.rigid) << c.what;
    }

    // The answer follows the arrays, surface by surface.
    ArrayMesh mesh;
    ASSERT_TRUE(mesh.add_surface_from_arrays(PrimitiveType::Triangles, triangle(rigid)));
    ASSERT_TRUE(mesh.add_surface_from_arrays(PrimitiveType::Triangles, triangle({1, 0, 0, 0, 0.5, 0.5, 0, 0, 1, 0, 0, 0})));
    EXPECT_TRUE(mesh.surface_is_rigid(0));
    EXPECT_FALSE(mesh.surface_is_rigid(1));
    // The two surfaces trade weights, so both answers must flip; an answer kept from when the
    // surface was added would show here.
    ASSERT_TRUE(mesh.surface_update_arrays(0, triangle({0.25, 0.75, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0})));
    ASSERT_TRUE(mesh.surface_update_arrays(1, triangle(rigid)));
    EXPECT_FALSE(mesh.surface_is_rigid(0));
    EXPECT_TRUE(mesh.surface_is_rigid(1));
    // Removing surface 0 moves the rigid one down to index 0. Index 1 is then out of range and
    // answers false, as does a negative index.
    mesh.surface_remove(0);
    EXPECT_TRUE(mesh.surface_is_rigid(0));
    EXPECT_FALSE(mesh.surface_is_rigid(1)) << "outside the range";
    EXPECT_FALSE(mesh.surface_is_rigid(-1));
}

// The rest boxes by bone that bound a rigid mesh's skinning: each bone's own
// vertices, across surfaces; none as soon as a skinned surface blends.
TEST(ArrayMesh, ARigidMeshKeepsTheRestBoxOfEachBonesOwnVertices) {
    const auto surface = [](std::vector<Vector3> vertices, std::vector<int32_t> bones, std::vector<double> weights) {
        SurfaceArrays s;
        s.vertices = std::move(vertices);
        s.bones = std::move(bones);
        s.weights = std::move(weights);
        return s;
    };
    // Weight 1 on the first slot of three vertices, which makes a surface rigid whatever its other
    // slots name.
    const std::vector<double> whole = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    ArrayMesh mesh;
    // Bone 3 carries two vertices of the first surface and one of the second; bone 1 one.
    ASSERT_TRUE(mesh.add_surface_from_arrays(
        PrimitiveType::Triangles,
        surface({{0, 0, 0}, {1, 2, 0}, {9, 9, 9}}, {3, 0, 0, 0, 3, 7, 0, 0, 1, 0, 0, 0}, whole)));
    ASSERT_TRUE(mesh.add_surface_from_arrays(
        PrimitiveType::Triangles,
        surface({{-1, 0, 5}, {-1, 0, 5}, {-1, 0, 5}}, {3, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0}, whole)));
    // A surface without bones is placed by its node and bounds nothing here.
    ASSERT_TRUE(mesh.add_surface_from_arrays(PrimitiveType::Triangles, surface({{50, 50, 50}, {51, 50, 50}, {50, 51, 50}}, {}, {})));
    // Boxes come in the order in which bones are first met, 3 before 1, not sorted by number. Bone
    // 7 is named by one vertex with weight 0 and gets no box.
    const auto boxes = mesh.rigid_bone_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].bone, 3);
    // Bone 3 holds (0, 0, 0), (1, 2, 0) and (-1, 0, 5), which span -1 to 1, 0 to 2 and 0 to 5.
    EXPECT_TRUE(boxes[0].box.is_equal_approx(AABB(Vector3(-1, 0, 0), Vector3(2, 2, 5))));
    EXPECT_EQ(boxes[1].bone, 1);
    // A bone with a single vertex still gets a box, of size zero.
    EXPECT_TRUE(boxes[1].box.is_equal_approx(AABB(Vector3(9, 9, 9), Vector3())));

    // One vertex shared between two bones: no boxes, until it is whole again.
    ASSERT_TRUE(mesh.surface_update_arrays(
        1, surface({{-1, 0, 5}, {-1, 0, 5}, {-1, 0, 5}}, {3, 1, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0},
                   {0.5, 0.5, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0})));
    // The blend is in surface 1, yet the boxes from surface 0 go as well: a partial list would not
    // bound the whole mesh.
    EXPECT_TRUE(mesh.rigid_bone_boxes().empty());
    ASSERT_TRUE(mesh.surface_update_arrays(
        1, surface({{-1, 0, 5}, {-1, 0, 5}, {-1, 0, 5}}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, whole)));
    ASSERT_EQ(mesh.rigid_bone_boxes().size(), 2u);
    // Surface 1 now follows bone 1, so bone 3 shrinks to its two vertices in surface 0, while bone
    // 1 spans from (-1, 0, 5) to (9, 9, 9), a size of (10, 9, 4).
    EXPECT_TRUE(mesh.rigid_bone_boxes()[0].box.is_equal_approx(AABB(Vector3(0, 0, 0), Vector3(1, 2, 0))));
    EXPECT_TRUE(mesh.rigid_bone_boxes()[1].box.is_equal_approx(AABB(Vector3(-1, 0, 5), Vector3(10, 9, 4))));

    ArrayMesh plain;
    ASSERT_TRUE(plain.add_surface_from_arrays(PrimitiveType::Triangles, surface({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {})));
    // An empty list therefore has two meanings, a mesh with nothing skinned and one with a blended
    // surface, and a caller cannot tell them apart from the list alone.
    EXPECT_TRUE(plain.rigid_bone_boxes().empty()) << "nothing skinned";
}

TEST(SurfaceTool, AppendUnderTransformCarriesPositionsAndNormals) {
    BoxMesh box;
    SurfaceTool st;
    st.begin();
    const Transform3D t(Basis::from_axis_angle(Vector3(0, 1, 0), math::PI * 0.5), Vector3(10, 0, 0));
    st.append_from(box, 0, t);
    st.append_from(box, 0, Transform3D(Basis(), Vector3(-10, 0, 0)));
    auto mesh = st.commit();
    ASSERT_EQ(mesh->get_surface_count(), 1);
    const SurfaceArrays& a = mesh->surface_get_arrays(0);
    // Both boxes merge into one surface, 2 * 24 vertices and 2 * 12 triangles. The second box's
    // indices have to be shifted by 24 to reach its own vertices.
    EXPECT_EQ(a.vertex_count(), 48u);
    EXPECT_EQ(a.primitive_count(PrimitiveType::Triangles), 24u);
    // Boxes centred on x = -10 and x = 10 span -10.5 to 10.5, a width of 21.
    EXPECT_TRUE(mesh->get_aabb().is_equal_approx(AABB(Vector3(-10.5, -0.5, -0.5), Vector3(21, 1, 1))));
    // The box's +x face turned 90° about y faces -z.
    expect_near(a.normals[0], Vector3(0, 0, -1), 1e-9);
}

TEST(SurfaceTool, MirroredAppendKeepsTrianglesFacingOutward) {
    BoxMesh box;
    SurfaceTool st;
    st.begin();
    // A scale of -1 on one axis has a negative determinant and turns counter-clockwise triangles
    // clockwise, so the append has to reverse their order as well as carry the normals.
    st.append_from(box, 0, Transform3D(Basis::from_scale(Vector3(-1, 1, 1)), Vector3()));
    const SurfaceArrays a = st.commit_to_arrays();
    for (size_t t = 0; t + 2 < a.indices.size(); t += 3) {
        const int i0 = a.indices[t], i1 = a.indices[t + 1], i2 = a.indices[t + 2];
        const Vector3 face = (a.vertices[i1] - a.vertices[i0]).cross(a.vertices[i2] - a.vertices[i0]);
        ASSERT_GT(face.dot(a.normals[i0]), 0.0);
        // The box is centred on the origin, so the sum of a triangle's corners points outward.
        // This catches winding and normals that are both turned inward, which agree with each
        // other and pass the check above.
        ASSERT_GT(face.dot(a.vertices[i0] + a.vertices[i1] + a.vertices[i2]), 0.0);
    }
}

TEST(SurfaceTool, GenerateNormalsAveragesSharedVerticesAndIsFlatUnindexed) {
    // Two slopes of a trough sharing the bottom edge l-r.
    const Vector3 l(-1, 0, 0), r(1, 0, 0), front(0, 1, 1), back(0, 1, -1);
    // Without indices, every three vertices are a triangle of their own and share nothing, so the
    // three normals equal the face normal, here (0, 1, -1) normalized.
    SurfaceTool flat;
    flat.begin();
    for (const Vector3& v : {l, front, r}) flat.add_vertex(v);
    flat.generate_normals();
    const SurfaceArrays fa = flat.commit_to_arrays();
    const Vector3 expected = (front - l).cross(r - l).normalized();
    for (const Vector3& n : fa.normals) expect_near(n, expected, 1e-9);

    SurfaceTool st;
    st.begin();
    for (const Vector3& v : {l, r, front, back}) st.add_vertex(v);
    // The triangles are l, front, r and l, r, back, both wound to face up. Their cross products
    // are (0, 2, -2) and (0, 2, 2); at l and r these add up to (0, 4, 0), which normalizes to
    // straight up.
    for (int i : {0, 2, 1, 0, 1, 3}) st.add_index(i);
    st.generate_normals();
    const SurfaceArrays a = st.commit_to_arrays();
    // The shared corners average the two faces; the tips keep their own.
    expect_near(a.normals[0], Vector3(0, 1, 0), 1e-9);
    expect_near(a.normals[1], Vector3(0, 1, 0), 1e-9);
    expect_near(a.normals[2], Vector3(0, 1, -1).normalized(), 1e-9);
    expect_near(a.normals[3], Vector3(0, 1, 1).normalized(), 1e-9);
}

TEST(MeshInstance3D, ActiveMaterialPrefersOverrideThenSurfaceOverrideThenMesh) {
    auto mesh = std::make_shared<BoxMesh>();
    auto on_mesh = std::make_shared<StandardMaterial3D>();
    auto per_surface = std::make_shared<StandardMaterial3D>();
    auto whole = std::make_shared<StandardMaterial3D>();
    mesh->set_material(on_mesh);
    MeshInstance3D mi;
    // With no mesh and no override there is no material to find, and the result is null.
    EXPECT_EQ(mi.get_active_material(0), nullptr);
    mi.set_mesh(mesh);
    EXPECT_EQ(mi.get_active_material(0), on_mesh);
    // Materials are set from the lowest priority to the highest, so each step shows the new one
    // winning while the earlier ones are still in place.
    mi.set_surface_override_material(0, per_surface);
    EXPECT_EQ(mi.get_active_material(0), per_surface);
    mi.material_override = whole;
    EXPECT_EQ(mi.get_active_material(0), whole);
    mi.set_surface_override_material(3, on_mesh);  // no such surface: ignored
    EXPECT_EQ(mi.get_surface_override_material(3), nullptr);
}

// Every way a surface's material can be replaced moves the stamp; assigning
// what is already there, or changing a material's values, does not. A change
// watch on the node is told of the node's own assignments (a mesh is shared:
// its materials are not the node's to tell).
TEST(MeshInstance3D, TheMaterialsStampMovesWithEveryReplacement) {
    auto box = std::make_shared<BoxMesh>();
    auto array = std::make_shared<ArrayMesh>();
    // The array mesh starts with one surface, so the surface added in the cases below gets index
    // 1.
    array->add_surface_from_arrays(PrimitiveType::Triangles, box->get_mesh_arrays());
    auto a = std::make_shared<StandardMaterial3D>();
    auto b = std::make_shared<StandardMaterial3D>();
    MeshInstance3D mi;
    mi.set_mesh(box);
    ChangeWatch watch;
    const uint32_t slot = watch.watch(&mi);
    // One change with two separate expectations: moves says whether the node's materials stamp
    // differs afterwards, tells whether the watch on the node is notified.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool moves;
        bool tells;
    };
    // The cases share state and depend on their order. The repeated override needs the one before
    // it, the array's changes reach the stamp because the node was given that mesh just before,
    // and the last two use the surface added ahead of them.
    const std::vector<Case> cases = {
        {"the mesh's own material", [&] { box->set_material(a); }, true, false},
        {"the same again", [&] { box->set_material(a); }, true, false},  // a mesh cannot tell; moving is safe
        {"a value of the material", [&] { a->albedo_color = Color(0.5, 0.5, 0.5, 1.0); }, false, false},
        {"a surface override", [&] { mi.set_surface_override_material(0, b); }, true, true},
        {"the override", [&] { mi.material_override = a; }, true, true},
        {"the same override", [&] { mi.material_override = a; }, false, false},
        {"the override cleared", [&] { mi.material_override.reset(); }, true, true},
        {"another mesh", [&] { mi.set_mesh(array); }, true, true},
        {"a surface added to it", [&] { array->add_surface_from_arrays(PrimitiveType::Triangles, box->get_mesh_arrays()); }, true, false},
        {"its surface's material", [&] { array->surface_set_material(1, b); }, true, false},
        {"a surface removed", [&] { array->surface_remove(1); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t before = mi.get_materials_stamp();
        // Cleared before each change, so that the flag read afterwards belongs to this case and
        // not to an earlier one.
        watch.clear(slot);
        c.change();
        // Stamps are compared for being different only; nothing here relies on how far or in which
        // direction one moves.
        EXPECT_EQ(mi.get_materials_stamp() != before, c.moves);
        EXPECT_EQ(watch.changed(slot), c.tells);
    }
    // A particle system's override tells its watch too; a copy of the node's
    // reference takes only the value.
    MultiMeshInstance3D mm;
    const uint32_t otro = watch.watch(&mm);
    watch.clear(otro);
    mm.material_override = b;
    EXPECT_TRUE(watch.changed(otro));
    watch.clear(otro);
    WatchedRef<Material> copia = mm.material_override;
    copia = a;
    EXPECT_FALSE(watch.changed(otro));
    // A next pass is stamped the same way.
    const uint64_t pass = a->next_pass.stamp();
    a->next_pass = b;
    EXPECT_NE(a->next_pass.stamp(), pass);
    const uint64_t set = a->next_pass.stamp();
    a->next_pass = b;
    EXPECT_EQ(a->next_pass.stamp(), set);
}

TEST(Aabb, BoxThroughTransformsOfTheTree) {
    Node3D root;
    auto* arm = root.add_child<Node3D>("brazo");
    arm->set_position(Vector3(5, 0, 0));
    arm->rotate_y(math::PI * 0.5);
    auto* mi = arm->add_child<MeshInstance3D>("caja");
    auto box = std::make_shared<BoxMesh>();
    box->set_size(Vector3(2, 1, 4));
    mi->set_mesh(box);
    mi->set_scale(Vector3(1, 2, 1));
    // The turn applies to the box after its scale, and the parent's position puts the centre at x
    // = 5. The world box then runs from 3 to 7 in x and from -1 to 1 in y and z.
    const AABB world = mi->get_aabb().xform(mi->get_global_transform());
    // 2×2×4 after the scale, turned 90° about y: 4 wide in x, 2 deep in z.
    EXPECT_TRUE(world.is_equal_approx(AABB(Vector3(3, -1, -1), Vector3(4, 2, 2))));
}

TEST(MultiMesh, InstancesAndBounds) {
    MultiMesh mm;
    auto box = std::make_shared<BoxMesh>();
    mm.set_mesh(box);
    mm.set_use_colors(true);
    mm.set_instance_count(3);
    for (int i = 0; i < 3; ++i) mm.set_instance_transform(i, Transform3D(Basis(), Vector3(i * 10.0, 0, 0)));
    mm.set_instance_color(1, Color(1, 0, 0, 1));
    EXPECT_EQ(mm.get_instance_color(1), Color(1, 0, 0, 1));
    // With colors in use, an instance that was given none reads as opaque white.
    EXPECT_EQ(mm.get_instance_color(2), Color(1, 1, 1, 1));
    // Instances stand at x = 0, 10 and 20, so the unit boxes reach from -0.5 to 20.5.
    EXPECT_TRUE(mm.get_aabb().is_equal_approx(AABB(Vector3(-0.5, -0.5, -0.5), Vector3(21, 1, 1))));
    mm.set_visible_instance_count(1);
    EXPECT_EQ(mm.drawn_instance_count(), 1);
    // Bounds cover the drawn instances only: with one visible, the box shrinks to the first
    // instance.
    EXPECT_TRUE(mm.get_aabb().is_equal_approx(AABB(Vector3(-0.5, -0.5, -0.5), Vector3(1, 1, 1))));
    mm.set_instance_transform(7, Transform3D());  // out of range: ignored
    // Neither the visible count nor the ignored write changes how many instances are stored.
    EXPECT_EQ(mm.get_instance_count(), 3);
}

}  // namespace
