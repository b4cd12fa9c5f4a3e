#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/variant.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/transform3d.h"
#include "engine/scene/change_watch.h"
#include "engine/scene/node3d.h"
#include "engine/scene/scene_tree.h"
#include "scripts/game/gestor_partida.h"
#include "scripts/replay/materiales_repeticion.h"
#include "scripts/replay/sonidos_repeticion.h"

namespace engine {
class Camera3D;
class Mesh;
class CanvasLayer;
class Label;
class ProgressBar;
class StandardMaterial3D;
}  // namespace engine
class ObjetivoEnemigo;
class enemigo_esfera;

// The death replay: records 20 samples per second of everything visible
// around the fight into a short rolling history (hidden copies of the visuals
// are built ahead), and after the death plays that history in slow motion on
// the copies with an orbiting camera, then puts everything back.
class repeticion_muerte : public engine::Node3D, public RepeticionPartida {
public:
    static constexpr double PASO = 1.0 / 20.0;
    static constexpr double ANTES = 2.0;
    static constexpr double VELOCIDAD = 0.4;
    static constexpr size_t MAXIMO_MUESTRAS = 320;
    static constexpr double GIRO_CAMARA = 0.12;  // rad per recorded second
    static constexpr const char* META_ARBOL = "repeticion_muerte";
    static constexpr const char* TEXTO_TITULO = "REPETICIÓN · CÁMARA LENTA";
    static constexpr const char* TEXTO_GOLPE = "Golpe mortal: ";
    static constexpr const char* TEXTO_OMITIR = "OMITIR REPETICIÓN";

    // A bone's pose as the skeleton keeps it (read and played back without
    // building a matrix), at single precision: every moving skeleton writes
    // its poses at every sample, so their size is what a sample costs.
    struct PoseHueso {
        PoseHueso() = default;
        PoseHueso(const engine::Vector3& p, const engine::Quaternion& r, const engine::Vector3& e);
        engine::Vector3 posicion() const { return {pos[0], pos[1], pos[2]}; }
        engine::Quaternion rotacion() const { return {rot[0], rot[1], rot[2], rot[3]}; }
        engine::Vector3 escala() const { return {esc[0], esc[1], esc[2]}; }
        bool operator==(const PoseHueso&) const = default;
        float pos[3] = {0.0f, 0.0f, 0.0f};
        float rot[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        float esc[3] = {1.0f, 1.0f, 1.0f};
    };
    // What only a label (text, colours) or a light (energy, colour) has;
    // shared while it does not change.
    struct DetalleNodo {
        std::string texto;
        engine::Color color, borde;
        double energia = 0.0;
        engine::Color color_luz;
        bool operator==(const DetalleNodo&) const = default;
    };
    // Kept small: a few hundred of these are written every sample. A
    // skeleton's poses are kept in the record (RegistroActor::poses).
    struct EstadoNodo {
        engine::Transform3D transform;
        std::vector<materiales_repeticion::EstadoPtr> materiales;
        std::shared_ptr<const DetalleNodo> detalle;  // labels and lights only
        bool existe = false;
        bool con_materiales = false;
        bool operator==(const EstadoNodo&) const = default;
    };
    // How a track's originals hang below its actor, for a track recorded by
    // local transforms: the actor, then every 3D node between it and an
    // original, parents before children.
    struct Cadena {
        struct Eslabon {
            int32_t padre = -1;          // whose global its local is applied to; -1: its local is global
            int32_t padre_visible = -1;  // its 3D parent here, for visibility; -1: none here
            bool suelto = false;         // set as top level
            bool operator==(const Eslabon&) const = default;
        };
        std::vector<Eslabon> eslabones;
        std::vector<int32_t> de_original;  // each original's link; -1 for a freed one
        bool operator==(const Cadena&) const = default;
    };
    // A record's node states, one per original; records in which none
    // changed share them (only the poses and transforms move every sample).
    class EstadosNodos {
    public:
        size_t size() const { return p_ ? p_->size() : 0; }
        bool empty() const { return size() == 0; }
        const EstadoNodo& operator[](size_t k) const { return (*p_)[k]; }
        const EstadoNodo& at(size_t k) const;
        const EstadoNodo* data() const { return p_ ? p_->data() : nullptr; }
        const EstadoNodo* begin() const { return data(); }
        const EstadoNodo* end() const { return data() + size(); }
        bool operator==(const EstadosNodos& otro) const;
        bool mismos(const EstadosNodos& otro) const { return p_ == otro.p_; }
        // Shares the other's states.
        void compartir(const EstadosNodos& otro) {
            if (p_ != otro.p_) p_ = otro.p_;
        }
        // This record's own states to write, `n` of them: in place when no
        // other record holds them, else a fresh set.
        std::vector<EstadoNodo>& editar(size_t n);
        // Held by this record alone.
        bool propios() const { return p_ && p_.use_count() == 1; }

    private:
        std::shared_ptr<const std::vector<EstadoNodo>> p_;
    };
    struct RegistroActor {
        engine::Vector3 posicion;
        // With a chain, the originals' transforms are the links' locals (the
        // actor's, first, is its global) and EstadoNodo::transform is unused;
        // without one, each state's transform is its global one. Before the
        // states, so comparing a record that moved stops early.
        std::shared_ptr<const Cadena> cadena;
        // The links' locals: a base shared by the track's records along the
        // same chain, and this record's own values where they differ from it
        // (by link, in order). Few links move between samples, so a record
        // writes only those.
        std::shared_ptr<const std::vector<engine::Transform3D>> base;
        std::vector<std::pair<int32_t, engine::Transform3D>> cambios;
        size_t enlaces() const { return base ? base->size() : 0; }
        const engine::Transform3D& local(size_t i) const;
        EstadosNodos estados;
        // Each skeleton original's bone poses, in the originals' order (empty
        // for a freed one).
        std::vector<std::vector<PoseHueso>> poses;
        // Each original shown (visible in the tree, or hidden only for the
        // first-person eye); kept apart so that a part shown or hidden leaves
        // the states shared.
        std::vector<uint8_t> visibles;
        bool visible(size_t k) const { return k < visibles.size() && visibles[k] != 0; }
        double opacidad = 1.0;
        bool enemigo = false;
        double vida = 0.0, max_vida = 40.0;
        bool vivo = false;
        engine::Vector3 punto_vida;
        bool operator==(const RegistroActor&) const = default;
        // Original k's global transform, composed as the engine composes it.
        engine::Transform3D global(size_t k) const;
        // Every original's global transform (by original), into `salida`,
        // composing the links in `enlaces` (a caller's buffer, kept for its capacity).
        void globales(std::vector<engine::Transform3D>& salida, std::vector<engine::Transform3D>& enlaces) const;
    };
    // An actor that did not change between samples shares one record.
    using RegistroPtr = std::shared_ptr<const RegistroActor>;
    // One sample's records by track id, in a sorted array: a sample is built
    // whole at once and only looked up afterwards.
    class ActoresMuestra {
    public:
        using Par = std::pair<uint64_t, RegistroPtr>;
        using const_iterator = std::vector<Par>::const_iterator;
        const_iterator begin() const { return pares_.begin(); }
        const_iterator end() const { return pares_.end(); }
        const_iterator find(uint64_t id) const;
        size_t count(uint64_t id) const { return find(id) != end() ? 1 : 0; }
        const RegistroPtr& at(uint64_t id) const;
        size_t size() const { return pares_.size(); }
        bool empty() const { return pares_.empty(); }
        // Keeps the array's capacity for the next sample.
        void clear() { pares_.clear(); }
        // Appends; ordenar() sorts once after the last one (a no-op when appended in order).
        void agregar(uint64_t id, RegistroPtr registro) { pares_.emplace_back(id, std::move(registro)); }
        void ordenar();
        std::vector<Par>& pares() { return pares_; }

    private:
        std::vector<Par> pares_;
    };
    struct Muestra {
        double t = 0.0;
        ActoresMuestra actores;
        std::map<uint64_t, engine::Dictionary> ambiente;
        std::shared_ptr<const sonidos_repeticion::Registro> sonidos;
        engine::Dictionary divisas;
        double vida = 0.0;
        int64_t nivel = 1;
        double xp = 0.0;
    };
    struct Fundido {
        std::shared_ptr<engine::StandardMaterial3D> material;
        double alfa = 1.0;
    };
    enum class TipoVisual : uint8_t { Malla, Multimalla, Esqueleto, Etiqueta, Luz };
    // A node a track copies, and its kind.
    struct Visual {
        engine::Node* nodo;
        TipoVisual tipo;
    };
    // Each node class's kind of visual (0xff: none), by its type.
    using ClasesVisuales = std::unordered_map<const std::type_info*, uint8_t>;
    // A track's chain links in the recorder's watch, let go with the track: a
    // link whose flag is down kept its local transform and own visibility
    // since the last reading, so it is not read again.
    struct Vigilados {
        engine::ChangeWatch* vigilancia = nullptr;
        std::shared_ptr<const Cadena> cadena;  // the chain the slots are for
        std::vector<uint32_t> huecos;           // by link; ChangeWatch::NONE: read every sample
        std::vector<uint8_t> propios;           // each link's own visibility, as last read
        std::vector<uint8_t> visibles;          // each link's visibility in the tree, as composed then
        std::vector<uint64_t> leido_en;         // by link, the sample that last read its node
        std::vector<uint32_t> siempre;          // the links read every sample, in order
        std::vector<uint32_t> pendientes;       // the links the watch raised since they were read
        bool leer_todo = true;                  // watched afresh: the next reading reads every link
        // Each link's parts (from partes[inicio[i]] to partes[inicio[i + 1]]),
        // and the parts looked at every sample: labels and lights (their
        // values are not watched), parts on links read every sample, and
        // (noted whenever every part's visibility is composed) parts hidden
        // under a shown parent, which the first-person mark may show.
        std::vector<uint32_t> inicio, partes, fijas, ocultas;
        // The watch keeps each slot's owner (this): not moved.
        Vigilados() = default;
        Vigilados(const Vigilados&) = delete;
        Vigilados& operator=(const Vigilados&) = delete;
        ~Vigilados() { soltar(); }
        void soltar();
    };
    // Every track is looked at every sample, most to find it unchanged: what
    // that reads comes first and together, so a still track costs few cache lines.
    struct alignas(64) Pista {
        // What `ultimo` was read from, for a track not read along a chain:
        // the engine's change counts of the actor and of each original (with
        // its kind's own values; materials: see `sellos`). Equal counts:
        // nothing changed, so nothing is read again.
        struct MaterialVisto {
            std::shared_ptr<engine::Material> material;
            uint64_t cambios;
            uint64_t paso;
        };
        uint64_t id = 0;  // the actor's instance id
        uint64_t elegida = 0;               // the sample that picked it
        double ultima_muestra = -1.0e300;  // time of the newest sample that recorded it
        uint64_t cambios_actor = 0;
        RegistroPtr ultimo;                 // its record in that sample
        bool desmontaje = false;
        bool enemigo = false;
        engine::ObjectRef<engine::Node3D> actor;
        // A track of one original and at most one material (most still
        // scenery) is checked from these copies of the lists below, kept
        // here, without reading the lists themselves.
        struct Sola {
            engine::ObjectRef<engine::Node> original;
            uint64_t cambio = 0;
            uint64_t sello = 0;
            const engine::Material* material = nullptr;  // held by materiales_vistos
            uint64_t cambios_material = 0;
            uint64_t paso = 0;
            TipoVisual tipo = TipoVisual::Malla;
            bool valida = false;
        } sola;
        std::vector<engine::ObjectRef<engine::Node>> originales;
        std::vector<TipoVisual> tipos;  // one per original
        std::vector<uint64_t> cambios;
        // What the states were read from at the last reading that wrote
        // them, so that unchanged parts keep them without looking at their
        // materials. By original, the engine's stamp of its kind's values (a
        // mesh's materials, a particle system's override, a label's or a
        // light's values; UINT64_MAX: freed); and every distinct material its
        // meshes showed, passes included, with its change count and its next
        // pass's stamp.
        std::vector<uint64_t> sellos;
        std::vector<MaterialVisto> materiales_vistos;

        engine::ObjectRef<engine::Node3D> raiz;
        // Where the actor is read before it is compared with `ultimo`, and
        // this track's records no sample holds any more: a track's records
        // all have its node count, so reusing them allocates nothing.
        std::shared_ptr<RegistroActor> borrador;
        std::vector<std::shared_ptr<RegistroActor>> libres;
        std::vector<engine::ObjectRef<engine::Node3D>> copias;
        std::vector<Fundido> fundidos;
        // The actor seen as an enemy and, for an enemy, as a robot, looked up
        // once (valid while `actor` is).
        ObjetivoEnemigo* objetivo = nullptr;
        enemigo_esfera* robot = nullptr;
        std::vector<uint64_t> ids_visuales;
        // The enemies, the player and the killer are read by local transforms
        // along this chain (built again when the actor's subtree changes).
        std::shared_ptr<const Cadena> cadena;
        std::vector<engine::Node3D*> nodos_cadena;  // one per link, valid while the chain is
        uint64_t version_cadena = 0;  // the actor's subtree version it was built at
        bool cadena_fuera = false;    // a link lies outside the actor's subtree: built every sample
        Vigilados vigilados;
        // Each distinct mesh its parts showed and its materials' stamp: along
        // a chain, a part the watch did not flag kept its own assignments, so
        // its stamp stands while these do.
        struct MallaVista {
            std::shared_ptr<engine::Mesh> malla;
            uint64_t sello;
        };
        std::vector<MallaVista> mallas_vistas;
        // States that no record holds any more, kept for a later reading's buffers.
        std::vector<EstadosNodos> bloques;
        size_t esqueletos = 0;  // skeleton originals
        // Each original's first-person mark, as read at its change count (a cache).
        mutable std::vector<uint64_t> cambios_meta;
        mutable std::vector<uint8_t> oculta;
        // How many places of the groups' lists (GrupoVisto::pistas) hold it.
        uint32_t en_grupos = 0;
    };

    repeticion_muerte();
    ~repeticion_muerte() override;

    // --- RepeticionPartida
    void configurar(engine::Node* escena, apuntar_objetivo* personaje) override;
    double instante_muerte() const override { return instante_muerte_; }
    void registrar_muerte(engine::Node* atacante, const engine::Vector3& punto, const std::string& tipo,
                          uint64_t id_origen = 0) override;
    bool completada() const override { return completada_; }
    bool iniciar() override;
    void finalizar();

    bool activa() const { return activa_; }
    double reloj() const { return reloj_; }
    double cursor() const { return cursor_; }
    uint64_t atacante_id() const { return atacante_id_; }
    const std::string& tipo_golpe() const { return tipo_golpe_; }
    const std::deque<Muestra>& historial() const { return historial_; }
    const std::unordered_map<uint64_t, Pista>& pistas() const { return pistas_; }
    engine::Node3D* visuales() const { return visuales_.get(); }
    engine::Camera3D* camara() const;
    engine::CanvasLayer* capa() const;
    const sonidos_repeticion& sonidos() const { return *sonidos_; }
    const materiales_repeticion& materiales_visuales() const { return *materiales_; }

    // Where the replay camera stands for a victim and a killer, `segundos`
    // of recorded time after the first sample.
    static engine::Vector3 posicion_camara(const engine::Vector3& victima, const engine::Vector3& asesino,
                                           double segundos, engine::Vector3* centro = nullptr);
    // Removes every second sample counting back from the last but one.
    static void aclarar(std::vector<Muestra>& muestras);
    static void aclarar(std::deque<Muestra>& muestras);

protected:
    void exit_tree() override;
    void process(double delta) override;
    void unhandled_input(engine::InputEvent& event) override;

private:
    bool opcion_activa() const;
    void _capturar();
    Pista* _asegurar(engine::Node* actor);
    struct GrupoVisto;
    // A group's nodes now (the tree's lent list, read before any track is
    // made) at the group's `version`, and their tracks (made where missing)
    // into `visto`.
    void ver_grupo(GrupoVisto& visto, const std::vector<engine::Node*>& nodos, uint64_t version);
    // Fills `r` in place, so the draft keeps its buffers.
    // `nodos_iguales[k]`: original k has not changed since `ultimo` (its state is copied).
    // With `por_cadena`, leer_cadena has filled r's chain and the links' visibility.
    void registrar_actor(Pista& pista, engine::Node3D* actor, RegistroActor& r,
                         const std::vector<uint8_t>& nodos_iguales, bool por_cadena);
    // The states written one by one (along `cadena` when given; there the
    // first `estables` originals, and any other found unchanged, keep their
    // last state; SIZE_MAX: the track's materials changed, nothing is kept
    // unread). True when every original read kept its stamp.
    bool registrar_estados(const Pista& pista, RegistroActor& r, const EstadoNodo* previos,
                           const std::vector<uint8_t>& nodos_iguales, const Cadena* cadena, size_t estables,
                           bool materiales);
    static void copiar_estado(EstadoNodo& e, const EstadoNodo& antes);
    void finalizar_registro(const Pista& pista, RegistroActor& r);
    void leer_esqueletos(const Pista& pista, RegistroActor& r, const Cadena* cadena) const;
    // Original k is as it was when its state `antes` was written: the same
    // stamp and, unless all the track's `materiales` are known unchanged, its
    // own materials' values; along `cadena` (read this sample).
    bool parte_estable(const Pista& pista, size_t k, const Cadena& cadena, const EstadoNodo& antes, bool materiales) const;
    // The track's materials kept their values since the states were written.
    static bool materiales_estables(const Pista& pista);
    // The same for the materials node `n` shows.
    static bool materiales_parte(const Pista& pista, const engine::Node* n, TipoVisual tipo);
    // The listed materials' counts read again (the same materials still
    // shown); false, with nothing done, when a next pass was replaced.
    static bool refrescar_materiales(Pista& pista);
    // What parte_estable and materiales_estables compare with, after the states were written.
    static void anotar_sellos(Pista& pista, const Cadena* cadena);
    // Reads the change counts of the track's originals into the scratch
    // fields; true when they all equal those `ultimo` was read from.
    bool leer_cambios(Pista& pista);
    // True only where leer_cambios would be (it also asks the whole material
    // list unchanged), read without writing anything.
    static bool sin_cambios(const Pista& pista);
    static uint64_t cuenta_nodo(const Pista& pista, size_t k, const engine::Node* nodo);
    static void notar_sola(Pista& pista);
    static void construir_cadena(Pista& pista, engine::Node3D* actor);
    // Reads the links' locals into r and their visibility into the track's Vigilados.
    void leer_cadena(Pista& pista, engine::Node3D* actor, RegistroActor& r);
    // The track's chain links into the watch (those read every sample left out).
    void vigilar(Pista& pista);
    static void compartir_detalle(EstadoNodo& e, const RegistroActor* previo, size_t k, DetalleNodo d);
    Muestra nueva_muestra();
    void soltar_pistas();
    // A released track's drafts and unheld records, kept (reset) for a later
    // track with the same kinds of visuals: short-lived moving actors (shots,
    // sparks) then need no new record every sample.
    void guardar_sueltos(Pista& pista);
    std::shared_ptr<RegistroActor> registro_suelto(const std::vector<TipoVisual>& tipos);
    // Into a recycled sample's states, kept where the same controls are seen.
    void capturar_ambiente(std::map<uint64_t, engine::Dictionary>& estados) const;
    void restaurar_ambiente(const std::map<uint64_t, engine::Dictionary>& estados) const;

    void _mostrar(double tau);
    void mostrar_pista(Pista& pista, const RegistroActor& a, const RegistroActor* b, double w);
    void mostrar_camara(size_t ia, const Muestra& a, const Muestra& b, double w, double tau);
    void mostrar_indicadores(const Muestra& a);
    void construir_capa();

    engine::ObjectRef<engine::Node> partida_;
    engine::ObjectRef<engine::Node3D> jugador_;
    double reloj_ = 0.0;
    double acumulado_ = 0.0;
    double instante_muerte_ = -1.0;
    uint64_t atacante_id_ = 0;
    engine::Vector3 origen_golpe_;
    std::string tipo_golpe_ = "Impacto";
    std::deque<Muestra> historial_;  // the oldest go from the front at every sample
    std::vector<Muestra> reciclaje_;  // samples dropped from the history, reused for their buffers
    uint64_t muestras_ = 0;
    engine::ChangeWatch vigilancia_;  // before the tracks: they let their slots go into it
    std::unordered_map<uint64_t, Pista> pistas_;
    std::vector<Pista*> orden_pistas_;  // the tracks by id, oldest actor first (map nodes do not move)
    std::vector<Pista*> sin_muestra_;   // the tracks the last sample did not record: only these can go
    std::unordered_map<uint64_t, uint64_t> propietarios_;
    // Each recorded group's nodes and their tracks at the last sample: a
    // group that reads the same finds its tracks without a lookup, and one at
    // the same version is not even read. A released track's entries are
    // nulled (looked for only when Pista::en_grupos counts one), and
    // `revisar` has its group matched again.
    struct GrupoVisto {
        std::vector<engine::Node*> nodos;
        std::vector<Pista*> pistas;
        uint64_t version = 0;  // the group's, when read
        bool revisar = false;
    };
    std::vector<GrupoVisto> grupos_vistos_;
    // The recorded groups (the enemies' last), found once in the tree with this id.
    std::vector<engine::SceneTree::GroupHandle> grupos_grabados_;
    uint64_t arbol_grupos_ = 0;
    std::vector<Pista*> grupo_nuevo_;         // ver_grupo's scratch
    std::vector<engine::Node*> nodos_nuevos_;  // ver_grupo's scratch
    std::vector<Visual> fuentes_nuevas_;       // _asegurar's scratch
    ClasesVisuales clases_visuales_;           // _asegurar's cache
    static constexpr size_t MAXIMO_BLOQUES = 2;         // spare states kept per track
    static constexpr size_t MAXIMO_SUELTOS = 48;       // records kept per kinds of visuals
    static constexpr size_t MAXIMO_TIPOS_SUELTOS = 32;  // kinds of visuals kept
    struct HashTipos {
        size_t operator()(const std::vector<TipoVisual>& tipos) const;
    };
    std::unordered_map<std::vector<TipoVisual>, std::vector<std::shared_ptr<RegistroActor>>, HashTipos> sueltos_;
    // Released tracks' copies (hidden, still below the visuals' root), by
    // their kinds of visuals, for a later track of the same kinds.
    struct CopiasGuardadas {
        engine::ObjectRef<engine::Node3D> raiz;
        std::vector<engine::ObjectRef<engine::Node3D>> copias;
    };
    static constexpr size_t MAXIMO_COPIAS_GUARDADAS = 16;  // per kinds of visuals
    std::unordered_map<std::vector<TipoVisual>, std::vector<CopiasGuardadas>, HashTipos> copias_guardadas_;
    void guardar_copias(Pista& pista);
    // The root and every copy still alive.
    static bool vivas(const engine::ObjectRef<engine::Node3D>& raiz,
                      const std::vector<engine::ObjectRef<engine::Node3D>>& copias);
    bool reutilizar_copias(Pista& pista);
    // Scratch of leer_cambios, kept for its buffers.
    std::vector<uint64_t> cambios_;
    std::vector<uint8_t> nodos_iguales_;
    bool sellos_iguales_ = false;    // every original kept its stamp
    bool materiales_todos_ = false;  // and every listed material its values
    // leer_cadena's: the links it read from their nodes, and whether only
    // those changed (the rest as the last record has them, but for the
    // visibility changes listed below).
    std::vector<uint32_t> leidos_;
    bool cadena_quieta_ = false;
    // Along the last chain read: the links' visibility in the tree before the
    // reading, and the links where it or their parent's changed (in order).
    std::vector<uint8_t> visibles_antes_;
    std::vector<uint32_t> visibles_cambiados_;
    std::vector<uint32_t> levantados_;  // the watch's raised slots, each sample
    std::vector<engine::Transform3D> globales_a_, globales_b_, enlaces_;  // playback scratch
    engine::ObjectRef<engine::Node3D> visuales_;
    engine::ObjectRef<engine::Node> camara_;
    std::unique_ptr<materiales_repeticion> materiales_;
    std::unique_ptr<sonidos_repeticion> sonidos_;

    // --- playback
    bool activa_ = false;
    bool completada_ = false;
    double cursor_ = 0.0;
    std::map<uint64_t, engine::Dictionary> ambiente_anterior_;
    bool pausa_anterior_ = false;
    engine::ObjectRef<engine::Node> camara_anterior_;
    bool proceso_camara_ = true;
    struct Oculto {
        engine::ObjectRef<engine::Node3D> nodo;
        bool visible = true;
    };
    std::map<uint64_t, Oculto> ocultados_;
    std::vector<std::pair<engine::ObjectRef<engine::Node>, bool>> interfaces_;
    engine::ObjectRef<engine::Node> capa_;
    engine::ObjectRef<engine::Node> resumen_;
    std::map<uint64_t, engine::ObjectRef<engine::Node>> barras_;
};
