#pragma once

#include <string>

#include "dsp.h"

namespace generador {

enum class Formato { Wav, Ogg, Mp3 };

// Writes the clip through libsndfile into `<ruta>.tmp.<pid>` and renames it
// over `ruta`, so a reader (or a second build folder writing the same file)
// never sees half a file. Returns an error text, empty on success.
std::string escribir(const std::string& ruta, Formato formato, const Mono& senal);
std::string escribir(const std::string& ruta, Formato formato, const Estereo& senal);

}  // namespace generador
