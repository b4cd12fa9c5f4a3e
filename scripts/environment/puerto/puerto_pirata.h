#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/scene/node3d.h"

namespace engine {
class Material;
class MeshInstance3D;
class StandardMaterial3D;
}  // namespace engine

// The pirate's colonial port: a square wooden dock 40 m across in the open
// sea with cargo and rails (their markers in `Obstaculos` for the port
// terrain), three ships at anchor that bob and roll, a town behind the
// landward gangway, a far shore with a lighthouse and islands on the horizon.
// Built once on entering the tree; static parts are merged per material.
class puerto_pirata : public engine::Node3D {
public:
    static constexpr const char* SCRIPT = "scripts/environment/puerto/puerto_pirata";
    static constexpr const char* RUTA_ESCENA = "scenes/environments/puerto_pirata";
    static constexpr const char* SHADER_MAR = "shaders/environment/mar_puerto.glsl";
    static constexpr double ALTURA_MAR = -0.55;

    puerto_pirata();
    ~puerto_pirata() override;

    std::shared_ptr<engine::StandardMaterial3D> wood, cargo_wood, rope, sand, iron, sail;
    std::vector<std::shared_ptr<engine::StandardMaterial3D>> tablas;  // plank materials
    std::vector<engine::Node3D*> boats;
    std::vector<engine::Node3D*> flags;
    double clock = 0.0;

    static std::shared_ptr<engine::StandardMaterial3D> mat(const engine::Color& c);
    engine::MeshInstance3D* box(engine::Node* padre, const std::string& nombre, const engine::Vector3& posicion,
                                const engine::Vector3& tamano, std::shared_ptr<engine::Material> m);
    engine::MeshInstance3D* cylinder(engine::Node* padre, const engine::Vector3& posicion, double radio, double alto,
                                     std::shared_ptr<engine::Material> m, double radio_superior = -1.0);

    // The ship animation for one frame.
    void animar(double delta);

protected:
    void enter_tree() override;
    void process(double delta) override;

    virtual void construir();
    void materiales(const engine::Color& madera);
    void mar();
    void rollos_cuerda(engine::Node* padre);
    void barril(engine::Node* padre, const engine::Vector3& p, bool completo);
    void barandas(engine::Node* padre, double x, engine::Node* obstaculos);
    void islas();

    // A ship: root, hull, deck, masts with yards and sails, details, flag.
    void ship(const engine::Vector3& posicion, double escala);
    virtual void casco(engine::Node3D* barco);
    virtual void vela(engine::Node3D* barco, const engine::Vector3& centro);
    virtual void detallar_barco(engine::Node3D* barco);

    void casa(engine::Node* padre, const engine::Vector3& posicion, const engine::Vector3& tamano,
              const engine::Color& pared, bool girada, int indice);
    void pueblo_colonial(engine::Node* padre);
    void fondo_colonial(engine::Node* padre);
    void detalles_puerto();

    // One material per wall colour, shared by the houses that use it.
    std::shared_ptr<engine::StandardMaterial3D> pared(const engine::Color& c);

    bool construido_ = false;
    std::shared_ptr<engine::StandardMaterial3D> lona_, casco_doble_;
    std::vector<std::pair<engine::Color, std::shared_ptr<engine::StandardMaterial3D>>> paredes_;
};
