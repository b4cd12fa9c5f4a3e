#pragma once

#include <memory>

#include "engine/core/object.h"
#include "engine/scene/node.h"

namespace engine {
class CanvasLayer;
class Shader;
}

// The manga screen look: lives for the whole run directly under the root and,
// while the current scene is a game scene (its root in the group
// `mundo_manga`), lays a full-screen shader over the 3D view, beneath the
// interface. Runs while the game is paused.
class ambientacion_manga : public engine::Node {
public:
    static constexpr const char* NOMBRE = "AmbientacionManga";
    static constexpr const char* GRUPO = "mundo_manga";
    static constexpr const char* SOMBREADOR = "shaders/characters/manga_pantalla";
    static constexpr int INDICE_CAPA = -1;

    ambientacion_manga();
    ~ambientacion_manga() override;

    engine::ObjectRef<engine::CanvasLayer> capa;

    // Whether the current scene gets the layer.
    bool activo() const;

protected:
    void ready() override;
    void process(double delta) override;

private:
    std::shared_ptr<engine::Shader> sombreador_;
    bool sin_sombreador_ = false;
};
