#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/audio/audio_stream_player.h"
#include "engine/audio/audio_stream_player_3d.h"

// A behaviour that gives an effect player a life of its own (the reload,
// teleport and drone engine sounds). Owned by its player.
class ComportamientoFx {
public:
    virtual ~ComportamientoFx() = default;
    // Every fixed step in which the player processes.
    virtual void paso_fisico(engine::AudioPlayer& reproductor, double delta) {}
    // Every frame in which the player processes, after its playback moved on.
    virtual void cuadro(engine::AudioPlayer& reproductor, double delta) {}
};

// An effect player, plain or positional, that runs an optional behaviour.
template <class Base>
class ReproductorConComportamiento final : public Base {
public:
    explicit ReproductorConComportamiento(std::string nombre) : Base(std::move(nombre)) {}

    void poner_comportamiento(std::unique_ptr<ComportamientoFx> comportamiento) {
        comportamiento_ = std::move(comportamiento);
    }
    ComportamientoFx* comportamiento() const { return comportamiento_.get(); }

protected:
    void physics_process(double delta) override {
        if (comportamiento_) comportamiento_->paso_fisico(*this, delta);
    }
    void player_process(double delta) override {
        if (comportamiento_) comportamiento_->cuadro(*this, delta);
    }

private:
    std::unique_ptr<ComportamientoFx> comportamiento_;
};

using ReproductorFx = ReproductorConComportamiento<engine::AudioStreamPlayer>;
using ReproductorFx3D = ReproductorConComportamiento<engine::AudioStreamPlayer3D>;

// The behaviour of a player returned by SonidoFX (null when it has none).
inline ComportamientoFx* comportamiento_de(engine::AudioPlayer* reproductor) {
    if (auto* plano = dynamic_cast<ReproductorFx*>(reproductor)) return plano->comportamiento();
    if (auto* posicional = dynamic_cast<ReproductorFx3D*>(reproductor)) return posicional->comportamiento();
    return nullptr;
}
