// The sound record as the recorder keeps it: a sorted array looked up by
// player id, written again in a recycled sample's buffer only when no other
// sample holds it, and shared with the last sample while nothing changed.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/audio/audio_stream_player_3d.h"
#include "scripts/audio/sonido_ambiental.h"
#include "scripts/replay/sonidos_repeticion.h"
#include "tests/support/scene_fixture.h"

namespace {

using Registro = sonidos_repeticion::Registro;

std::vector<uint64_t> ids_de(const Registro& r) {
    std::vector<uint64_t> ids;
    for (const auto& [id, fuente] : r) ids.push_back(id);
    return ids;
}

template <class T = engine::AudioStreamPlayer>
T* sonando(juego_test::SceneHarness& h, const char* nombre, const char* grupo) {
    auto* p = h.add<T>(nombre);
    p->set_stream(engine::AudioStream::from_samples(22050, 1, std::vector<int16_t>(44100, 1000)));
    p->add_to_group(grupo);
    p->play(0.5);
    return p;
}

// Added out of order, the ids read back sorted and each finds its own sound.
TEST(RegistroSonidos, LookupsFindEachIdWhateverTheOrderItCameIn) {
    Registro r{{30, {nullptr, {}, 1.0, 0.0, 0.3}}, {10, {nullptr, {}, 1.0, 0.0, 0.1}}};
    r[20].offset = 0.2;
    r[10].volumen = -6.0;  // already there: changed in place, not added again
    EXPECT_EQ(ids_de(r), (std::vector<uint64_t>{10, 20, 30}));
    struct Caso {
        uint64_t id;
        bool esta;
        double offset;
    };
    for (const Caso& c : {Caso{10, true, 0.1}, Caso{20, true, 0.2}, Caso{30, true, 0.3}, Caso{5, false, 0},
                          Caso{25, false, 0}, Caso{40, false, 0}}) {
        EXPECT_EQ(r.count(c.id), c.esta ? 1u : 0u) << c.id;
        EXPECT_EQ(r.find(c.id) != r.end(), c.esta) << c.id;
        if (c.esta) EXPECT_DOUBLE_EQ(r.at(c.id).offset, c.offset) << c.id;
        else EXPECT_THROW(r.at(c.id), std::out_of_range) << c.id;
    }
    EXPECT_DOUBLE_EQ(r.at(10).volumen, -6.0);
    EXPECT_TRUE(Registro().empty());
}

// Players listed against id order (a later one in an earlier group) come out
// sorted, and every one keeps its stream copy from capture to capture.
TEST(RegistroSonidos, PlayersAgainstIdOrderComeOutSortedAndKeepTheirCopies) {
    juego_test::SceneHarness h;
    engine::AudioStreamPlayer* bajo = sonando(h, "Bajo", "fx_ambiente");
    engine::AudioStreamPlayer* medio = sonando(h, "Medio", "fx_motores");
    engine::AudioStreamPlayer* alto = sonando(h, "Alto", "fx_activos");
    const std::vector<uint64_t> ids = {bajo->get_instance_id(), medio->get_instance_id(), alto->get_instance_id()};
    sonidos_repeticion s;
    const sonidos_repeticion::RegistroPtr primero = s.capturar(h.tree(), nullptr);
    ASSERT_EQ(ids_de(*primero), ids);
    medio->set_volume_db(-4.0);
    const sonidos_repeticion::RegistroPtr segundo = s.capturar(h.tree(), nullptr);
    ASSERT_EQ(ids_de(*segundo), ids);
    for (uint64_t id : ids) EXPECT_EQ(segundo->at(id).stream, primero->at(id).stream) << id;
    EXPECT_DOUBLE_EQ(segundo->at(ids[1]).volumen, -4.0);
    EXPECT_DOUBLE_EQ(primero->at(ids[1]).volumen, 0.0);
}

// Each kind of group member, twice (the second of a class is cast as the
// first was): 3D players where they are, plain ones (a game class among
// them) with no position, and a node that is no player not at all.
TEST(RegistroSonidos, EveryKindOfMemberIsReadAsItsClassIs) {
    juego_test::SceneHarness h;
    std::vector<std::pair<uint64_t, engine::Vector3>> esperados;
    const double inf = INFINITY;
    for (int vez = 0; vez < 2; ++vez) {
        auto* p3 = sonando<engine::AudioStreamPlayer3D>(h, "Motor3D", "fx_motores");
        p3->set_position(engine::Vector3(1.0 + vez, 2.0, 3.0));
        esperados.emplace_back(p3->get_instance_id(), p3->get_global_position());
        auto* plano = sonando(h, "Plano", "fx_activos");
        esperados.emplace_back(plano->get_instance_id(), engine::Vector3(inf, inf, inf));
        auto* ambiental = sonando<SonidoAmbiental>(h, "Viento", "fx_ambiente");
        esperados.emplace_back(ambiental->get_instance_id(), engine::Vector3(inf, inf, inf));
        h.add<engine::Node3D>("Marca")->add_to_group("fx_activos");
    }
    sonidos_repeticion s;
    const Registro r = s.capturar(h.tree());
    ASSERT_EQ(r.size(), esperados.size());
    for (const auto& [id, posicion] : esperados) {
        ASSERT_TRUE(r.count(id)) << id;
        EXPECT_EQ(r.at(id).posicion, posicion) << id;
        EXPECT_EQ(sonidos_repeticion::posicional(r.at(id)), std::isfinite(posicion.x)) << id;
        EXPECT_DOUBLE_EQ(r.at(id).offset, 0.5) << id;
    }
}

// A recycled record still held by another sample is left as it was; one
// nobody holds is written again in place; an unchanged capture is the last one.
TEST(RegistroSonidos, ARecycledRecordIsRewrittenOnlyWhenNoSampleHoldsIt) {
    juego_test::SceneHarness h;
    engine::AudioStreamPlayer* p = sonando(h, "Motor", "fx_motores");
    const uint64_t id = p->get_instance_id();
    sonidos_repeticion s;
    sonidos_repeticion::RegistroPtr viejo = s.capturar(h.tree(), nullptr);
    const Registro antes = *viejo;

    p->play(1.0);
    // The same as the last capture: shared, not written again.
    sonidos_repeticion::RegistroPtr ultimo = s.capturar(h.tree(), nullptr);
    EXPECT_EQ(s.capturar(h.tree(), nullptr), ultimo);

    // Recycled while another sample still holds it: a new record, the held one untouched.
    const sonidos_repeticion::RegistroPtr retenido = viejo;
    p->play(1.5);
    sonidos_repeticion::RegistroPtr nuevo = s.capturar(h.tree(), std::move(viejo));
    EXPECT_NE(nuevo, retenido);
    EXPECT_TRUE(*retenido == antes);
    EXPECT_DOUBLE_EQ(retenido->at(id).offset, 0.5);
    EXPECT_DOUBLE_EQ(nuevo->at(id).offset, 1.5);

    // Recycled when nothing else holds it: the same record, holding this capture.
    const Registro* direccion = ultimo.get();
    p->play(0.25);
    sonidos_repeticion::RegistroPtr reusado = s.capturar(h.tree(), std::move(ultimo));
    EXPECT_EQ(reusado.get(), direccion);
    EXPECT_DOUBLE_EQ(reusado->at(id).offset, 0.25);
    EXPECT_DOUBLE_EQ(nuevo->at(id).offset, 1.5);
    EXPECT_EQ(reusado->at(id).stream, retenido->at(id).stream);
}

}  // namespace
