#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/transform3d.h"
#include "engine/math/vector2.h"
#include "engine/render/camera_3d.h"
#include "engine/render/render_enums.h"
#include "scripts/camera/seguimiento_primera_persona.h"

namespace engine {
class GeometryInstance3D;
}

// The game camera: an orthographic view on a circle around the arena that the
// player turns and zooms, or the character's own eyes. The run-state option
// `camara_primera_persona` chooses, at any moment.
class camara_isometrica : public engine::Camera3D {
public:
    camara_isometrica();
    ~camara_isometrica() override;

    engine::Vector3 objetivo{0.0, 0.85, 0.0};
    double azimuth = 0.7853981633974483;
    double radio = 12.0;
    double altura = 8.48528137423857;
    double zoom_minimo = 3.0;
    double zoom_maximo = 20.0;

    std::shared_ptr<seguimiento_primera_persona> seguimiento;
    double adelanto_cercano = 0.0;
    bool primera_activa = false;
    engine::Transform3D iso_transform;
    double iso_size = 20.0;
    struct Visibilidad {
        engine::ObjectRef<engine::GeometryInstance3D> mesh;
        bool visible;
    };
    struct Prenda {
        engine::ObjectRef<engine::GeometryInstance3D> mesh;
        bool visible;
        engine::ShadowCasting shadow;
    };
    std::vector<Visibilidad> visibilidad_manos;
    std::vector<Prenda> prendas_primera;
    std::map<int, engine::Vector2> toques_isometricos;

    void aplicar();
    void cambiar_modo(bool primera);
    void preparar_cabeza();
    void preparar_primera_persona_manos(engine::Node* jugador);
    void restaurar_cabeza();
    // One frame of the view (also called with delta 0 when ready).
    void actualizar(double delta);

protected:
    void ready() override;
    void exit_tree() override;
    void process(double delta) override;
    void input(engine::InputEvent& event) override;
    void unhandled_input(engine::InputEvent& event) override;

private:
    engine::Node* jugador() const;
    void girar(double pixeles);
    // Hidden from the first-person view, shadow included; recorded for
    // restaurar_cabeza.
    void sombra_solo(engine::GeometryInstance3D* malla);
    static bool es_cabeza(const std::string& nombre);
};
