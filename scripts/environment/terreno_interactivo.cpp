/*
 * Holds the level's blocking circles and slow zones and answers movement queries from two
 * structures derived from the blockers. Grids, one per clearance, serve path and free_goal; a
 * coarse bit index narrows the list for segment_clear and sweep, which then test the circles
 * exactly. Entering the tree refills the lists and then rebuilds the grids. After a later change
 * to blockers the index renews itself by the change count, but the grids need a call to rebuild.
 * Even const queries write shared caches, so calls on one instance must not overlap between
 * threads.
 */
#include "scripts/environment/terreno_interactivo.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/math/aabb.h"
#include "engine/math/math_util.h"
#include "engine/nav/gradient_noise.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance_3d.h"

using engine::GridPoint;
using engine::Vector2;
using engine::Vector3;

namespace {

// Slightly more than half a cell's diagonal, 0.1414 for cells of 0.2. A point on a straight step
// between two free neighbours is at most that far from one of them, so the step keeps the full
// clearance.
constexpr double MARGEN_REJILLA = 0.15;
constexpr double MARGEN_LINEA = 0.05;
// Smaller than MARGEN_LINEA, so a line that segment_clear accepts is not cut short by sweep at the
// same radius.
constexpr double MARGEN_BARRIDO = 0.015;
constexpr int ANILLOS_LIBRES = 15;
constexpr double HOLGURA_CAJA = 1e-6;
// The blocker index: cells of 2 m over the arena (the outermost ones reach
// beyond it), and a pad far above rounding on both the blockers' and the
// queries' boxes so that no blocker the exact tests keep is missed.
constexpr double CELDA_INDICE = 2.0;
constexpr int LADO_INDICE = static_cast<int>(2.0 * terreno_interactivo::HALF_SIZE / CELDA_INDICE);
constexpr double MARGEN_INDICE = 1e-3;
// Beyond this many cells a query walks the whole list.
constexpr int CELDAS_MAXIMAS = 64;

int celda_indice(double v) {
    // Cell 0 starts at -24, so 3.1 gives floor(27.1 / 2) = 13, and 100 is held to the last cell,
    // 23. Clamping comes before the cast because an out-of-range double has no defined int value.
    // NaN must be filtered out by the caller.
    const double c = std::floor((v + terreno_interactivo::HALF_SIZE) / CELDA_INDICE);
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(LADO_INDICE - 1)));
}

// Visits the set bits of a mask in increasing order.
template <class F>
bool cada_bit(const std::vector<uint64_t>& bits, F&& f) {
    // m & (m - 1) drops the lowest set bit, so a word of binary 10100 visits 2 and then 4. A false
    // from f ends the walk at once; an empty mask gives true.
    for (std::size_t w = 0; w < bits.size(); ++w)
        for (uint64_t m = bits[w]; m; m &= m - 1)
            if (!f(w * 64 + static_cast<std::size_t>(std::countr_zero(m)))) return false;
    return true;
}

// Distance from c to the segment a-b (a point when a == b).
double distancia_segmento(Vector2 a, Vector2 b, Vector2 c) {
    const Vector2 ab = b - a;
    const double l2 = ab.length_squared();
    // The clamp makes the nearer end count beyond the segment: for (0,0)-(4,0) and c = (6,3), t is
    // 1.5, becomes 1, and the distance is about 3.61 from (4,0). The zero length test avoids
    // dividing by zero.
    double t = l2 > 0.0 ? (c - a).dot(ab) / l2 : 0.0;
    t = engine::math::clamp(t, 0.0, 1.0);
    return (a + ab * t).distance_to(c);
}

// The box of a segment: a circle farther than its reach from the box misses
// the segment. Built once per query, tested against every circle.
struct Caja {
    Vector2 lo, hi;
    Caja(Vector2 a, Vector2 b) : lo(std::min(a.x, b.x), std::min(a.y, b.y)), hi(std::max(a.x, b.x), std::max(a.y, b.y)) {}
    bool fuera(Vector2 c, double alcance) const {
        // Strict comparisons keep a circle exactly at its reach for the exact test. Near the box's
        // corners it may keep circles that miss, which costs time but no correctness.
        return c.x < lo.x - alcance || c.x > hi.x + alcance || c.y < lo.y - alcance || c.y > hi.y + alcance;
    }
};

// Labels the grid's connected areas now, while it is being built, instead of
// in the first path query of a match: the path finder does that on its first
// search between two distinct points, and it costs as much as a long search.
void preparar_regiones(engine::GridAStar& grid) {
    std::vector<GridPoint> camino;
    for (int j = 0; j < grid.height(); ++j)
        for (int i = 0; i + 1 < grid.width(); ++i)
            if (!grid.is_point_solid({i, j}) && !grid.is_point_solid({i + 1, j})) {
                // Neighbouring points keep this search itself trivial; its path is thrown away.
                grid.find_id_path({i, j}, {i + 1, j}, camino);
                return;
            }
}

}  // namespace

// Builds grids without blockers, so path queries have a grid even before the node enters a tree.
terreno_interactivo::terreno_interactivo() : engine::Node3D("TerrenoInteractivo") { rebuild(); }

terreno_interactivo::~terreno_interactivo() { invalidate_handles(); }

double terreno_interactivo::altura_desierto(double x, double z) {
    static const engine::GradientNoise2D ruido(4016, 0.11);
    // Zero up to 2 m from the centre, 0.5 at 5 m and full relief from 8 m on.
    const double borde = engine::math::smoothstep(2.0, 8.0, std::sqrt(x * x + z * z));
    return (ruido.sample(x, z) * 0.45 + ruido.sample(3.0 * x, 3.0 * z) * 0.08) * borde;
}

void terreno_interactivo::enter_tree() {
    add_to_group("terreno_interactivo");
    // Emptying first keeps a second entry into the tree from doubling the lists; the grids come
    // last because they are drawn from blockers.
    blockers.clear();
    slow_zones.clear();
    recoger_obstaculos();
    rebuild();
}

void terreno_interactivo::recoger_obstaculos() {
    engine::Node* padre = get_parent();
    if (!padre) return;
    if (engine::Node* decoracion = padre->get_node_or_null("Desierto/Decoracion")) {
        for (engine::Node* hijo : decoracion->get_children()) {
            const std::string& nombre = hijo->get_name();
            if (nombre.starts_with("Cactus_")) {
                for (engine::Node* parte : hijo->get_children()) {
                    auto* malla = dynamic_cast<engine::MeshInstance3D*>(parte);
                    // The parts named Estria_ add no circles of their own.
                    if (malla && !parte->get_name().starts_with("Estria_")) register_mesh(malla, "cactus");
                }
            } else if (nombre.starts_with("Roca_")) {
                if (auto* malla = dynamic_cast<engine::MeshInstance3D*>(hijo)) register_mesh(malla, "rock");
            }
        }
    }
    if (engine::Node* arbustos = padre->get_node_or_null("Arbustos")) {
        for (engine::Node* hijo : arbustos->get_children()) {
            auto* arbusto = dynamic_cast<engine::Node3D*>(hijo);
            if (!arbusto) continue;
            const Vector3 p = arbusto->get_global_position();
            Vector3 local = arbusto->get_position();
            // The height is taken at the global x, z but written to the local y, which agrees as
            // long as the parents add no vertical offset.
            local.y = altura_desierto(p.x, p.z);
            arbusto->set_position(local);
            slow_zones.push_back({xz(p), 0.42, shrub_speed_factor, "shrub"});
        }
    }
}

void terreno_interactivo::register_mesh(const engine::MeshInstance3D* mesh, const std::string& kind) {
    if (!mesh) return;
    const engine::AABB propia = mesh->get_aabb();
    const engine::Transform3D& t = mesh->get_global_transform();
    // Starts from a real corner, since an empty box at the origin would stretch the result to
    // there. All eight corners are needed because a rotated mesh has its extremes at corners not
    // known beforehand.
    engine::AABB caja(t.xform(propia.get_corner(0)), Vector3());
    for (int i = 1; i < 8; ++i) caja = caja.expand(t.xform(propia.get_corner(i)));
    const Vector3 c = caja.get_center();
    const double radio = 0.5 * std::max(caja.size.x, caja.size.z);
    const double alto = caja.size.y;
    if (!c.is_finite() || !std::isfinite(radio)) return;
    // Either limit is enough: a rock 0.7 wide and 0.2 high has radius 0.35 > 0.32 and blocks,
    // while one 0.6 wide and as high only slows. A cactus blocks at any size.
    if (kind == "cactus" || alto > large_rock_height || radio > large_rock_radius)
        blockers.push_back({Vector2(c.x, c.z), radio, kind, alto});
    else
        slow_zones.push_back({Vector2(c.x, c.z), radio, small_rock_speed_factor, "small_rock"});
}

// The cell may be solid. All grids have the same layout, so it is valid in each of them.
std::optional<GridPoint> terreno_interactivo::to_cell(Vector2 point) const { return ground_grid.nearest_point(point); }

void terreno_interactivo::setup_grid(Rejilla& grid, double clearance) const {
    grid = Rejilla(LADO, LADO, Vector2(-HALF_SIZE, -HALF_SIZE), CELL);
    for (const Bloqueo& b : blockers) {
        // Marks a disc: for radius 0.5 and clearance 0.23 the reach is 0.88, so a blocker at the
        // origin scans points 116 to 124 on each axis, and the distance test drops the corners.
        const double alcance = b.radius + clearance + MARGEN_REJILLA;
        const auto desde = grid.nearest_point(b.center - Vector2(alcance, alcance));
        const auto hasta = grid.nearest_point(b.center + Vector2(alcance, alcance));
        if (!desde || !hasta) continue;
        // Keeps the scan on existing points when a blocker overlaps the arena's edge.
        const int i0 = std::max(0, desde->x), i1 = std::min(LADO - 1, hasta->x);
        const int j0 = std::max(0, desde->y), j1 = std::min(LADO - 1, hasta->y);
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j)
                if (grid.point_position({i, j}).distance_to(b.center) <= alcance) grid.set_point_solid({i, j});
    }
    preparar_regiones(grid);
}

void terreno_interactivo::rebuild() {
    // The extra grids were drawn from the old blockers and are made again on demand. References
    // obtained from grid_for to one of them end here.
    extra_grids.clear();
    setup_grid(ground_grid, HOLGURA_SUELO);
    setup_grid(air_grid, HOLGURA_AIRE);
}

// Whole centimetres: 0.306 and 0.314 both give 31 and share the grid built for whichever came
// first.
int64_t terreno_interactivo::clave(double radius) { return static_cast<int64_t>(std::round(radius * 100.0)); }

terreno_interactivo::Rejilla& terreno_interactivo::grid_for(bool flying, double radius) {
    // The default radius of -1 lands here and lets flying choose; a valid radius decides by itself
    // and flying is ignored.
    if (!std::isfinite(radius) || radius < 0.0) return flying ? air_grid : ground_grid;
    if (std::fabs(radius - HOLGURA_SUELO) < 0.01) return ground_grid;
    if (std::fabs(radius - HOLGURA_AIRE) < 0.01) return air_grid;
    // Clearances beyond the arena would only make an all-solid grid.
    const int64_t k = clave(std::min(radius, 2.0 * HALF_SIZE));
    auto it = extra_grids.find(k);
    if (it == extra_grids.end()) {
        auto rejilla = std::make_unique<Rejilla>();
        setup_grid(*rejilla, radius);
        it = extra_grids.emplace(k, std::move(rejilla)).first;
    }
    return *it->second;
}

std::optional<GridPoint> terreno_interactivo::free_cell(const Rejilla& grid, Vector2 point) const {
    const auto celda = grid.nearest_point(point);
    if (!celda) return std::nullopt;
    const GridPoint id = grid.clamped(*celda);
    if (!grid.is_point_solid(id)) return id;
    // Searches square rings outward, up to 15 cells or 3 m along an axis, and stops at the first
    // ring with a free point. Within that ring the one nearest to the point itself wins, not the
    // one nearest to its cell.
    for (int anillo = 1; anillo <= ANILLOS_LIBRES; ++anillo) {
        bool hallado = false;
        GridPoint mejor;
        double mejor_d = 0.0;
        for (int di = -anillo; di <= anillo; ++di) {
            for (int dj = -anillo; dj <= anillo; ++dj) {
                if (std::max(std::abs(di), std::abs(dj)) != anillo) continue;
                const GridPoint q{id.x + di, id.y + dj};
                if (!grid.is_in_bounds(q) || grid.is_point_solid(q)) continue;
                const double d = grid.point_position(q).distance_squared_to(point);
                if (!hallado || d < mejor_d) {
                    hallado = true;
                    mejor = q;
                    mejor_d = d;
                }
            }
        }
        if (hallado) return mejor;
    }
    // Nothing free in reach: the solid cell itself is returned, so a result is no proof of a free
    // cell.
    return id;
}

std::vector<Vector2> terreno_interactivo::path(const Vector3& from, const Vector3& to, bool flying, double radius) {
    Rejilla& grid = grid_for(flying, radius);
    const auto inicio = free_cell(grid, xz(from));
    const auto meta = free_cell(grid, xz(to));
    if (!inicio || !meta) return {};
    // Both ends in one cell need no search; the answer is that grid point, not the exact goal.
    if (*inicio == *meta) return {grid.point_position(*inicio)};
    grid.find_point_path(*inicio, *meta, camino_);
    return camino_;
}

Vector3 terreno_interactivo::free_goal(const Vector3& point, bool flying, double radius) {
    Rejilla& grid = grid_for(flying, radius);
    const auto celda = grid.nearest_point(xz(point));
    const auto id = free_cell(grid, xz(point));
    // Equal ids mean that the cell is free or that no free one was found; both keep the exact
    // point instead of snapping it to the grid.
    if (!celda || !id || *id == *celda) return point;
    const Vector2 p = grid.point_position(*id);
    return Vector3(p.x, point.y, p.y);
}

void terreno_interactivo::indexar_bloqueos() const {
    indice_cambios_ = blockers.cambios();
    // Rounds up to whole words: 64 blockers take 1 word, 65 take 2.
    palabras_ = (blockers.size() + 63) / 64;
    celdas_.assign(static_cast<std::size_t>(LADO_INDICE * LADO_INDICE) * palabras_, 0);
    siempre_.assign(palabras_, 0);
    for (std::size_t i = 0; i < blockers.size(); ++i) {
        const Bloqueo& bl = blockers[i];
        const uint64_t bit = uint64_t{1} << (i % 64);
        // A negative radius counts as zero, or the box could turn inside out and cover no cell.
        const double r = std::max(bl.radius, 0.0) + MARGEN_INDICE;
        if (!bl.center.is_finite() || !std::isfinite(r)) {
            siempre_[i / 64] |= bit;
            continue;
        }
        // For centre (3, -5) and radius 0.5 the box falls in column 13 and row 9, which is cell 9
        // * 24 + 13 = 229.
        const int i0 = celda_indice(bl.center.x - r), i1 = celda_indice(bl.center.x + r);
        const int j0 = celda_indice(bl.center.y - r), j1 = celda_indice(bl.center.y + r);
        for (int j = j0; j <= j1; ++j)
            for (int k = i0; k <= i1; ++k)
                celdas_[static_cast<std::size_t>(j * LADO_INDICE + k) * palabras_ + i / 64] |= bit;
    }
}

const std::vector<uint64_t>& terreno_interactivo::cercanos(Vector2 lo, Vector2 hi, double holgura) const {
    // The stored count starts at UINT64_MAX, which forces the first build. The returned reference
    // is to one shared buffer that the next query overwrites, so a visitor must not start another
    // query.
    if (indice_cambios_ != blockers.cambios()) indexar_bloqueos();
    cercanos_.clear();
    if (palabras_ == 0) return cercanos_;
    const double h = holgura + MARGEN_INDICE;
    // Written as a negation so that NaN, too, selects the whole list; celda_indice must not see
    // it.
    const bool todos = !(h >= 0.0) || !std::isfinite(h) || !lo.is_finite() || !hi.is_finite();
    int i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    if (!todos) {
        i0 = celda_indice(lo.x - h), i1 = celda_indice(hi.x + h);
        j0 = celda_indice(lo.y - h), j1 = celda_indice(hi.y + h);
    }
    if (todos || (i1 - i0 + 1) * (j1 - j0 + 1) > CELDAS_MAXIMAS) {
        cercanos_.assign(palabras_, ~uint64_t{0});
        // Clears the bits past the end of the list, which would index beyond it: 70 blockers leave
        // 6 bits in the last word.
        if (const std::size_t resto = blockers.size() % 64; resto != 0) cercanos_.back() = (uint64_t{1} << resto) - 1;
        return cercanos_;
    }
    // The cells of a row lie side by side; locals keep the stores into the
    // bits from reloading the word count (both are 64-bit words).
    const std::size_t n = palabras_;
    const std::size_t ancho = static_cast<std::size_t>(i1 - i0 + 1);
    const auto fila = [&](int j) { return &celdas_[static_cast<std::size_t>(j * LADO_INDICE + i0) * n]; };
    if (n == 1) {  // up to 64 blockers: one word, no copies
        uint64_t o = siempre_[0];
        for (int j = j0; j <= j1; ++j) {
            const uint64_t* celda = fila(j);
            for (std::size_t k = 0; k < ancho; ++k) o |= celda[k];
        }
        cercanos_.push_back(o);
        return cercanos_;
    }
    // Starting from siempre_ keeps blockers without a finite place in the result.
    cercanos_ = siempre_;
    uint64_t* bits = cercanos_.data();
    for (int j = j0; j <= j1; ++j) {
        const uint64_t* celda = fila(j);
        for (std::size_t k = 0; k < ancho; ++k, celda += n)
            for (std::size_t w = 0; w < n; ++w) bits[w] |= celda[w];
    }
    return cercanos_;
}

bool terreno_interactivo::segment_clear(const Vector3& from, const Vector3& to, double radius) const {
    const Vector2 a = xz(from), b = xz(to);
    // An unusable position counts as blocked.
    if (!a.is_finite() || !b.is_finite()) return false;
    const Caja caja(a, b);
    return cada_bit(cercanos(caja.lo, caja.hi, radius + MARGEN_LINEA), [&](std::size_t i) {
        const Bloqueo& bl = blockers[i];
        const double alcance = bl.radius + radius + MARGEN_LINEA;
        if (caja.fuera(bl.center, alcance)) return true;
        return !(distancia_segmento(a, b, bl.center) < alcance);
    });
}

double terreno_interactivo::slow_factor(const Vector3& from, const Vector3& to, double radius) const {
    const Vector2 a = xz(from), b = xz(to);
    double factor = 1.0;
    if (!a.is_finite() || !b.is_finite()) return factor;
    const Caja caja(a, b);
    for (const ZonaLenta& z : slow_zones) {
        const double alcance = z.radius + radius;
        if (caja.fuera(z.center, alcance)) continue;
        // The strongest slowdown wins and factors do not multiply: zones of 0.85 and 0.65 together
        // give 0.65.
        if (distancia_segmento(a, b, z.center) < alcance) factor = std::min(factor, z.factor);
    }
    return factor;
}

Vector3 terreno_interactivo::sweep(const Vector3& from, const Vector3& to, double radius) const {
    Vector2 a = xz(from);
    if (!a.is_finite()) return from;
    // Nearly always the start is outside every blocker: one pass then both
    // checks that and casts the move, with the same arithmetic as the two
    // passes below, which take over as soon as a blocker holds the start.
    if (auto libre = _barrido_libre(a, xz(to), radius)) return Vector3(libre->x, from.y, libre->y);
    // Leaving one circle can push the start into another, so passes repeat until one moves
    // nothing, six at most.
    for (int pasada = 0; pasada < 6; ++pasada) {
        bool movido = false;
        for (const Bloqueo& bl : blockers) {
            const double alcance = bl.radius + radius + MARGEN_BARRIDO;
            const Vector2 d = a - bl.center;
            const double d2 = d.length_squared();
            if (d2 >= alcance * alcance) continue;
            // Moves the start straight out to the reach. Almost at the centre there is no usable
            // direction, so +x is taken.
            a = d2 <= 0.00001 ? bl.center + Vector2(alcance, 0.0) : bl.center + d * (alcance / std::sqrt(d2));
            movido = true;
        }
        if (!movido) break;
    }
    // Measured from the corrected start, so the move still aims at the original goal.
    Vector2 movimiento = xz(to) - a;
    if (!movimiento.is_finite()) movimiento = Vector2();
    double fraccion = 1.0;
    const double m2 = movimiento.length_squared();
    if (m2 > 0.0000001) {
        // A blocker the move can reach lies within its reach of the move's
        // box; the small slack keeps rounding at a grazing touch on the safe side.
        const Caja caja(a, a + movimiento);
        for (const Bloqueo& bl : blockers) {
            const double alcance = bl.radius + radius + MARGEN_BARRIDO;
            if (caja.fuera(bl.center, alcance + HOLGURA_CAJA)) continue;
            const Vector2 desfase = a - bl.center;
            const double b = desfase.dot(movimiento);
            // Solves |desfase + t * movimiento| = alcance for the first contact. From (0,0) to
            // (4,0) with a reach of 1 about (3,0): b = -12, m2 = 16, disc = 144 - 128 = 16, t =
            // (12 - 4) / 16 = 0.5.
            const double disc = b * b - m2 * (desfase.length_squared() - alcance * alcance);
            if (disc < 0.0) continue;
            const double t = (-b - std::sqrt(disc)) / m2;
            // Keeps the earliest contact ahead and backs off by 0.002 of the move, not by a fixed
            // length: in that example the body stops at x = 1.992.
            if (t >= 0.0 && t <= fraccion) fraccion = std::max(0.0, t - 0.002);
        }
    }
    const Vector2 r = a + movimiento * fraccion;
    return Vector3(r.x, from.y, r.y);
}

std::optional<Vector2> terreno_interactivo::_barrido_libre(Vector2 a, Vector2 hasta, double radius) const {
    Vector2 movimiento = hasta - a;
    if (!movimiento.is_finite()) movimiento = Vector2();
    double fraccion = 1.0;
    const double m2 = movimiento.length_squared();
    const bool mueve = m2 > 0.0000001;
    // Beyond its reach from the move's box a blocker neither holds the start
    // (which is in the box) nor meets the move.
    const Caja caja(a, mueve ? a + movimiento : a);
    const bool libre = cada_bit(cercanos(caja.lo, caja.hi, radius + MARGEN_BARRIDO + HOLGURA_CAJA), [&](std::size_t i) {
        const Bloqueo& bl = blockers[i];
        const double alcance = bl.radius + radius + MARGEN_BARRIDO;
        if (caja.fuera(bl.center, alcance + HOLGURA_CAJA)) return true;
        const Vector2 d = a - bl.center;
        const double d2 = d.length_squared();
        const double a2 = alcance * alcance;
        // A blocker holding the start ends the walk, and the empty result sends sweep to its
        // push-out passes. The negated form sends NaN there too.
        if (!(d2 >= a2)) return false;
        if (!mueve) return true;
        const double b = d.dot(movimiento);
        const double disc = b * b - m2 * (d2 - a2);
        if (disc < 0.0) return true;
        const double t = (-b - std::sqrt(disc)) / m2;
        // The back-off makes the order matter: contacts at 0.5 and then 0.499 end at 0.498, the
        // reverse at 0.497. Visiting in list order therefore keeps the result equal to that of the
        // full walk in sweep.
        if (t >= 0.0 && t <= fraccion) fraccion = std::max(0.0, t - 0.002);
        return true;
    });
    if (!libre) return std::nullopt;
    return a + movimiento * fraccion;
}
