/*
 * Reads the drone's state and the tree's pause every frame and starts, loops or stops the hum on
 * the player below it.
 */
#include "scripts/audio/motor_dron_fx.h"

#include "engine/audio/audio_stream.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"
#include "scripts/audio/actores_sonoros.h"

void MotorDronFx::cuadro(engine::AudioPlayer& reproductor, double) {
    engine::Node* nodo = reproductor.as_node();
    engine::Node* dron = nodo ? nodo->get_parent() : nullptr;
    if (!nodo || !nodo->get_tree()) return;
    ActorConVida* vivo = nullptr;
    if (dron) {
        if (dron_.get() != dron) {
            dron_ = engine::ObjectRef<engine::Node>(dron);
            // Null for a parent without ActorConVida, which then counts as alive.
            vivo_ = dynamic_cast<ActorConVida*>(dron);
        }
        vivo = vivo_;
    }
    if ((dron && dron->has_meta("materializando")) || (vivo && !vivo->sigue_vivo())) {
        reproductor.stop();
        return;
    }
    bool en_pausa = nodo->get_tree()->is_paused();
    if (const auto& clip = reproductor.get_stream()) clip->set_loop(!en_pausa);
    // After a pause shorter than the rest of the clip the player is still sounding, so nothing
    // restarts.
    if (!en_pausa && !reproductor.is_playing()) reproductor.play();
}
