#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/variant.h"
#include "engine/scene/node.h"

class gestor_partida;

// The benchmark screen: plays the first-phase match with its waves stopped,
// the player unkillable and fixed sets of enemies around him, samples frame
// times and the render monitors in three stages, prints a line per stage and
// a closing line, writes the report to "rendimiento" in the user data folder
// and goes back to the main menu. The player's saves are never touched.
class medicion_android : public engine::Node {
public:
    static constexpr const char* SCRIPT = "scripts/performance/medicion_android";
    static constexpr const char* ESCENA = "scenes/performance/medicion_android";
    static constexpr const char* ESCENA_PARTIDA = "scenes/game/partida_fase1";
    // Marker member naming the character whose level is measured ("vaquero",
    // "ganster" or "pirata"); the cowboy's desert without it.
    static constexpr const char* CLAVE_PERSONAJE = "personaje";
    static constexpr const char* CARPETA = "rendimiento";
    static constexpr const char* TIPOS[] = {"robot_asalto", "dron_interceptor", "robot_blindado", "centinela_plasma"};
    static constexpr int ETAPAS[] = {0, 4, 12};
    static constexpr int64_t SEMILLA = 4682;
    static constexpr double RADIO = 4.0;
    static constexpr double VIDA_JUGADOR = 1000000.0;
    static constexpr double VIDA_ENEMIGO = 100000.0;

    medicion_android();
    ~medicion_android() override;

    // The match scene the marker asks for: the named character's level, the
    // first phase's desert for no name or an unknown one.
    static std::string escena_partida(const engine::Dictionary& configuracion);

    engine::ObjectRef<gestor_partida> partida;
    engine::Array muestras;

    // Seconds of each stage; tests shorten them.
    double calentamiento = 2.0;
    double muestreo = 8.0;
    // Monotonic microseconds; tests step it.
    std::function<uint64_t()> reloj_us;
    // Where it goes when done; empty quits instead.
    std::string escena_final;

    bool terminada() const { return paso_ == Paso::Fin; }
    // The report as written (empty until the end).
    const engine::Dictionary& informe() const { return informe_; }

    // Stage result from frame times (ms) and the summed monitors.
    static engine::Dictionary resultado(std::vector<double> tiempos_ms, double segundos, double cpu_ms,
                                        double fisica_ms, double draw_calls, double primitivas);

protected:
    void ready() override;
    void process(double delta) override;

private:
    enum class Paso { Inicio, Limpiar, Poblar, Calentar, Muestrear, Fin };

    void preparar();
    void limpiar();
    void poblar();
    void cerrar_etapa();
    void terminar();
    void restaurar_estado();
    uint64_t ahora() const;

    Paso paso_ = Paso::Inicio;
    size_t etapa_ = 0;
    uint64_t inicio_us_ = 0;
    uint64_t anterior_us_ = 0;
    uint64_t ultimo_us_ = 0;
    std::vector<double> tiempos_ms_;
    double suma_cpu_ = 0, suma_fisica_ = 0, suma_llamadas_ = 0, suma_primitivas_ = 0;
    engine::Dictionary informe_;
    bool estado_guardado_ = false;
    struct Previo;
    std::unique_ptr<Previo> previo_;
};
