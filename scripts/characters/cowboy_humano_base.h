#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/cadena_brazo.h"
#include "scripts/characters/muerte_vaquero.h"

namespace engine {
class MeshInstance3D;
class Skeleton3D;
}
class dedos_cowboy;

// The cowboy with his revolver: holsters that follow the hips, palms kept out
// of the chest, and an elbow pole that turns smoothly.
class cowboy_humano_base : public apuntar_objetivo, public GanchosBrazos, public GanchoManosMuerte {
public:
    cowboy_humano_base();
    ~cowboy_humano_base() override;

    // The finger grip, set up after the arm animator.
    std::shared_ptr<dedos_cowboy> dedos;
    engine::ObjectRef<engine::MeshInstance3D> _funda_izquierda;
    // Holster anchors by side (+1, -1), in the frame of the Hips global rest.
    std::map<int, engine::Vector3> _anclajes_fundas;

    void _actualizar_fundas();
    void _calibrar_fundas();
    void _ajustar_centros_agarre();

    engine::Vector3 anclaje_funda(double lado) const override;
    engine::Vector3 limitar_palma_torso(const engine::Vector3& palma) const override;
    engine::Vector3 pole_codo_cowboy(ArmChain& arm, double lado, const engine::Vector3& wrist) const override;
    // Belly point of a hand in the death collapse: in front of the chest bone;
    // none on a rig without Chest.
    std::optional<engine::Vector3> manos_muerte_vientre(double lado) const override;

protected:
    void ready() override;
    void physics_process(double delta) override;

private:
    // The left holster meshes below the character, searched again only when
    // its subtree changed.
    std::vector<engine::ObjectRef<engine::MeshInstance3D>> fundas_izquierdas_;
    uint64_t version_fundas_ = std::numeric_limits<uint64_t>::max();
    // The chest frame (and the shoulders' middle in it) of one skeleton pose:
    // both palms of a step are kept out of the same chest.
    struct MarcoTorso {
        engine::ObjectRef<engine::Skeleton3D> esq;
        uint64_t version = 0;
        int pecho = -1;
        engine::Transform3D torso, inv;
        int hombro_r = -1, hombro_l = -1;  // the shoulders `medio` was made of; -1 none
        engine::Vector3 medio;
    };
    mutable MarcoTorso marco_torso_;
};
