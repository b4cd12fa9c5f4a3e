/*
 * Runs a three-phase weather cycle in which one countdown, `restante`, times both calms and
 * episodes. avanzar_estado filters the kinds that may run, settles the phase for them, then spends
 * the frame's time on the countdown; each time it runs out, iniciar_episodio or terminar_episodio
 * switches phase and draws the next length. All draws come from `rng`, so their order matters for
 * repeating a seed. resultado and escribir_resultado publish the state, while capturar and
 * restaurar carry it, generator state included, across a save.
 */
#include "scripts/environment/coordinador_meteorologico.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <string_view>
#include <cmath>

#include "scripts/environment/configuracion_meteorologia.h"
#include "scripts/environment/valores_en_sitio.h"

using C = ConfiguracionMeteorologia;

namespace {

// Bounds the loop in avanzar_estado: with a huge delta, the time left after this many steps is
// dropped instead of stalling the frame.
constexpr int PASOS_MAXIMOS = 10000;
// A countdown at or below this counts as finished, so a rounding residue does not put off the
// phase change.
constexpr double AGOTADO = 0.000001;

bool contiene(const CoordinadorMeteorologico::Tipos& lista, const std::string& tipo) {
    return std::find(lista.begin(), lista.end(), tipo) != lista.end();
}

// A stored value as a finite, non-negative real: a bad snapshot must not run
// the countdown backwards.
double no_negativo(double v) { return std::isfinite(v) ? std::max(0.0, v) : 0.0; }

}  // namespace

CoordinadorMeteorologico::CoordinadorMeteorologico(int64_t semilla) { reiniciar(semilla); }

void CoordinadorMeteorologico::reiniciar(int64_t semilla) {
    if (semilla >= 0)
        rng.set_seed(static_cast<uint64_t>(semilla));
    else
        rng.randomize();
    fase = Fase::INACTIVO;
    restante = 0.0;
    principal.clear();
    secundario.clear();
    ultimo_principal.clear();
    nubosidad_episodio = 0.0;
    viento_episodio = 0.0;
    episodios = 0;
    desde_secundario = 0;
}

double CoordinadorMeteorologico::sortear(std::pair<double, double> rango) {
    return rng.randf_range(rango.first, rango.second);
}

// Leaves `ultimo_principal` alone, because the next episode needs it to avoid repeating the kind.
void CoordinadorMeteorologico::limpiar_episodio() {
    principal.clear();
    secundario.clear();
    nubosidad_episodio = 0.0;
    viento_episodio = 0.0;
}

// Does nothing outside an episode, so callers need not check the phase and a running calm keeps
// its countdown.
void CoordinadorMeteorologico::terminar_episodio() {
    if (fase != Fase::EPISODIO) return;
    fase = Fase::CALMA;
    restante = sortear(C::intervalo_calma());
    limpiar_episodio();
}

// Needs at least one kind in `disponibles`, since it indexes the list with a draw from 0 to size -
// 1; avanzar_estado returns earlier when there is none.
void CoordinadorMeteorologico::iniciar_episodio(const Tipos& disponibles) {
    Tipos candidatos = disponibles;
    // The last main kind is left out only when there is another to choose; a single available kind
    // may repeat.
    if (candidatos.size() >= 2 && !ultimo_principal.empty())
        candidatos.erase(std::remove(candidatos.begin(), candidatos.end(), ultimo_principal), candidatos.end());
    principal = candidatos[static_cast<std::size_t>(rng.randi_range(0, static_cast<int64_t>(candidatos.size()) - 1))];
    ultimo_principal = principal;

    Tipos compatibles;
    // Searches `disponibles`, not `candidatos`, so the previous episode's main kind can come back
    // as the secondary one.
    for (const std::string& tipo : disponibles)
        if (C::compatible(principal, tipo)) compatibles.push_back(tipo);
    secundario.clear();
    // The probability is tested last, so a random number is used up only when a secondary kind is
    // possible and enough episodes have passed without one.
    if (!compatibles.empty() && desde_secundario >= C::EPISODIOS_ENTRE_SECUNDARIOS &&
        rng.randf() < C::PROBABILIDAD_SECUNDARIO) {
        secundario = compatibles[static_cast<std::size_t>(rng.randi_range(0, static_cast<int64_t>(compatibles.size()) - 1))];
        desde_secundario = 0;
    } else {
        ++desde_secundario;
    }

    nubosidad_episodio = sortear(C::nubes_episodio(principal));
    viento_episodio = sortear(C::viento_episodio(principal));
    // The stronger of the two kinds wins and they never add up: cloud draws of 0.4 and 0.7 give
    // 0.7, not 1.1.
    if (!secundario.empty()) {
        const double nubes = sortear(C::nubes_episodio(secundario));
        const double viento = sortear(C::viento_episodio(secundario));
        nubosidad_episodio = std::max(nubosidad_episodio, nubes);
        viento_episodio = std::max(viento_episodio, viento);
    }
    ++episodios;
    restante = sortear(C::intervalo_episodio());
    fase = Fase::EPISODIO;
}

engine::Dictionary CoordinadorMeteorologico::avanzar(double delta, const Tipos& fuentes, const Tipos& permitidos,
                                                     bool manual) {
    avanzar_estado(delta, fuentes, permitidos, manual);
    return resultado();
}

void CoordinadorMeteorologico::avanzar_estado(double delta, const Tipos& fuentes, const Tipos& permitidos, bool manual) {
    // The field is public, so it is cleaned again here before the countdown uses it.
    restante = no_negativo(restante);
    // Manual mode ends a running episode and returns before the countdown, so the calm stays
    // frozen until manual mode is switched off.
    if (manual) {
        terminar_episodio();
        return;
    }
    // Keeps the order of `fuentes`; the kind is drawn by index, so reordering that list changes
    // what a given seed produces.
    Tipos disponibles;
    for (const std::string& tipo : fuentes)
        if (contiene(permitidos, tipo) && C::es_principal(tipo)) disponibles.push_back(tipo);

    if (disponibles.empty()) {
        terminar_episodio();
        // No random kinds at all means inactive; kinds that exist but cannot be shown here hold a
        // calm, whose countdown does not run because of the return below.
        if (fuentes.empty()) {
            fase = Fase::INACTIVO;
            restante = 0.0;
        } else if (fase == Fase::INACTIVO) {
            fase = Fase::CALMA;
            restante = sortear(C::intervalo_calma());
        }
        // Also clears episode data left over when the phase was not an episode, which
        // terminar_episodio would have skipped.
        limpiar_episodio();
        return;
    }

    // Other kinds are still available, but the one now running was withdrawn, so its episode is
    // cut short.
    if (fase == Fase::EPISODIO && (!contiene(fuentes, principal) || !contiene(permitidos, principal)))
        terminar_episodio();
    // The first calm after being inactive has its own range of lengths.
    if (fase == Fase::INACTIVO) {
        fase = Fase::CALMA;
        restante = sortear(C::intervalo_calma_inicial());
    }

    double por_gastar = std::isfinite(delta) ? std::max(0.0, delta) : 0.0;
    // One delta can cross several phases: with 5 s of calm left and a delta of 8, the first pass
    // spends 5 and starts an episode, and the second spends the other 3 on it.
    for (int paso = 0; paso < PASOS_MAXIMOS && por_gastar > 0.0; ++paso) {
        const double tramo = std::min(por_gastar, restante);
        por_gastar -= tramo;
        restante -= tramo;
        if (restante <= AGOTADO) {
            if (fase == Fase::CALMA)
                iniciar_episodio(disponibles);
            else
                terminar_episodio();
        }
    }
}

engine::Dictionary CoordinadorMeteorologico::resultado() const {
    const bool activo = fase == Fase::EPISODIO;
    // Built key by key (once each value), not from a list copied whole: this runs every frame.
    engine::Dictionary d;
    d.set("fase", static_cast<int64_t>(fase));
    d.set("activo", activo);
    d.set("calma", fase == Fase::CALMA);
    d.set("inactivo", fase == Fase::INACTIVO);
    d.set("principal", activo ? principal : std::string());
    d.set("secundario", activo ? secundario : std::string());
    d.set("nubosidad", activo ? nubosidad_episodio : 0.0);
    d.set("viento", activo ? viento_episodio : 0.0);
    d.set("restante", restante);
    d.set("episodios", episodios);
    return d;
}

namespace {

// The keys of resultado(), in its order.
constexpr std::string_view CLAVES_RESULTADO[] = {"fase",       "activo",    "calma",  "inactivo", "principal",
                                                 "secundario", "nubosidad", "viento", "restante", "episodios"};

}  // namespace

void CoordinadorMeteorologico::escribir_resultado(engine::Dictionary& destino) const {
    using valores_en_sitio::poner;
    // The writes below go by position, so a dictionary with other keys or another order is rebuilt
    // whole.
    if (!valores_en_sitio::mismas_claves(destino, CLAVES_RESULTADO)) {
        destino = resultado();
        return;
    }
    const bool activo = fase == Fase::EPISODIO;
    // A named empty string lets the choices below refer to an existing string instead of building
    // a temporary copy each frame.
    static const std::string vacio;
    poner(destino.value_at(0), static_cast<int64_t>(fase));
    poner(destino.value_at(1), activo);
    poner(destino.value_at(2), fase == Fase::CALMA);
    poner(destino.value_at(3), fase == Fase::INACTIVO);
    poner(destino.value_at(4), activo ? principal : vacio);
    poner(destino.value_at(5), activo ? secundario : vacio);
    poner(destino.value_at(6), activo ? nubosidad_episodio : 0.0);
    poner(destino.value_at(7), activo ? viento_episodio : 0.0);
    poner(destino.value_at(8), restante);
    poner(destino.value_at(9), episodios);
}

double CoordinadorMeteorologico::factor(const std::string& tipo) const {
    // Without a secondary kind `secundario` is empty, so an empty `tipo` would match it.
    if (fase != Fase::EPISODIO || tipo.empty()) return 0.0;
    return tipo == principal || tipo == secundario ? 1.0 : 0.0;
}

engine::Dictionary CoordinadorMeteorologico::capturar() const {
    return {{"fase", static_cast<int64_t>(fase)},
            {"restante", restante},
            {"principal", principal},
            {"secundario", secundario},
            {"nubosidad", nubosidad_episodio},
            {"viento", viento_episodio},
            {"ultimo", ultimo_principal},
            {"episodios", episodios},
            {"desde_secundario", desde_secundario},
            {"estado_rng", static_cast<int64_t>(rng.state())}};
}

void CoordinadorMeteorologico::restaurar(const engine::Dictionary& datos) {
    const int64_t f = datos.get_int("fase", 0);
    // Any number other than 1 or 2 restores as inactive.
    fase = f == 1 ? Fase::CALMA : (f == 2 ? Fase::EPISODIO : Fase::INACTIVO);
    restante = no_negativo(datos.get_real("restante", 0.0));
    principal = datos.get_string("principal");
    secundario = datos.get_string("secundario");
    nubosidad_episodio = std::clamp(no_negativo(datos.get_real("nubosidad", 0.0)), 0.0, 1.0);
    viento_episodio = std::clamp(no_negativo(datos.get_real("viento", 0.0)), 0.0, 1.0);
    ultimo_principal = datos.get_string("ultimo");
    episodios = datos.get_int("episodios", 0);
    desde_secundario = datos.get_int("desde_secundario", 0);
    // Without a saved state the generator goes on from where it is.
    if (datos.has("estado_rng")) rng.set_state(static_cast<uint64_t>(datos.get_int("estado_rng")));
}
