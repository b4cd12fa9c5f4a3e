/*
 * Moves one enemy a step at a time across the terrain. move heads straight for the goal when the
 * line is free and otherwise follows a route, kept between calls together with index, timer and
 * last_goal. setup has to run first to find the terrain node; with none, clear reports every line
 * free and sweep returns the target unchanged.
 */
#include "scripts/navigation/desplazamiento_enemigo.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math_util.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"
#include "scripts/environment/terreno_interactivo.h"

using engine::Vector2;
using engine::Vector3;

namespace {
constexpr double CERCA_PUNTO = 0.16;
constexpr double CAMBIO_META = 0.3;
}  // namespace

void desplazamiento_enemigo::setup(const engine::Node* actor, bool aerial, double body_radius) {
    terrain = nullptr;
    if (actor && actor->get_tree())
        terrain = dynamic_cast<terreno_interactivo*>(actor->get_tree()->get_first_node_in_group("terreno_interactivo"));
    flying = aerial;
    radius = body_radius;
}

void desplazamiento_enemigo::reset() {
    route.clear();
    index = 0;
    timer = 0.0;
    // A finite goal is infinitely far from this, so the next blocked move plans afresh.
    last_goal = Vector3(INFINITO, INFINITO, INFINITO);
}

Vector3 desplazamiento_enemigo::spawn_position(const Vector3& point) {
    if (clear(point, point)) return point;
    const double d = Vector2(point.x, point.z).length();
    const double theta = std::atan2(point.z, point.x);
    for (int paso = 1; paso <= 360; ++paso) {
        // Offsets alternate and widen: steps 1, 2, 3 and 4 try +1, -1, +2 and -2 degrees, ending
        // at -180. The distance from the world origin and the height stay as given.
        const double giro = engine::math::deg_to_rad(std::ceil(paso / 2.0)) * (paso % 2 == 1 ? 1.0 : -1.0);
        const Vector3 candidato(std::cos(theta + giro) * d, point.y, std::sin(theta + giro) * d);
        if (clear(candidato, candidato)) return candidato;
    }
    return free_goal(point);
}

Vector3 desplazamiento_enemigo::free_goal(const Vector3& point) {
    terreno_interactivo* t = terrain.get();
    return t ? t->free_goal(point, flying, radius) : point;
}

bool desplazamiento_enemigo::clear(const Vector3& from, const Vector3& to, double clearance) const {
    const terreno_interactivo* t = terrain.get();
    // A negative clearance, the default, stands for the body's own radius.
    return t ? t->segment_clear(from, to, clearance >= 0.0 ? clearance : radius) : true;
}

Vector3 desplazamiento_enemigo::sweep(const Vector3& from, const Vector3& to, double clearance) const {
    const terreno_interactivo* t = terrain.get();
    return t ? t->sweep(from, to, clearance >= 0.0 ? clearance : radius) : to;
}

Vector3 desplazamiento_enemigo::move(const Vector3& from, const Vector3& goal, double distance, double delta,
                                     const Vector3& sway) {
    // A broken position or goal must not steer anything (nor index a grid).
    if (!from.is_finite()) return from;
    if (!goal.is_finite() || !std::isfinite(distance)) return from;
    // Runs down on direct moves too, so a route left from long ago is replanned once the line is
    // blocked.
    timer -= delta;
    terreno_interactivo* t = terrain.get();
    Vector3 destino(goal.x, from.y, goal.z);
    const bool directo = clear(from, destino);
    if (!directo && t) {
        if (timer <= 0.0 || route.empty() || goal.distance_to(last_goal) > CAMBIO_META) {
            route = t->path(from, destino, flying, radius);
            index = 0;
            timer = REPLANIFICAR;
            last_goal = goal;
        }
        const Vector2 aqui(from.x, from.z);
        const int n = static_cast<int>(route.size());
        while (index < n && route[index].distance_to(aqui) < CERCA_PUNTO) ++index;
        // Skips waypoints while the one after them is in clear reach, which cuts the corners of
        // the grid path.
        while (index + 1 < n) {
            const Vector3 siguiente(route[index + 1].x, from.y, route[index + 1].y);
            if (!clear(from, siguiente)) break;
            ++index;
        }
        if (index < n) destino = Vector3(route[index].x, from.y, route[index].y);
    }
    const Vector3 hacia = destino - from;
    const double lejos = hacia.length();
    // Capped at the remaining distance so the step cannot overshoot: 0.5 asked with 0.2 left moves
    // 0.2. The check on lejos avoids dividing by zero.
    Vector3 movimiento = lejos > 0.0 ? hacia / lejos * std::min(std::max(0.0, distance), lejos) : Vector3();
    if (directo && sway.is_finite() && sway != Vector3()) {
        const Vector3 curvado = movimiento + sway * distance;
        // The sway is dropped for this step when it would bend it into an obstacle.
        if (clear(from, from + curvado)) movimiento = curvado;
    }
    if (!flying && t) movimiento = movimiento * t->slow_factor(from, from + movimiento, radius);
    // Comes last because it has to test the final step, after sway and slowing.
    return sweep(from, from + movimiento);
}
