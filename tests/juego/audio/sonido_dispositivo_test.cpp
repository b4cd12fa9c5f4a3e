#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream.h"
#include "scripts/audio/sonido_fx.h"
#include "scripts/audio/sonido_general.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_user_folder.h"

namespace {

// Under a real OpenAL device: OpenAL Soft's wave writer captures the mix to
// a file, and the button click must be in it. The device runs in real time,
// so this test waits for it.
TEST(SonidoDispositivo, TheButtonIsHeardInTheMixOfARealDevice) {
    juego_test::TempUserFolder carpeta;
    std::string mezcla = carpeta.file("mezcla.wav");
    std::string conf = carpeta.file("alsoft.conf");
    {
        std::ofstream f(conf);
        f << "[general]\ndrivers=wave\n\n[wave]\nfile=" << mezcla << "\n";
    }
    // Read by OpenAL Soft when it first starts in this process.
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);

    engine::AudioServer& servidor = engine::AudioServer::get();
    servidor.reset();
    SonidoGeneral::reiniciar();
    SonidoFX::reiniciar();
    if (!servidor.open_device()) GTEST_SKIP() << "OpenAL could not open its wave writer";
    {
        juego_test::SceneHarness escena;
        SonidoGeneral::configurar();
        SonidoFX::configurar();
        ASSERT_NE(SonidoFX::reproducir(escena.root(), "boton"), nullptr);
        auto hasta = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        while (std::chrono::steady_clock::now() < hasta) {
            escena.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    servidor.reset();  // closes the device: the file is complete

    std::string error;
    auto captura = engine::AudioStream::load(mezcla, &error);
    ASSERT_TRUE(captura) << error;
    double pico = 0.0;
    for (int16_t s : captura->data()->samples) pico = std::max(pico, std::abs(s / 32768.0));
    // The click at -17 dB on the effects bus peaks near -20 dBFS.
    EXPECT_GT(pico, 0.02) << "the mix is silent";
    EXPECT_GT(captura->get_length(), 0.1);
}

}  // namespace
