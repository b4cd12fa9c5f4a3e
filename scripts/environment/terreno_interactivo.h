#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/nav/grid_astar.h"
#include "engine/scene/node3d.h"

namespace engine {
class MeshInstance3D;
}

// The terrain navigation of a game scene: the level's blockers (circles no
// enemy body may enter) and slow zones, with grid paths per body clearance,
// straight-line clearance tests, slow factors and a swept move that stops at
// the first blocker. Everything works on the ground plane (x, z).
class terreno_interactivo : public engine::Node3D {
public:
    static constexpr double CELL = 0.2;
    static constexpr double HALF_SIZE = 24.0;
    static constexpr int LADO = 241;  // 2 * HALF_SIZE / CELL + 1
    static constexpr double HOLGURA_SUELO = 0.23;
    static constexpr double HOLGURA_AIRE = 0.4;

    struct Bloqueo {
        engine::Vector2 center;
        double radius = 0.0;
        std::string kind;
        double height = 0.0;
    };
    // The blockers, counting every change so that the cell index of the
    // queries follows them (read-only otherwise).
    class Bloqueos {
    public:
        Bloqueos() = default;
        Bloqueos(const Bloqueos& otros) : lista_(otros.lista_) {}
        Bloqueos& operator=(const Bloqueos& otros) { return *this = otros.lista_; }
        Bloqueos& operator=(std::vector<Bloqueo> lista) {
            lista_ = std::move(lista);
            ++cambios_;
            return *this;
        }
        Bloqueos& operator=(std::initializer_list<Bloqueo> lista) { return *this = std::vector<Bloqueo>(lista); }
        void push_back(Bloqueo b) {
            lista_.push_back(std::move(b));
            ++cambios_;
        }
        void clear() {
            lista_.clear();
            ++cambios_;
        }
        std::size_t size() const { return lista_.size(); }
        bool empty() const { return lista_.empty(); }
        const Bloqueo& operator[](std::size_t i) const { return lista_[i]; }
        std::vector<Bloqueo>::const_iterator begin() const { return lista_.begin(); }
        std::vector<Bloqueo>::const_iterator end() const { return lista_.end(); }
        uint64_t cambios() const { return cambios_; }

    private:
        std::vector<Bloqueo> lista_;
        uint64_t cambios_ = 0;
    };
    struct ZonaLenta {
        engine::Vector2 center;
        double radius = 0.0;
        double factor = 1.0;
        std::string kind;
    };
    using Rejilla = engine::GridAStar;

    terreno_interactivo();
    ~terreno_interactivo() override;

    // "Interacción del terreno"
    double small_rock_speed_factor = 0.65;
    double shrub_speed_factor = 0.85;
    double large_rock_height = 0.24;
    double large_rock_radius = 0.32;

    Bloqueos blockers;
    std::vector<ZonaLenta> slow_zones;
    Rejilla ground_grid;
    Rejilla air_grid;
    std::map<int64_t, std::unique_ptr<Rejilla>> extra_grids;

    // Height of the desert ground, flat within 2 m of the centre; the level's
    // ground mesh, its collider and the shrubs all follow it.
    static double altura_desierto(double x, double z);

    static engine::Vector2 xz(const engine::Vector3& p) { return {p.x, p.z}; }
    void register_mesh(const engine::MeshInstance3D* mesh, const std::string& kind);
    void setup_grid(Rejilla& grid, double clearance) const;
    void rebuild();
    // Empty for a position that is not finite.
    std::optional<engine::GridPoint> to_cell(engine::Vector2 point) const;
    std::optional<engine::GridPoint> free_cell(const Rejilla& grid, engine::Vector2 point) const;
    Rejilla& grid_for(bool flying, double radius);
    std::vector<engine::Vector2> path(const engine::Vector3& from, const engine::Vector3& to, bool flying,
                                      double radius = -1.0);
    engine::Vector3 free_goal(const engine::Vector3& point, bool flying, double radius = -1.0);
    bool segment_clear(const engine::Vector3& from, const engine::Vector3& to, double radius) const;
    double slow_factor(const engine::Vector3& from, const engine::Vector3& to, double radius) const;
    engine::Vector3 sweep(const engine::Vector3& from, const engine::Vector3& to, double radius) const;

protected:
    void enter_tree() override;
    // Fills the two lists from the level; level variants replace it.
    virtual void recoger_obstaculos();

private:
    static int64_t clave(double radius);
    // The sweep from a start outside every blocker; empty when one holds it.
    std::optional<engine::Vector2> _barrido_libre(engine::Vector2 a, engine::Vector2 hasta, double radius) const;
    // The blockers that may lie within `holgura` of the box lo..hi, as bits
    // in list order (a superset of those the exact tests keep), so a query
    // visits the near ones in the same order as a walk of the whole list.
    const std::vector<uint64_t>& cercanos(engine::Vector2 lo, engine::Vector2 hi, double holgura) const;
    void indexar_bloqueos() const;
    std::vector<engine::Vector2> camino_;
    // Per cell of a coarse grid over the arena, the blockers whose box meets
    // it, one bit each; those without a finite place are in every query.
    mutable uint64_t indice_cambios_ = UINT64_MAX;
    mutable std::size_t palabras_ = 0;
    mutable std::vector<uint64_t> celdas_;
    mutable std::vector<uint64_t> siempre_;
    mutable std::vector<uint64_t> cercanos_;
};
