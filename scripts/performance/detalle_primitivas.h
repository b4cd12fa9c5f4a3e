#pragma once

namespace engine {
class Node3D;
}  // namespace engine

// Spheres cut finer than their size can show: a small part left at the
// generator's default (64 × 32) costs thousands of triangles in the colour and
// shadow passes for an outline no pixel sees. With the mobile profile on each
// such sphere is swapped for a coarser copy whose outline stays within
// TOLERANCIA metres of the true one (below a pixel from a metre away); one copy
// per source mesh, shared by every node that showed it.
class DetallePrimitivas {
public:
    DetallePrimitivas() = delete;

    static constexpr double TOLERANCIA = 0.001;
    // Segments around never go below this (a multiple of 4 keeps the sphere's
    // extremes on its vertices, so its box stays the same).
    static constexpr int MINIMO_SEGMENTOS = 8;

    // Segments around a circle of `radio` metres that keep its outline within
    // TOLERANCIA: a multiple of 4, at least MINIMO_SEGMENTOS.
    static int segmentos_necesarios(double radio);

    // Swaps the over-cut spheres of `raiz`'s subtree; returns how many nodes changed.
    static int ajustar(engine::Node3D* raiz);
};
