#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/signal.h"
#include "engine/core/variant.h"
#include "engine/math/vector3.h"
#include "engine/scene/node.h"

namespace engine { class Node3D; }
class CatalogoEnemigos;
class ConfigOleadas;
class ProgresionExperiencia;
struct OleadaConfig;

// The wave manager (node `GestorOleadas` of every game scene): in each fixed
// step it spawns the running wave's enemies on the arena ring, one per step and
// under the live cap, follows their deaths, frees their remains, starts the
// next wave and, after the last one, the bosses.
class GestorOleadas : public engine::Node {
public:
    struct Resto {
        engine::ObjectRef<engine::Node> nodo;
        double restante = 0.0;
    };

    GestorOleadas();
    ~GestorOleadas() override;

    // Exported.
    int64_t semilla = 0;         // not 0: seeds `rng` at every start
    double tiempo_restos = 3.0;  // seconds a dead enemy stays before it is freed

    // Set by configurar.
    std::shared_ptr<ConfigOleadas> config;
    std::shared_ptr<const CatalogoEnemigos> catalogo;
    engine::ObjectRef<engine::Node> contenedor;
    engine::ObjectRef<engine::Node> jugador;
    engine::ObjectRef<ProgresionExperiencia> progresion;

    // Run state.
    bool activo = false;
    int64_t oleada_actual = 0;
    std::vector<std::string> pendientes;  // consumed from the end
    std::vector<engine::ObjectRef<engine::Node3D>> vivos;
    std::vector<Resto> restos;
    double espera = 0.0;
    engine::RandomNumberGenerator rng;
    int64_t apariciones_totales = 0;  // whole match
    int64_t siguiente_numero = 1;     // not reset by comenzar
    std::set<uint64_t> muertes_atendidas;
    std::map<std::string, int64_t, std::less<>> apariciones_por_id;

    // Boss state.
    engine::ObjectRef<engine::Node3D> jefe_vivo;
    std::vector<engine::ObjectRef<engine::Node3D>> jefes_vivos;
    bool jefes_iniciados = false;
    double vida_maxima_jefes = 0.0;

    engine::Signal<int64_t> oleada_iniciada;
    engine::Signal<int64_t> oleada_completada;
    engine::Signal<const std::string&, engine::Node3D*> enemigo_aparecido;
    engine::Signal<const std::string&> enemigo_eliminado;
    engine::Signal<const std::string&, engine::Vector3> botin_generado;
    engine::Signal<const std::string&, engine::Node3D*> jefe_aparecido;
    engine::Signal<const std::string&> jefe_derrotado;
    engine::Signal<> fase_completada;

    // Stores the references; nothing else.
    void configurar(std::shared_ptr<ConfigOleadas> configuracion, std::shared_ptr<const CatalogoEnemigos> catalogo_enemigos,
                    engine::Node* contenedor_enemigos, engine::Node* nodo_jugador,
                    ProgresionExperiencia* nodo_progresion = nullptr);
    void comenzar(int64_t primera_oleada = 1);
    // Clears `activo` and stops the per-step callback altogether.
    void detener();
    void reanudar();
    // One fixed step (called from physics_process).
    void paso(double delta);
    // Spawns the enemy at the end of `pendientes`.
    void _aparecer();

    // 0 without configuration or boss, else 1 + max(1, fase) div 3.
    int64_t cantidad_jefes() const;
    double angulo_aparicion();
    // The running wave, or null.
    const OleadaConfig* oleada_actual_config() const;
    bool en_curso() const;
    // Empty without configuration or without a running wave.
    engine::Dictionary estadisticas_aparicion() const;

protected:
    void physics_process(double delta) override;

private:
    void iniciar_oleada(int64_t numero);
    void completar_oleada(int64_t numero);
    // Whether bosses are alive afterwards.
    bool aparecer_jefes();
    // Steps 3 to 12 of a spawn; the node, or null when it could not spawn.
    engine::Node3D* crear_enemigo(const std::string& id, bool jefe);
    void al_morir(engine::Node3D* nodo, const std::string& id);
    void envejecer_restos(double delta);
    void purgar_vivos();
    void publicar_jefe();
    bool jefe_en_curso() const;
};
