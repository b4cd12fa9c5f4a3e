#pragma once

#include <optional>
#include <string>

#include "engine/math/vector3.h"
#include "engine/scene/node3d.h"

namespace engine {
class Camera3D;
class Viewport;
}

// Developer desert viewer: the cowboy fighting in the desert under the
// orbiting isometric camera, with a help panel. Two command-line switches
// save a preview picture and quit (automated previews).
class visor_isometrico : public engine::Node3D {
public:
    static constexpr const char* CAPTURA_DESIERTO = "--static-capture";
    static constexpr const char* CAPTURA_COMBATE = "--static-combat-capture";
    static constexpr int ESPERA_DESIERTO = 25;
    static constexpr int LIMITE_COMBATE = 900;
    static constexpr double TAMANO_MINIMO = 3.0;
    static constexpr double TAMANO_MAXIMO = 20.0;

    enum class Captura { NINGUNA, DESIERTO, COMBATE };

    visor_isometrico();
    ~visor_isometrico() override;

    double azimuth = 0.7853981633974483;
    engine::Vector3 target{0.0, 0.85, 0.0};
    std::string help_text;
    Captura captura = Captura::NINGUNA;
    int frames = 0;

    // The first capture switch among the user arguments wins.
    static Captura captura_pedida();
    // The help line under `help_text` for the player as it is now.
    std::string linea_estado() const;
    void actualizar_camara();
    engine::Camera3D* camara() const;
    // Saves the last drawn frame as previews/<nombre> in the package folder
    // while it is writable, else in the user data folder. The path, or empty.
    static std::optional<std::string> guardar_vista(const engine::Viewport* vista, const std::string& nombre);

protected:
    void ready() override;
    void process(double delta) override;
    void unhandled_input(engine::InputEvent& event) override;

private:
    void terminar(int codigo);
};
