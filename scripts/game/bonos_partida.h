#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/signal.h"
#include "engine/core/variant.h"
#include "engine/scene/node.h"

class apuntar_objetivo;
class disparo_prueba;
class ProgresionExperiencia;
class CatalogoBonos;
struct BonoCatalogo;

// A weapon that fires charges of pellets (the blunderbuss) also derives from
// this; a weapon without it is no blunderbuss.
class ArmaPerdigones {
public:
    virtual ~ArmaPerdigones() = default;
    int64_t perdigones = 10;  // pellets per charge
    double dispersion = 20.0;  // full angle of the pellet cone, degrees
};

// The damage card's numbers, apart from the node so that the three characters'
// texts can be checked on their own. w: weapon damage, c: the character's
// contact damage, s: the step; `perdigones` only for a weapon with pellets.
struct CartaDano {
    double antes = 0.0;          // total damage shown before
    double despues = 0.0;        // total damage shown after
    double arma_antes = 0.0;
    double arma_despues = 0.0;
    double aporte_personaje = 0.0;
    double porcentaje_total = 0.0;
    double dano_perdigon_antes = 0.0;    // pirate only
    double dano_perdigon_despues = 0.0;  // pirate only
    int64_t perdigones = 0;              // pirate only, at least 1
    std::string unidad;

    static CartaDano calcular(double w, double c, double s, std::optional<int64_t> perdigones = std::nullopt);
};

// The bonus node `Bonos`: counts the level-ups not yet spent, draws up to three
// distinct cards with a rarity rolled from the character's luck, applies the
// card the player takes and offers free redraws. It has no screen.
class BonosPartida : public engine::Node {
public:
    BonosPartida();
    ~BonosPartida() override;

    std::shared_ptr<const CatalogoBonos> catalogo;  // loaded from CatalogoBonos::RUTA
    engine::ObjectRef<apuntar_objetivo> jugador;
    engine::ObjectRef<ProgresionExperiencia> progresion;

    int64_t pendientes = 0;                  // level-ups not yet spent or skipped
    std::vector<engine::Dictionary> ofertas;  // the cards on screen; empty when none
    engine::Dictionary elecciones;            // bonus id → times taken in this phase
    int64_t refrescos_gratis_xp = 0;          // free redraws left in this selection
    engine::RandomNumberGenerator rng;

    // (id, antes, despues, rareza, eleccion)
    engine::Signal<const std::string&, double, double, int64_t, int64_t> bono_elegido;

    // Stores both nodes, seeds `rng` from entropy and counts every `subio_nivel`
    // of the experience node as one pending choice (a second call replaces the
    // first connection).
    void configurar(apuntar_objetivo* personaje, ProgresionExperiencia* progreso);

    // Current value of a card (0 for an unknown id) and the value after a step
    // of `aumento`, the card's cap applied.
    double valor(std::string_view id) const;
    double posterior(std::string_view id, double aumento) const;
    // Copies of the catalog cards that can be offered now, in catalog order
    // (the gangster's rate-of-fire steps already multiplied by 5).
    std::vector<BonoCatalogo> disponibles() const;
    int64_t rareza_aleatoria();
    const std::vector<engine::Dictionary>& generar_ofertas();
    // The offer dictionary of one card at one rarity (clamped to the catalog's).
    engine::Dictionary previsualizar(const BonoCatalogo& bono, int64_t rareza) const;
    const std::vector<engine::Dictionary>& iniciar_seleccion();
    bool refrescar_gratis();
    bool elegir(int64_t indice);

    // The weapon companion of the player, or null.
    disparo_prueba* arma() const;
    // The player's contact damage (0 without a player).
    double dano_personaje() const;

private:
    void al_subir_nivel(int64_t nivel);
    // Applies a step already multiplied by luck.
    void aplicar(std::string_view id, double paso);
    std::optional<int64_t> perdigones_arma() const;  // none for a weapon without pellets

    engine::Connection conexion_nivel_;
};
