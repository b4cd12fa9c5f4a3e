/*
 * Runs the screen that shows the recovered run, sells permanent upgrades and lets the player go
 * on. ready asks entre_fases for entry, connects the buttons once and fills the texts; the buttons
 * then lead to comprar, the preparation screen or the continued game. The run's state stays in
 * EstadoPartida and actualizar reads it afresh each time, so a purchase is followed by a refresh
 * and no copy is kept here. actualizar does not touch the message line, which ready and comprar
 * write.
 */
#include "scripts/ui/continuacion_personaje.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/core/format.h"
#include "engine/core/unicode.h"
#include "engine/scene/input_event.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/game/datos_recurso.h"
#include "scripts/game/mejoras_permanentes.h"
#include "scripts/ui/efecto_suerte.h"
#include "scripts/ui/aviso_guardado.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/formato_valores.h"
#include "scripts/ui/personaje_ui.h"
#include "scripts/ui/preparacion_partida.h"

namespace {

using datos_recurso::entero;
using datos_recurso::real;

// The pointer lasts as long as the string behind it. A temporary such as n(w) lives until the end
// of the full expression, so use the result inside the same format call and do not store it.
const char* c_str(const std::string& s) { return s.c_str(); }

// Matches %lld on platforms where int64_t is not long long.
long long ll(int64_t v) { return static_cast<long long>(v); }

}  // namespace

continuacion_personaje::continuacion_personaje(std::string name) : engine::Control(std::move(name)) {
    set_process_unhandled_input(true);
}

std::string continuacion_personaje::n(double valor) { return Formato::decimal(valor); }

// Paths are relative to COLUMNA. A missing node and one of another type both give null, and a
// further dynamic_cast passes null on, so one test after the cast covers every case.
engine::Control* continuacion_personaje::nodo(const std::string& ruta) const {
    return dynamic_cast<engine::Control*>(get_node_or_null(std::string(COLUMNA) + "/" + ruta));
}

void continuacion_personaje::ready() {
    engine::Control::ready();
    // When entry is refused, the screen leaves before connecting or filling anything.
    if (!entre_fases::entrar()) {
        EstadoPartida::abrir_preparacion();
        return;
    }
    entre_fases::aplicar_ficha(this, nodo("Datos/Retrato"), EstadoPartida::personaje_ui());
    // ready may run again on the same node; a second connection would make one click buy twice.
    if (!conectado_) {
        conectado_ = true;
        for (std::size_t i = 0; i < IDS.size(); ++i) {
            if (auto* b = dynamic_cast<engine::Button*>(nodo(std::string("Tarjetas/") + TARJETAS[i]))) {
                // Copied into the lambda by value, because the click comes long after this loop
                // has ended. IDS and TARJETAS are read with the same index and must stay in the
                // same order.
                const std::string id = IDS[i];
                b->pressed.connect(this, [this, id] { comprar(id); });
            }
        }
        if (auto* b = dynamic_cast<engine::Button*>(nodo("Acciones/Volver")))
            b->pressed.connect(this, [] { EstadoPartida::abrir_preparacion(); });
        if (auto* b = dynamic_cast<engine::Button*>(nodo("Acciones/Continuar")))
            b->pressed.connect(this, [] { EstadoPartida::entrar_partida_continuada(); });
    }
    actualizar();
    auto* continuar = dynamic_cast<engine::Button*>(nodo("Acciones/Continuar"));
    // With a phase pending, the button text and the message change together. This message is
    // written before the save warning below, which replaces it if there is one.
    if (EstadoPartida::fase_pendiente) {
        if (continuar) continuar->set_text(TEXTO_AVANZAR);
        if (auto* m = dynamic_cast<engine::Label*>(nodo("Mensaje"))) m->set_text(MENSAJE_FASE_PENDIENTE);
    }
    // The status line: the rewrite of the save on the way here may have failed.
    if (const std::string aviso = aviso_guardado::texto(); !aviso.empty())
        if (auto* m = dynamic_cast<engine::Label*>(nodo("Mensaje"))) m->set_text(aviso);
    if (continuar) continuar->grab_focus();
}

void continuacion_personaje::actualizar() {
    const engine::Dictionary a = EstadoPartida::atributos_recuperados();
    const std::string& id_personaje = EstadoPartida::personaje_actual;
    const bool pirata = id_personaje == "pirata";
    const std::shared_ptr<const PersonajeUI> ficha = EstadoPartida::personaje_ui();
    // Without a character sheet the id itself, in capitals, serves as the name.
    const std::string nombre = ficha ? ficha->nombre : engine::to_upper(id_personaje);

    const double w = real(a, "dano", 10.0);
    const double c = real(a, "contacto", 0.0);
    std::string linea_arma;
    if (pirata) {
        const int64_t p = entero(a, "perdigones", EstadoPartida::perdigones_pirata());
        // The character's damage is shared among the pellets while the weapon's applies to each.
        // With w = 10, c = 6 and p = 8, a pellet does 10 + 0.75 = 10.75 and a full shot 86. The
        // floor of 1 prevents a division by zero.
        const double por_perdigon = c / static_cast<double>(std::max<int64_t>(1, p));
        linea_arma = engine::format("%s: %s daño de arma + %s de personaje = %s por perdigón; %s por descarga de %lld perdigones\n",
                                    "Trabuco", c_str(n(w)), c_str(n(por_perdigon)), c_str(n(w + por_perdigon)),
                                    c_str(n((w + por_perdigon) * static_cast<double>(p))), ll(p));
    } else {
        linea_arma = engine::format("%s: %s daño de arma + %s de personaje = %s por proyectil\n",
                                    id_personaje == "ganster" ? "Thompson" : "Pistola", c_str(n(w)), c_str(n(c)),
                                    c_str(n(w + c)));
    }
    std::string info = engine::format("%s · Fase %lld · Oleada %lld\n", nombre.c_str(), ll(entre_fases::fase()),
                                      ll(entre_fases::oleada()));
    // Coin value is stored as a fraction and shown as a percentage: 0.25 reads 25%. The number
    // given to real or entero is the fallback for an absent attribute.
    info += engine::format("Fuerza: %s   Vida máxima: %s   Valor monedas: %s%%\n", c_str(n(c)),
                           c_str(n(real(a, "vida_maxima", 0.0))), c_str(n(real(a, "valor_moneda", 0.0) * 100.0)));
    info += linea_arma;
    info += engine::format("Cadencia: %s/s · Recarga: %s s · Alcance: %s · %s: %lld\n", c_str(n(real(a, "cadencia", 1.0))),
                           c_str(n(real(a, "recarga", 3.0))), c_str(n(real(a, "alcance", 5.0))),
                           pirata ? "Cargas" : "Cargador", ll(entero(a, "cargador", 8)));
    if (pirata) info += engine::format("Dispersión: %s°\n", c_str(n(real(a, "dispersion", 40.0))));
    info += engine::format("Nivel: %lld · XP: %s/%lld · Multiplicador XP: %s%% · Proyectil: %s m/s",
                           ll(entero(a, "nivel", 1)), c_str(n(real(a, "xp", 0.0))), ll(entero(a, "requisito", 50)),
                           c_str(n(real(a, "multiplicador", 1.0) * 100.0)), c_str(n(real(a, "velocidad", 45.0))));
    if (auto* l = dynamic_cast<engine::Label*>(nodo("Datos/Informacion"))) l->set_text(info);
    if (auto* l = dynamic_cast<engine::Label*>(nodo("Saldo"))) l->set_text(Formato::saldos(EstadoPartida::divisas));

    // The catalogue is dereferenced directly, so it has to be loaded before the first refresh.
    const MejorasPermanentes& catalogo = *EstadoPartida::CONFIG_PERMANENTES;
    const double monedas = EstadoPartida::saldo("monedas");
    for (std::size_t i = 0; i < IDS.size(); ++i) {
        auto* tarjeta = dynamic_cast<engine::Button*>(nodo(std::string("Tarjetas/") + TARJETAS[i]));
        if (!tarjeta) continue;
        const std::string id = IDS[i];
        const bool porcentaje = id == "monedas" || id == "frecuencia_monedas";
        // The strength card shows the same contact value as the summary above; an id that matches
        // none of the three tests reads the coin frequency.
        const double actual = id == "fuerza" ? c
                              : id == "vida" ? real(a, "vida_maxima", 0.0)
                              : id == "monedas" ? real(a, "valor_moneda", 0.0)
                                                : real(a, "frecuencia_monedas", 0.0);
        const int64_t k = EstadoPartida::compras_de(EstadoPartida::compras_permanentes, id);
        // Prices depend on how many times this upgrade was bought before: k gives the current
        // price, and k + 1 further down the one after it.
        const int64_t precio = catalogo.precio(id, k);
        // Value and step must be scaled alike. For a percentage card, 0.10 with a step of 0.05
        // reads 10 → 15% and +5%; the other cards use a factor of 1.
        const double escala = porcentaje ? 100.0 : 1.0;
        const double valor = actual * escala;
        const double paso = catalogo.mejora(id, k) * escala;
        const char* unidad = porcentaje ? "%" : "";
        const std::string leyenda = engine::format("%s\n\nNivel %lld → %lld\n%s → %s%s\n+%s%s\n\nCOMPRAR: %lld monedas\nPróxima compra: %lld",
                                         engine::to_upper(catalogo.nombres.get_string(id)).c_str(), ll(k), ll(k + 1),
                                         c_str(n(valor)), c_str(n(valor + paso)), unidad, c_str(n(paso)), unidad,
                                         ll(precio), ll(catalogo.precio(id, k + 1)));
        // Cards with a caption child get the text there; the rest show it as the button's own
        // text.
        if (auto* l = dynamic_cast<engine::Label*>(tarjeta->get_node_or_null(TEXTO_TARJETA)))
            l->set_text(leyenda);
        else
            tarjeta->set_text(leyenda);
        // A balance equal to the price is enough to buy.
        const bool corto = monedas < static_cast<double>(precio);
        tarjeta->set_disabled(corto);
        // The caption label dims with its card.
        if (auto* l = dynamic_cast<engine::Label*>(tarjeta->get_node_or_null(TEXTO_TARJETA))) {
            l->modulate = corto ? engine::Color(1, 1, 1, 0.45) : engine::Color(1, 1, 1, 1);
            l->queue_redraw();
        }
        // Lack of coins takes precedence over the tooltip that tells the kind of upgrade.
        tarjeta->set_tooltip_text(corto ? TOOLTIP_SIN_MONEDAS : porcentaje ? TOOLTIP_CONSERVA : TOOLTIP_REINICIA);
    }
}

void continuacion_personaje::comprar(std::string_view id) {
    // A refused purchase gives no sound or message, but the refresh at the end still brings prices
    // and disabled cards up to date.
    if (EstadoPartida::comprar_permanente(id)) {
        SonidoFX::reproducir(this, "mejora");
        // Read after the purchase, since it describes the latest one. A factor above 1 selects the
        // luck message, and the cast to int suits that message's format.
        const int64_t factor = EstadoPartida::ultimo_multiplicador;
        std::string texto = factor > 1 ? engine::format(MENSAJE_SUERTE, static_cast<int>(factor)) : std::string(MENSAJE_COMPRA);
        // The purchase stands in memory, but the player must not read "guardada"
        // when the save could not be written.
        if (!EstadoPartida::error_guardado.empty()) texto = "Mejora adquirida, pero no se pudo guardar: " + EstadoPartida::error_guardado;
        if (auto* m = dynamic_cast<engine::Label*>(nodo("Mensaje"))) m->set_text(texto);
        EfectoSuerte::mostrar(this, factor);
    }
    actualizar();
}

bool continuacion_personaje::preparar_salida_guardado() { return entre_fases::preparar_salida_guardado(); }

void continuacion_personaje::process(double delta) {
    // Passes every frame's time on to entre_fases; the screen keeps no clock of its own.
    entre_fases::registrar_tiempo(delta);
}

void continuacion_personaje::unhandled_input(engine::InputEvent& event) {
    // Cancel leads to the same place as the Volver button; other events pass through unmarked.
    if (!event.is_action_pressed("ui_cancel")) return;
    event.handled = true;
    EstadoPartida::abrir_preparacion();
}
