#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/variant.h"
#include "engine/math/vector3.h"
#include "engine/scene/node3d.h"
#include "scripts/game/config_oleadas.h"
#include "scripts/performance/salida_guardado.h"

class apuntar_objetivo;
class CatalogoEnemigos;
class ConfigProgresion;
class ReglasBotin;
class GestorOleadas;
class ProgresionExperiencia;
class BonosPartida;
class moneda_recogible;

// What the match asks of the death replay recorder. The recorder is a node
// registered as the script "scripts/replay/repeticion_muerte" that also
// implements this; without one registered the match simply has no replay.
class RepeticionPartida {
public:
    static constexpr const char* SCRIPT = "scripts/replay/repeticion_muerte";

    virtual ~RepeticionPartida() = default;
    virtual void configurar(engine::Node* raiz, apuntar_objetivo* jugador) = 0;
    // Time of the recorded fatal instant; below 0 while none was recorded.
    virtual double instante_muerte() const = 0;
    virtual void registrar_muerte(engine::Node* atacante, const engine::Vector3& punto, const std::string& tipo,
                                  uint64_t id_atacante) = 0;
    // The playback already ran to its end.
    virtual bool completada() const = 0;
    // Starts the playback (the game pauses while it plays); false when there is
    // nothing to play, and the match then shows its result at once.
    virtual bool iniciar() = 0;
};

// The behaviour of every game scene's root: runs one phase from a new run or a
// continuation, keeps the per-step bookkeeping, follows kills and loot, ends
// the phase on completion or death and writes the continuation save.
//
// Scene contract: direct children `Vaquero`, `Enemigos`, `Progresion`, `Bonos`
// (required) and `GestorOleadas` (without it no wave starts).
class gestor_partida : public engine::Node3D, public SalidaGuardado {
public:
    static constexpr const char* SCRIPT = "scripts/game/gestor_partida";
    static constexpr const char* GRUPO_MUNDO = "mundo_manga";
    static constexpr const char* ERROR_RECURSOS = "Faltan los recursos de configuración de la partida";
    static constexpr const char* MENSAJE_COMPLETADA =
        "Fase completada · Puedes gastar tus monedas y cristales antes de avanzar.";
    static constexpr const char* MENSAJE_MUERTA = "Has caído · la fase queda sin completar";
    static constexpr const char* TEXTO_IMPACTO_MORTAL = "Impacto mortal";

    gestor_partida();
    ~gestor_partida() override;

    // --- exported: set by the scene before it enters the tree
    std::shared_ptr<ConfigOleadas> config_oleadas;
    std::shared_ptr<const CatalogoEnemigos> catalogo;
    std::shared_ptr<const ConfigProgresion> config_progresion;
    std::shared_ptr<const ReglasBotin> reglas_botin;  // default: the shared loot rules

    // --- found by name when ready
    engine::ObjectRef<apuntar_objetivo> jugador;
    engine::ObjectRef<engine::Node3D> enemigos;
    engine::ObjectRef<GestorOleadas> gestor_oleadas;
    engine::ObjectRef<ProgresionExperiencia> progresion;
    engine::ObjectRef<BonosPartida> bonos;

    // --- run state
    engine::RandomNumberGenerator rng_botin;
    bool finalizado = false;
    bool muerte_detectada = false;
    engine::ObjectRef<engine::Node> repeticion;

    // --- start and end (the test matches add their logging around both)
    virtual void iniciar();
    // `estado` "completada" or "muerta".
    virtual void finalizar(const std::string& estado, const std::string& mensaje);

    // --- phase-start snapshot
    engine::Dictionary capturar_inicio_fase() const;
    void restaurar_inicio_fase(const engine::Dictionary& datos);

    // --- leaving
    void descartar_bonos_gratuitos();
    // False when the save could not be written.
    bool guardar_salida();
    // Also what the start-up node calls when the window closes: true when
    // there was nothing to save or the save was written.
    bool preparar_salida_guardado() override;

    // --- what the end of the phase waits for
    int64_t balas_pendientes() const;
    int64_t botin_pendiente() const;

    // --- loot (draws from rng_botin)
    int64_t crear_lote_botin(std::string_view escena, const engine::Vector3& posicion, int64_t cantidad);
    moneda_recogible* crear_botin(std::string_view escena, const engine::Vector3& posicion);
    bool sortear_cristal();
    bool sortear_cristal_personaje();

    // --- handlers connected at start
    void _on_golpe_mortal(engine::Node* atacante, engine::Vector3 punto, std::string tipo);
    void _on_enemigo_eliminado(std::string tipo);
    void _on_fase_completada();
    void _on_botin_generado(std::string tipo, engine::Vector3 posicion);
    void _on_oleada_iniciada(int64_t numero);

    // The phase number the saves and balance records use.
    int64_t fase() const;
    // The recorder's interface, or null without one.
    RepeticionPartida* grabador() const;
    // Waiting for the last pickups after the wave manager reported the phase done.
    bool esperando_botin() const { return esperando_completar_; }

protected:
    // Variant hooks, empty here: the fresh wave configuration before it grows,
    // and the moment right before the wave manager starts.
    virtual void configurar_variante(ConfigOleadas& config) {}
    virtual void antes_de_comenzar() {}

    void ready() override;
    void physics_process(double delta) override;

private:
    void buscar_nodos();
    void paso_muerte();
    void detener_por_muerte();
    int64_t oleada_en_curso() const;

    // The scene's wave configuration as it was at the first start, never changed.
    std::optional<ConfigOleadas> original_;
    bool esperando_completar_ = false;
    bool repeticion_en_curso_ = false;
};
