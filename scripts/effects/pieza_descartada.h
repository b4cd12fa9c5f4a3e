#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector3.h"
#include "engine/scene/node3d.h"

namespace engine {
class Material;
class MeshInstance3D;
class Shader;
}

// One discarded piece of a reload (a spent case, an empty magazine): it flies,
// tumbles, bounces on its floor, settles, fades out and frees itself. The
// fade works on copies of the piece's materials, never on shared ones.
class pieza_descartada : public engine::Node3D {
public:
    static constexpr double GRAVEDAD = 9.8;
    static constexpr double RESTITUCION = 0.27;
    static constexpr double ASENTAMIENTO = 0.16;
    static constexpr double HOLGURA_SUELO = 0.001;
    static constexpr double ROCE_BOTE = 0.52;
    static constexpr double GIRO_BOTE = 0.58;
    static constexpr double BOTE_MINIMO = 0.22;

    // Where the fade copies of cel-shaded materials find their fading twins.
    static constexpr const char* SOMBREADOR_ANIME = "shaders/characters/cowboy_anime";
    static constexpr const char* SOMBREADOR_CONTORNO = "shaders/characters/cowboy_contorno";
    static constexpr const char* SOMBREADOR_ANIME_FADE = "shaders/characters/cowboy_anime_fade";
    static constexpr const char* SOMBREADOR_CONTORNO_FADE = "shaders/characters/cowboy_contorno_fade";

    struct MaterialFundido {
        std::shared_ptr<engine::Material> material;
        std::string tipo;  // "standard", "shader" or "otro"
        double alfa_base = 1.0;
    };

    pieza_descartada();
    explicit pieza_descartada(std::string nombre);
    ~pieza_descartada() override;

    engine::Vector3 velocidad;
    engine::Vector3 giro;
    double suelo_y = 0.0;
    int rebotes = 0;
    int max_rebotes = 2;
    double asentamiento = 0.0;
    double fundido = 0.0;
    double duracion_fundido = 0.34;
    bool fundiendo = false;
    std::vector<engine::ObjectRef<engine::MeshInstance3D>> meshes;
    std::vector<MaterialFundido> materiales_fade;
    engine::ObjectRef<engine::Node3D> visual;
    std::string tipo;
    bool terminado = false;

    // Takes the visible node as its child, at identity, and starts the flight.
    void iniciar(std::unique_ptr<engine::Node3D> nodo_visual, const engine::Vector3& v, const engine::Vector3& w,
                 double piso, int limite_rebotes, const std::string& tipo_pieza);
    // Opacity 0..1 on the fade copies that can fade.
    void aplicar_opacidad(double o);
    // Lowest world height of the meshes' boxes (the piece's own height without meshes).
    double punto_mas_bajo() const;

protected:
    void physics_process(double delta) override;

private:
    void preparar_fundido();
    std::shared_ptr<engine::Material> copia_fundido(const std::shared_ptr<engine::Material>& fuente);
    std::shared_ptr<engine::Shader> sombreador(const char* ruta);
    void contacto();
};
