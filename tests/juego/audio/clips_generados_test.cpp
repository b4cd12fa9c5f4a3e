/*
 * Loads each listed clip through the engine and checks that it decodes in the expected format, has
 * a plausible length and is not silent. The table CLIPS feeds one parameterized test, so each clip
 * passes or fails as a case of its own. That test resolves the path through the package, decodes
 * the file and then measures peak and RMS over the 16-bit samples.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <cstdlib>
#include <string>

#include "engine/audio/audio_stream.h"
#include "engine/resources/package.h"

namespace {

using engine::AudioFormat;

// Every clip the game loads, under the file name it is looked up by, with the
// length it must have (seconds) for what it voices.
struct Clip {
    const char* ruta;
    AudioFormat formato;
    double minimo, maximo;
};

const Clip CLIPS[] = {
    {"assets/audio/trabuco/mosquete_chispa_t2.mp3", AudioFormat::Mp3, 0.4, 3.0},
    {"assets/audio/fx_cc0/01_revolver_a.wav", AudioFormat::Wav, 0.05, 0.3},
    {"assets/audio/fx_cc0/02_revolver_b.wav", AudioFormat::Wav, 0.1, 1.5},
    {"assets/audio/fx_cc0/03_recarga.wav", AudioFormat::Wav, 2.5, 3.5},
    {"assets/audio/fx_cc0/04_teletransporte.wav", AudioFormat::Wav, 0.5, 3.0},
    {"assets/audio/fx_cc0/05_impacto_metal.wav", AudioFormat::Wav, 0.1, 1.5},
    {"assets/audio/fx_cc0/06_destruccion_robot.wav", AudioFormat::Wav, 0.5, 3.0},
    {"assets/audio/fx_cc0/08_disparo_plasma.wav", AudioFormat::Wav, 0.1, 1.5},
    {"assets/audio/fx_cc0/09_cristal.wav", AudioFormat::Wav, 0.2, 2.0},
    {"assets/audio/fx_cc0/10_boton.wav", AudioFormat::Wav, 0.03, 0.5},
    {"assets/audio/fx_cc0/11_mejora.wav", AudioFormat::Wav, 0.3, 2.5},
    {"assets/audio/fx_cc0/12_punetazo.wav", AudioFormat::Wav, 0.1, 1.0},
    {"assets/audio/fx_cc0/motor_dron_bucle.ogg", AudioFormat::OggVorbis, 0.5, 5.0},
    {"assets/audio/ambiente/lluvia_ligera_l2.mp3", AudioFormat::Mp3, 5.0, 30.0},
    {"assets/audio/ambiente/viento_suave_v1.mp3", AudioFormat::Mp3, 5.0, 30.0},
    {"assets/audio/ambiente/trueno_generado.wav", AudioFormat::Wav, 2.0, 10.0},
    {"assets/audio/musica/titulo.mp3", AudioFormat::Mp3, 60.0, 240.0},
    {"assets/audio/musica/titulo_3_editado.mp3", AudioFormat::Mp3, 60.0, 240.0},
    {"assets/audio/musica/vaquero.mp3", AudioFormat::Mp3, 60.0, 240.0},
    {"assets/audio/musica/vaquero_2.mp3", AudioFormat::Mp3, 60.0, 240.0},
    {"assets/audio/musica/ganster.mp3", AudioFormat::Mp3, 60.0, 240.0},
    {"assets/audio/musica/ganster_2.mp3", AudioFormat::Mp3, 60.0, 240.0},
    {"assets/audio/musica/pirata_2.mp3", AudioFormat::Mp3, 60.0, 240.0},
    {"assets/audio/musica/pirata_instrumental.mp3", AudioFormat::Mp3, 60.0, 240.0},
};

// GoogleTest finds this by name lookup when it prints the parameter; without it a failure would
// show the struct as raw bytes.
void PrintTo(const Clip& c, std::ostream* os) { *os << c.ruta; }

// Not silent: the loudest sample and the overall level stand above a floor
// (peak above -20 dBFS, RMS above -40 dBFS).
constexpr double PICO_MINIMO = 0.1;
constexpr double RMS_MINIMO = 0.01;

class ClipsGenerados : public ::testing::TestWithParam<Clip> {};

TEST_P(ClipsGenerados, ExistsDecodesHasItsLengthAndIsNotSilent) {
    const Clip& c = GetParam();
    std::string archivo = engine::Package::path(c.ruta);
    ASSERT_FALSE(archivo.empty()) << "no package root";
    std::string error;
    auto clip = engine::AudioStream::load(archivo, &error);
    // Asserted, because the checks below read the clip. Those are expectations, so one run reports
    // a wrong format, length and level together.
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->format(), c.formato);
    EXPECT_GE(clip->get_length(), c.minimo);
    EXPECT_LE(clip->get_length(), c.maximo);
    double pico = 0.0, suma = 0.0;
    for (int16_t s : clip->data()->samples) {
        // Scales to full scale: -32768 becomes -1.0 and 32767 lands just under 1.0.
        double v = s / 32768.0;
        pico = std::max(pico, std::abs(v));
        suma += v * v;
    }
    // The divisor is at least 1, so a clip with no samples gives an RMS of 0 and fails the floor
    // instead of dividing by zero.
    double rms = std::sqrt(suma / static_cast<double>(std::max<std::size_t>(1, clip->data()->samples.size())));
    EXPECT_GT(pico, PICO_MINIMO);
    EXPECT_GT(rms, RMS_MINIMO);
}

// Test names come from the file name alone, so two clips with the same file name in different
// folders would clash. "assets/audio/musica/titulo.mp3" becomes "titulo_mp3".
INSTANTIATE_TEST_SUITE_P(Todos, ClipsGenerados, ::testing::ValuesIn(CLIPS), [](const auto& info) {
    std::string nombre = info.param.ruta;
    nombre = nombre.substr(nombre.rfind('/') + 1);
    // GoogleTest accepts only letters, digits and underscores in these names.
    for (char& ch : nombre)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return nombre;
});

}  // namespace
