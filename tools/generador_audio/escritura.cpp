/*
 * Turns a mono or stereo buffer of float samples into a finished sound file through libsndfile.
 * Both public overloads end in one helper that takes interleaved samples: mono is passed as it is,
 * stereo is woven into left-right pairs first. The helper creates the folder, writes and closes a
 * temporary file beside the target and only then renames it, and errors come back as text.
 */
#include "escritura.h"

#include <sndfile.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace generador {

namespace {

int formato_sndfile(Formato f) {
    switch (f) {
        case Formato::Wav: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        case Formato::Ogg: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        case Formato::Mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

std::string escribir_intercalado(const std::string& ruta, Formato formato, int canales,
                                 const std::vector<float>& datos) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(ruta).parent_path(), ec);
    if (ec) return "no se pudo crear la carpeta de " + ruta + ": " + ec.message();

    std::string temporal = ruta + ".tmp." + std::to_string(::getpid());
    SF_INFO info{};
    info.samplerate = TASA;
    info.channels = canales;
    info.format = formato_sndfile(formato);
    SNDFILE* f = sf_open(temporal.c_str(), SFM_WRITE, &info);
    if (!f) return "sf_open " + temporal + ": " + sf_strerror(nullptr);
    if (formato == Formato::Ogg) {
        double calidad = 0.5;
        sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &calidad, sizeof calidad);
    }
    if (formato == Formato::Mp3) {
        int modo = SF_BITRATE_MODE_CONSTANT;
        sf_command(f, SFC_SET_BITRATE_MODE, &modo, sizeof modo);
        double compresion = 0.55;  // about 128 kbit/s
        sf_command(f, SFC_SET_COMPRESSION_LEVEL, &compresion, sizeof compresion);
    }
    // Without clipping, libsndfile wraps samples beyond full scale when it converts floats to
    // 16-bit PCM, which is heard as a loud crackle.
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // libsndfile counts frames, one sample per channel: 1000 interleaved stereo floats are 500
    // frames.
    sf_count_t tramas = static_cast<sf_count_t>(datos.size() / static_cast<std::size_t>(canales));
    sf_count_t escritas = sf_writef_float(f, datos.data(), tramas);
    std::string error = escritas == tramas ? "" : std::string("sf_writef_float: ") + sf_strerror(f);
    // Closing flushes the encoder and headers, so it can fail too and must come before the rename;
    // an earlier write error is kept.
    if (sf_close(f) != 0 && error.empty()) error = "sf_close " + temporal;
    if (error.empty()) {
        std::filesystem::rename(temporal, ruta, ec);
        if (ec) error = "rename " + ruta + ": " + ec.message();
    }
    if (!error.empty()) std::filesystem::remove(temporal, ec);
    return error;
}

}  // namespace

std::string escribir(const std::string& ruta, Formato formato, const Mono& senal) {
    return escribir_intercalado(ruta, formato, 1, senal);
}

std::string escribir(const std::string& ruta, Formato formato, const Estereo& senal) {
    std::vector<float> datos(senal.size() * 2);
    for (std::size_t i = 0; i < senal.size(); ++i) {
        datos[2 * i] = senal.l[i];
        datos[2 * i + 1] = senal.r[i];
    }
    return escribir_intercalado(ruta, formato, 2, datos);
}

}  // namespace generador
