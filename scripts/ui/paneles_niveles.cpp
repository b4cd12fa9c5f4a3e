/*
 * Builds a text overlay over a running match and keeps it current. crear lays out the frames and
 * names the labels; afterwards enter_tree and process call actualizar, which looks up its data two
 * levels above, composes the player and economy texts and then hands over to actualizar_enemigos
 * for the wave and the enemies. Text reaches the screen by label name, so the names given in crear
 * and those used for writing must agree. Figures per enemy kind are read from scaled sample nodes
 * once per phase, and a live enemy's own values replace them while one exists.
 */
#include "scripts/ui/paneles_niveles.h"

#include <algorithm>
#include <limits>

#include "engine/core/format.h"
#include "engine/core/unicode.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/box_container.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "scripts/characters/apuntar_objetivo.h"
#include "scripts/characters/disparo_prueba.h"
#include "scripts/characters/disparo_thompson.h"
#include "scripts/characters/pirata/disparo_trabuco.h"
#include "scripts/game/catalogo_enemigos.h"
#include "scripts/game/escalado_fase.h"
#include "scripts/game/gestor_oleadas.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/game/progresion_experiencia.h"
#include "scripts/tests/enemigo_esfera.h"
#include "scripts/ui/estado_partida.h"
#include "scripts/ui/formato_valores.h"

namespace {

using E = EstadoPartida;

// Narrows a 64-bit count for the %d of engine::format. Values beyond ±2,000,000,000 are pinned
// there, within a 32-bit int, so 5,000,000,000 shows as 2000000000 instead of wrapping.
int n(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -2000000000, 2000000000)); }

// Strips spaces, tabs and newlines from both ends and leaves those inside alone. Text made of
// nothing else gives an empty string; without that early return, substr would be called with npos
// and throw.
std::string recortar(const std::string& texto) {
    const size_t a = texto.find_first_not_of(" \t\n");
    if (a == std::string::npos) return {};
    const size_t b = texto.find_last_not_of(" \t\n");
    return texto.substr(a, b - a + 1);
}

// The further columns of the enemy panel: DatosEnemigos2, DatosEnemigos3.
std::string columna_enemigos(size_t i) { return "DatosEnemigos" + std::to_string(i + 1); }

// apretado narrows the line gap to 2; otherwise the theme's own spacing stays in force.
void estilo_pequeno(engine::Label* l, int tamano, bool apretado) {
    l->set_theme_type_variation("EtiquetaPequena");
    l->add_theme_font_size_override("font_size", tamano);
    if (apretado) l->add_theme_constant_override("line_spacing", 2);
    l->set_mouse_filter(engine::MouseFilter::Ignore);
}

// Searches the descendants of raiz on each call instead of keeping label pointers. A name that is
// not found, or that belongs to something other than a label, is skipped silently, so a renamed
// label just stops updating.
void poner(engine::Node* raiz, const char* nombre, const std::string& texto) {
    if (auto* l = dynamic_cast<engine::Label*>(raiz->find_child(nombre, true))) l->set_text(texto);
}

// The enemy text over its two columns; the second hides while empty.
void poner_enemigos(engine::Node* raiz, const std::string& texto) {
    // The split returns at least one column whatever the text, so index 0 is valid; it may return
    // fewer columns than there are labels.
    const std::vector<std::string> columnas = paneles_niveles::columnas_enemigos(texto);
    poner(raiz, "DatosEnemigos", columnas[0]);
    for (size_t i = 1; i < paneles_niveles::COLUMNAS_ENEMIGOS; ++i)
        if (auto* l = dynamic_cast<engine::Label*>(raiz->find_child(columna_enemigos(i), true))) {
            // A label without a column is emptied as well as hidden, so nothing from an earlier,
            // longer list stays in it.
            l->set_text(i < columnas.size() ? columnas[i] : std::string());
            l->set_visible(i < columnas.size());
        }
}

}  // namespace

// Splits only between blocks, so a kind's rows are never torn across two columns. A block taller
// than the share therefore makes its column taller too.
std::vector<std::string> paneles_niveles::columnas_enemigos(const std::string& texto) {
    auto lineas = [](const std::string& t) { return static_cast<size_t>(std::count(t.begin(), t.end(), '\n')) + 1; };
    const size_t total = lineas(texto);
    // Rounds up: 50 lines need (50 + 21) / 22 = 3 columns, 22 lines need one, and 100 lines would
    // need 5 but are held to 3.
    const size_t columnas = std::min(COLUMNAS_ENEMIGOS, (total + FILAS_COLUMNA - 1) / FILAS_COLUMNA);
    if (columnas <= 1) return {texto};
    // The even share, also rounded up: 50 lines over 3 columns give (50 + 2) / 3 = 17.
    const size_t objetivo = (total + columnas - 1) / columnas;
    // Whole blocks (the header, then one kind each) fill a column up to about
    // the even share; the last column takes what is left.
    std::vector<std::string> salida(1);
    size_t inicio = 0;
    while (inicio < texto.size()) {
        size_t fin = texto.find("\n\n", inicio);
        if (fin == std::string::npos) fin = texto.size();
        const std::string bloque = recortar(texto.substr(inicio, fin - inicio));
        // Steps over the two newlines of the separator. After the last block this lands past the
        // end of the text, which ends the loop.
        inicio = fin + 2;
        if (bloque.empty()) continue;
        std::string& actual = salida.back();
        // A new column when joining would overshoot the share by more than
        // the column now falls short of it.
        const size_t ya = actual.empty() ? 0 : lineas(actual), juntas = ya + 1 + lineas(bloque);
        // juntas counts one extra line for the blank separator. With a share of 17, a column of 14
        // and a block of 8 make 23: 6 over against 3 short, so a new column starts. A column of 10
        // would reach 19, 2 over against 7 short, and takes the block. The std::min keeps the
        // unsigned subtraction from wrapping once a column is already past the share.
        if (!actual.empty() && salida.size() < columnas && juntas > objetivo && juntas - objetivo > objetivo - std::min(ya, objetivo))
            salida.push_back(bloque);
        else
            actual += (actual.empty() ? "" : "\n\n") + bloque;
    }
    return salida;
}

paneles_niveles::paneles_niveles(std::string name) : engine::Control(std::move(name)) {
    set_mouse_filter(engine::MouseFilter::Ignore);
    set_process_mode(engine::ProcessMode::Always);
}

std::unique_ptr<paneles_niveles> paneles_niveles::crear() {
    auto nodo = std::make_unique<paneles_niveles>();
    nodo->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    struct Sitio {
        const char* nombre;
        double izquierda, arriba;  // from the left edge (or right edge when negative)
        double ancho;
    };
    // Clear of the HUD's corner panels: the player's below the portrait, the
    // economy and the wave stacked below the boss bar (top centre), the
    // enemies below the wave counter in columns, so that five kinds stay
    // clear of the HUD's lower right panel.
    const Sitio sitios[] = {{"DatosJugador", 12, 112, 268}, {"DatosJuego", 350, 96, 268},
                            {"DatosEnemigos", -552, 184, 540}, {"ResumenOleada", 350, 222, 268}};
    for (const Sitio& s : sitios) {
        auto* marco = nodo->add_child<engine::PanelContainer>(std::string("Marco") + s.nombre);
        marco->set_mouse_filter(engine::MouseFilter::Ignore);
        const double x = s.izquierda;
        if (x >= 0)
            marco->set_anchors(0, 0, 0, 0);
        else
            marco->set_anchors(1, 0, 1, 0);
        // For the enemies, -552 plus a width of 540 ends at -12, leaving 12 units to the right
        // edge. Top and bottom offsets are equal, so only the width is fixed here.
        marco->set_offsets(x, s.arriba, x + s.ancho, s.arriba);
        const std::string_view cual = s.nombre;
        engine::Container* padre = marco;
        // The enemy frame holds a row of labels instead of a single one. The first keeps the plain
        // name DatosEnemigos, which poner_enemigos writes separately from the numbered ones.
        if (cual == "DatosEnemigos") {
            auto* columnas = marco->add_child<engine::HBoxContainer>("ColumnasEnemigos");
            columnas->add_theme_constant_override("separation", 10);
            columnas->set_mouse_filter(engine::MouseFilter::Ignore);
            padre = columnas;
        }
        auto* l = padre->add_child<engine::Label>(s.nombre);
        // The enemy list grows with the kinds of the phase, and the player's
        // with the pirate's pellet rows, down to the weapon plate: a smaller face.
        estilo_pequeno(l, cual == "DatosEnemigos" || cual == "DatosJugador" ? 10 : 11, cual != "DatosJuego" && cual != "ResumenOleada");
        if (cual == "DatosEnemigos") {
            l->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
            // The further columns start hidden; poner_enemigos shows one once the split gives it
            // text.
            for (size_t i = 1; i < COLUMNAS_ENEMIGOS; ++i) {
                auto* otra = padre->add_child<engine::Label>(columna_enemigos(i));
                estilo_pequeno(otra, 10, true);
                otra->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
                otra->hide();
            }
        }
    }
    return nodo;
}

// The unit is joined on without a space, so callers wanting one pass it themselves, as in " m/s".
std::string paneles_niveles::fila(const std::string& nombre, double valor, const std::string& unidad) {
    return nombre + ": " + Formato::decimal(valor) + unidad + "\n";
}

// Fills the labels on entry, without waiting for the first process call.
void paneles_niveles::enter_tree() {
    engine::Control::enter_tree();
    actualizar();
}

// Visibility follows the flag on each call, while the texts wait for the timer. The timer is reset
// to the full period instead of having it added, so a long delta causes one refresh and no
// catching up.
void paneles_niveles::process(double delta) {
    set_visible(E::paneles_niveles);
    if (!E::paneles_niveles) return;
    temporizador -= delta;
    if (temporizador > 0.0) return;
    temporizador = PERIODO;
    actualizar();
}

// Positions 0 and 1 are filled for any node, with 0 when nothing is known, because
// actualizar_enemigos reads them by index. The rows after them depend on which fields the kind
// answers for.
std::vector<std::pair<std::string, double>> paneles_niveles::describir(engine::Node* enemigo) {
    std::vector<std::pair<std::string, double>> datos;
    auto* base = dynamic_cast<enemigo_esfera*>(enemigo);
    // Each kind answers by name for the fields it has.
    auto campo = [base](const char* nombre) { return base ? base->campo_escalable(nombre) : nullptr; };
    datos.emplace_back("vida", base ? base->get_max_health() : 0.0);
    double velocidad = 0.0;
    // The first name the kind answers to wins, so the order of this list is a priority.
    for (const char* nombre : {"approach_speed", "cruise_speed", "walking_speed", "speed"})
        if (const double* v = campo(nombre)) {
            velocidad = *v;
            break;
        }
    datos.emplace_back("velocidad", velocidad);
    static const std::pair<const char*, const char*> FILAS[] = {
        {"attack_damage", "Golpe"},        {"sweep_damage", "Barrido (4 impactos)"},
        {"projectile_damage", "Plasma"},   {"ranged_damage", "Plasma"},
        {"punch_damage", "Puñetazo"},      {"shot_interval", "Intervalo disparo"},
        {"orbit_radius", "Radio órbita"}};
    for (const auto& [nombre, etiqueta] : FILAS) {
        const double* v = campo(nombre);
        if (!v) continue;
        // A later field of the same label replaces its value in its place.
        auto igual = std::find_if(datos.begin() + 2, datos.end(), [&](const auto& d) { return d.first == etiqueta; });
        // With projectile_damage 8 and ranged_damage 12, both labelled "Plasma", one row remains
        // and shows 12. The search starts after the two fixed entries, so those are never
        // overwritten.
        if (igual != datos.end()) igual->second = *v;
        else datos.emplace_back(etiqueta, *v);
    }
    return datos;
}

// Rebuilds all the texts from current state. Without a grandparent node, a player or a weapon it
// returns early, leaving the previous texts, those of the enemies included, as they were.
void paneles_niveles::actualizar() {
    set_visible(E::paneles_niveles);
    if (!E::paneles_niveles) return;
    engine::Node* padre = get_parent();
    engine::Node* raiz = padre ? padre->get_parent() : nullptr;
    if (!raiz) return;
    auto* jugador = dynamic_cast<apuntar_objetivo*>(raiz->get_node_or_null("Vaquero"));
    if (!jugador || !jugador->shooting) return;
    const disparo_prueba& arma = *jugador->shooting;
    // Contact damage is shown as "Fuerza" and is also passed to the weapon's damage calculations
    // below, so both use the same reading.
    const double c = jugador->contact_damage;
    auto* progresion = dynamic_cast<ProgresionExperiencia*>(raiz->get_node_or_null("Progresion"));

    const std::string& p = E::personaje_actual;
    std::string t = "JUGADOR · " + engine::to_upper(p) + "\n";
    t += "Vida: " + Formato::decimal(jugador->health) + " / " + Formato::decimal(jugador->max_health) + "\n";
    // Shares kept as fractions are multiplied by 100 for display: 0.05 reads as 5 %. Defence and
    // recovery are shown as they are.
    t += fila("Suerte", E::caracteristica_personaje("suerte") * 100, "%");
    t += fila("Esquiva", E::caracteristica_personaje("esquiva") * 100, "%");
    t += fila("Defensa", E::caracteristica_personaje("defensa"), " daño menos");
    t += fila("Recuperación", E::caracteristica_personaje("recuperacion"), " vida/s");
    // The spread row needs both the weapon class and the character id to match; any other pairing
    // gets no such row.
    if (const auto* thompson = dynamic_cast<const disparo_thompson*>(&arma); thompson && p == "ganster")
        t += fila("Dispersión", thompson->dispersion_grados(), "°");
    else if (const auto* perdigones = dynamic_cast<const ArmaPerdigones*>(&arma); perdigones && p == "pirata")
        t += fila("Dispersión", perdigones->dispersion, "°");
    t += fila("Fuerza", c);
    t += fila("Valor moneda", E::valor_moneda(), "×");
    t += fila("Frecuencia monedas", E::frecuencia_botin("monedas") * 100, "%");
    t += fila("Frecuencia cristal arma", E::frecuencia_botin("cristales") * 100, "%");
    t += fila("Frecuencia cristal personaje", E::frecuencia_botin("cristales_personaje") * 100, "%");
    t += fila("Cristal arma", E::valor_cristal("cristales"), "×");
    t += fila("Cristal personaje", E::valor_cristal("cristales_personaje"), "×");
    if (progresion) {
        t += engine::format("Nivel XP: %d\n", n(progresion->nivel));
        t += "XP: " + Formato::decimal(progresion->xp) + " / " +
             Formato::decimal(static_cast<double>(progresion->requisito())) + "\n";
        t += fila("Experiencia", progresion->multiplicador, "×");
        // Shows the cut, not the factor: a factor_requisito of 0.9 gives (1 - 0.9) * 100 = 10 %.
        t += fila("Reducción requisito", (1.0 - progresion->factor_requisito) * 100, " %");
    }
    t += "\n";
    if (p == "ganster") t += arma.dual ? "DOS THOMPSON\n" : "THOMPSON\n";
    else if (p == "pirata") t += arma.dual ? "DOS TRABUCOS\n" : "TRABUCO\n";
    else t += arma.dual ? "DOS PISTOLAS\n" : "PISTOLA\n";
    t += fila("Daño arma", arma.weapon_damage);
    if (const auto* trabuco = dynamic_cast<const disparo_trabuco*>(&arma); trabuco && p == "pirata") {
        t += fila("Daño por perdigón", trabuco->dano_por_perdigon(c));
        t += fila("Daño por descarga", trabuco->dano_por_descarga(c));
        t += engine::format("Perdigones por carga: %d\n", n(trabuco->perdigones));
    } else {
        t += fila("Daño por bala", arma.dano_total(c));
    }
    t += fila("Cadencia por arma", arma.shots_per_second, "/s");
    // Two weapons at 3 shots per second each give a joint rate of 6.
    if (arma.dual) t += fila("Cadencia conjunta", 2 * arma.shots_per_second, "/s");
    // Both format strings take exactly one %d, so either can be chosen for the same argument.
    t += engine::format(p == "pirata" ? "Cargas por trabuco: %d\n" : "Cargador por arma: %d\n",
                        n(arma.magazine_capacity));
    t += fila("Recarga", arma.reload_seconds, " s");
    t += fila("Alcance", arma.max_range, " m");
    t += fila("Velocidad bala", arma.projectile_speed, " m/s");
    if (p == "ganster") {
        static const char* const TIPOS[] = {"Recto · máximo 30", "Tambor · máximo 50", "Tambor · máximo 100"};
        // The clamp keeps the index inside the three-entry table; a level above 2 shows the last
        // entry.
        t += std::string("Tipo de cargador: ") + TIPOS[std::clamp<int64_t>(E::nivel_cargador(), 0, 2)] + "\n";
    } else if (p == "pirata") {
        t += "Perdigones máximos: 40\nCargas máximas: 10\n";
        t += "Concentración: " + Formato::decimal(E::concentracion_pirata()) + "°\n";
    } else {
        t += engine::format("Rebotes: %d\n", n(static_cast<int64_t>(arma.bounce_damage.size())));
    }
    for (size_t i = 0; i < arma.bounce_damage.size(); ++i) {
        // The two bounce lists may differ in length. A bounce with damage but no matching range
        // entry shows a range of 0 instead of reading past the end.
        const double alcance = i < arma.bounce_range.size() ? arma.bounce_range[i] : 0.0;
        t += engine::format("  %d: daño %s %% · alcance %s %%\n", n(static_cast<int64_t>(i + 1)),
                            Formato::decimal(arma.bounce_damage[i] * 100).c_str(),
                            Formato::decimal(alcance * 100).c_str());
    }
    ultimo_texto_jugador = recortar(t);
    poner(this, "DatosJugador", ultimo_texto_jugador);

    std::string j = "JUEGO · CRISTAL VERDE\n";
    j += fila("Saldo", E::saldo("cristales_juego"));
    j += fila("Frecuencia", E::frecuencia_botin("cristales_juego") * 100, "%");
    j += fila("Valor", E::valor_cristal("cristales_juego") * 100, "%");
    j += fila("Multiplicador compras", static_cast<double>(E::multiplicador_compras()), "×");
    j += engine::format("Refrescos gratis por acceso XP: %d\n", n(static_cast<int64_t>(E::total_juego("refresco_gratis"))));
    j += engine::format("Gratis arma / personaje / juego: %d / %d / %d", n(E::refrescos_gratis_disponibles("arma")),
                        n(E::refrescos_gratis_disponibles("personaje")), n(E::refrescos_gratis_disponibles("juego")));
    poner(this, "DatosJuego", j);

    actualizar_enemigos(raiz);
}

// Writes the wave summary and the enemy list. It relies on the match root being a gestor_partida
// with a catalogue; otherwise the enemy label gets the fixed notice.
void paneles_niveles::actualizar_enemigos(engine::Node* raiz) {
    auto* partida = dynamic_cast<gestor_partida*>(raiz);
    if (!partida || !partida->catalogo) {
        ultimo_texto_enemigos = SIN_CATALOGO;
        poner_enemigos(this, ultimo_texto_enemigos);
        return;
    }
    const int64_t f = partida->config_oleadas ? partida->config_oleadas->fase : 1;
    // The samples are rebuilt only when the phase differs from the cached one, so the periodic
    // refresh does not instantiate scenes each time. fase_entradas has to be updated together with
    // entradas.
    if (f != fase_entradas) {
        entradas.clear();
        for (const auto& entrada : partida->catalogo->enemigos) {
            if (!entrada || entrada->escena.empty() || !engine::SceneRegistry::has(entrada->escena)) continue;
            // Outside the scene graph, scaled for the phase, described and freed at once.
            std::unique_ptr<engine::Node> muestra = engine::SceneRegistry::instantiate(entrada->escena);
            if (!muestra) continue;
            // Scaling must come before describir, which copies the field values as they stand at
            // that moment.
            EscaladoFase::aplicar(muestra.get(), f);
            entradas.push_back({entrada->id, entrada->nombre, describir(muestra.get())});
        }
        fase_entradas = f;
    }
    auto* gestor = dynamic_cast<GestorOleadas*>(raiz->get_node_or_null("GestorOleadas"));
    // Without a wave manager the dictionary is empty, which yields the "no active wave" text and
    // drops the wave counts of each kind below.
    const engine::Dictionary estadisticas = gestor ? gestor->estadisticas_aparicion() : engine::Dictionary();
    poner(this, "ResumenOleada", resumen_oleada(estadisticas));
    auto* progresion = dynamic_cast<ProgresionExperiencia*>(raiz->get_node_or_null("Progresion"));

    std::string t = engine::format("ENEMIGOS · FASE %d\n", n(f));
    t += "Vida / daño ×" + Formato::decimal(EscaladoFase::factor(f)) + "\n";
    t += "Velocidad ×" + Formato::decimal(EscaladoFase::factor_velocidad(f)) + "\n\n";
    engine::SceneTree* arbol = get_tree();
    for (const Entrada& e : entradas) {
        std::vector<enemigo_esfera*> vivos;
        if (arbol)
            for (engine::Node* nodo : arbol->get_nodes_in_group("enemigos_prueba")) {
                auto* enemigo = dynamic_cast<enemigo_esfera*>(nodo);
                // rfind from position 0 is a starts-with test. The added underscore keeps id "a"
                // from matching a node named "ab_1". Dead enemies still in the group are not
                // counted.
                if (enemigo && enemigo->alive && enemigo->get_name().rfind(e.id + "_", 0) == 0) vivos.push_back(enemigo);
            }
        // The first live enemy speaks for its whole kind; with none alive, the phase's sample
        // values are shown.
        const std::vector<std::pair<std::string, double>> datos = vivos.empty() ? e.datos : describir(vivos.front());
        t += engine::to_upper(e.nombre) + "\n";
        if (!estadisticas.empty()) {
            t += engine::format("Oleada: %d · Por salir: %d\n",
                                n(estadisticas.get_dictionary("programados").get_int(e.id)),
                                n(estadisticas.get_dictionary("pendientes_tipo").get_int(e.id)));
            t += engine::format("Total de fase: %d\n", n(estadisticas.get_dictionary("total_fase").get_int(e.id)));
        }
        t += engine::format("Vivos: %d · Vida máx.: %s\n", n(static_cast<int64_t>(vivos.size())),
                            Formato::decimal(datos[0].second).c_str());
        if (!vivos.empty()) {
            // The extreme starting values let the first enemy set both bounds; healths of 30, 12
            // and 45 give 12–45. The surrounding check for live enemies keeps those starting
            // values off the screen.
            double menor = std::numeric_limits<double>::max(), mayor = std::numeric_limits<double>::lowest();
            for (const enemigo_esfera* v : vivos) {
                menor = std::min(menor, v->health);
                mayor = std::max(mayor, v->health);
            }
            t += "Vida actual: " + Formato::decimal(menor) + "–" + Formato::decimal(mayor) + "\n";
        }
        t += fila("Velocidad", datos[1].second, " m/s");
        for (size_t i = 2; i < datos.size(); ++i) {
            const std::string& nombre = datos[i].first;
            // Units are picked by comparing the label text, so these strings must stay identical
            // to the ones in describir.
            t += fila(nombre, datos[i].second,
                      nombre == "Intervalo disparo" ? " s" : nombre == "Radio órbita" ? " m" : "");
        }
        if (progresion) t += fila("XP concedida", progresion->xp_de(e.id, f));
        // Rows already end in a newline, so this one makes the blank line at which
        // columnas_enemigos separates the kinds.
        t += "\n";
    }
    // Trimming drops the closing blank line, which would otherwise count towards the number of
    // columns.
    ultimo_texto_enemigos = recortar(t);
    poner_enemigos(this, ultimo_texto_enemigos);
}

// Turns the wave statistics into text, leaving the spawn interval and status out for a boss.
std::string paneles_niveles::resumen_oleada(const engine::Dictionary& s) {
    if (s.empty()) return SIN_OLEADA;
    const bool jefe = s.get_bool("jefe");
    std::string t = jefe ? std::string("JEFE DE FASE\n")
                         : engine::format("OLEADA %d / %d\n", n(s.get_int("oleada")), n(s.get_int("oleadas")));
    t += engine::format("Total: %d · Eliminados: %d\n", n(s.get_int("total")), n(s.get_int("eliminados")));
    t += engine::format("Vivos: %d / %d máximo\n", n(s.get_int("vivos")), n(s.get_int("max_vivos")));
    t += engine::format("Por aparecer: %d\n", n(s.get_int("pendientes")));
    if (!jefe) {
        t += "Intervalo: " + Formato::decimal(s.get_real("intervalo")) + " s · 1 por tanda\n";
        // The order decides which status shows: a stopped wave hides the cap notice, and the cap
        // notice hides the countdown. The countdown needs at least one enemy still to come.
        if (!s.get_bool("activo")) t += "Apariciones detenidas\n";
        else if (s.get_bool("bloqueado_tope")) t += "Límite de vivos alcanzado\n";
        else if (s.get_int("pendientes") > 0) t += "Próximo: " + Formato::decimal(s.get_real("espera")) + " s\n";
        else t += "Todos han aparecido\n";
    }
    t += engine::format("Por aparecer en fase: %d", n(s.get_int("pendientes_fase")));
    return t;
}
