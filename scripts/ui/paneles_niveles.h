#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/control.h"

// The optional overlay of four text panels over a match: the character's
// effective values, the game-crystal economy, the phase's enemies with their
// scaled values, and the current wave. Shown while
// EstadoPartida::paneles_niveles is on, refreshed every 0.25 s; it sits two
// levels below the match root, lets the pointer through and keeps running
// while paused. Labels found by name: DatosJugador, DatosJuego,
// DatosEnemigos, ResumenOleada.
class paneles_niveles : public engine::Control {
public:
    static constexpr double PERIODO = 0.25;
    static constexpr const char* SIN_CATALOGO = "ENEMIGOS\nInformación disponible en partida.";
    static constexpr const char* SIN_OLEADA = "APARICIONES · Sin oleada activa";

    struct Entrada {
        std::string id;
        std::string nombre;
        // Label → value, in the order found; "vida" and "velocidad" first.
        std::vector<std::pair<std::string, double>> datos;
    };

    explicit paneles_niveles(std::string name = "PanelesNiveles");
    // The node with its four framed labels.
    static std::unique_ptr<paneles_niveles> crear();

    double temporizador = 0.0;
    int64_t fase_entradas = -1;
    std::vector<Entrada> entradas;
    std::string ultimo_texto_jugador;
    std::string ultimo_texto_enemigos;

    void actualizar();
    // "%s: %s%s\n" with two decimals.
    static std::string fila(const std::string& nombre, double valor, const std::string& unidad = {});
    // The described values of one enemy node, read through its fields by name.
    static std::vector<std::pair<std::string, double>> describir(engine::Node* enemigo);
    static std::string resumen_oleada(const engine::Dictionary& estadisticas);
    // The enemy text split at blank lines over up to COLUMNAS_ENEMIGOS columns
    // of about FILAS_COLUMNA lines each; a short text stays whole in one.
    static constexpr size_t FILAS_COLUMNA = 22;
    static constexpr size_t COLUMNAS_ENEMIGOS = 3;
    static std::vector<std::string> columnas_enemigos(const std::string& texto);

protected:
    void enter_tree() override;
    void process(double delta) override;

private:
    void actualizar_enemigos(engine::Node* raiz);
};
