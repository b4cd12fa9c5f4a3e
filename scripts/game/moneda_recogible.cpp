#include "scripts/game/moneda_recogible.h"

#include "scripts/audio/sonido_fx.h"
#include "scripts/ui/estado_partida.h"

moneda_recogible::moneda_recogible() : engine::Node3D("MonedaRecogible") {}

moneda_recogible::~moneda_recogible() { invalidate_handles(); }

double moneda_recogible::tono_recogida(const std::string& divisa) {
    if (divisa == "monedas") return 0.72;
    if (divisa == "cristales_personaje") return 1.15;
    return 1.0;
}

void moneda_recogible::enter_tree() { add_to_group(GRUPO); }

void moneda_recogible::physics_process(double delta) {
    engine::Node3D* objetivo = jugador.get();
    if (recogida || !objetivo) return;
    if (auto* modelo = dynamic_cast<engine::Node3D*>(get_node_or_null("Modelo"))) modelo->rotate_y(GIRO * delta);

    espera -= delta;
    if (espera > 0.0) return;

    const engine::Vector3 destino = objetivo->get_global_position() + engine::Vector3(0.0, ALTURA_OBJETIVO, 0.0);
    const engine::Vector3 posicion = get_global_position().move_toward(destino, VELOCIDAD * delta);
    set_global_position(posicion);
    if (posicion.distance_to(destino) < DISTANCIA_RECOGIDA) recoger();
}

void moneda_recogible::recoger() {
    // Marked first: the credit rewrites the save, and the match counts this
    // pickup as done from here on even though it is freed at the frame's end.
    recogida = true;
    EstadoPartida::sumar_divisa(divisa, cantidad);
    SonidoFX::reproducir(this, "cristal", SonidoFX::SIN_PUNTO, tono_recogida(divisa));
    queue_free();
}
