// Objects with many keys: parsing and writing a JSON object, and parsing and
// writing an options file, from 1,000 to 100,000 keys. Each reports its
// complexity fit, which should read O(N): building a dictionary is linear.
//   build/bench/json/bench_json
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/json.h"
#include "engine/core/variant.h"
#include "engine/io/config_file.h"

namespace {

using engine::Dictionary;
using engine::Variant;

// Keys as a save holds them: short names with a counter, mixed values.
Dictionary objeto(int64_t claves) {
    Dictionary datos;
    for (int64_t i = 0; i < claves; ++i) {
        const std::string clave = "clave_" + std::to_string(i);
        if (i % 3 == 0) datos.set(clave, i);
        else if (i % 3 == 1) datos.set(clave, static_cast<double>(i) * 0.5);
        else datos.set(clave, "texto");
    }
    return datos;
}

void claves(benchmark::internal::Benchmark* b) {
    for (int64_t n : {1000, 3000, 10000, 30000, 100000}) b->Arg(n);
    b->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

void ParseJsonObject(benchmark::State& state) {
    const std::string texto = engine::to_json(Variant(objeto(state.range(0))));
    for (auto _ : state) {
        std::optional<Variant> leido = engine::parse_json(texto);
        benchmark::DoNotOptimize(leido);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * texto.size()));
}
BENCHMARK(ParseJsonObject)->Apply(claves);

void WriteJsonObject(benchmark::State& state) {
    const Variant datos(objeto(state.range(0)));
    for (auto _ : state) {
        std::string texto = engine::to_json(datos);
        benchmark::DoNotOptimize(texto);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(WriteJsonObject)->Apply(claves);

// Set key by key, as the parser does.
void BuildDictionary(benchmark::State& state) {
    for (auto _ : state) {
        Dictionary datos = objeto(state.range(0));
        benchmark::DoNotOptimize(datos);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BuildDictionary)->Apply(claves);

// The game's everyday case: small dictionaries built, read and copied every
// frame stay on the linear search, with no index to build or copy.
void SmallDictionary(benchmark::State& state) {
    static const char* const nombres[] = {"monedas", "cristales", "vida", "dano", "defensa", "suerte",
                                          "velocidad", "alcance", "cadencia", "recarga", "fase", "oleada",
                                          "nivel", "xp", "arma", "personaje"};
    const int64_t claves = state.range(0);
    for (auto _ : state) {
        Dictionary datos;
        for (int64_t i = 0; i < claves; ++i) datos.set(nombres[i], i);
        int64_t suma = 0;
        for (int64_t i = 0; i < claves; ++i) suma += datos.get_int(nombres[claves - 1 - i]);
        Dictionary copia = datos;
        benchmark::DoNotOptimize(suma);
        benchmark::DoNotOptimize(copia);
    }
}
BENCHMARK(SmallDictionary)->Arg(4)->Arg(8)->Arg(16);

std::string texto_opciones(int64_t claves) {
    std::string texto = "[opciones]\n";
    for (int64_t i = 0; i < claves; ++i) texto += "clave_" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    return texto;
}

void ParseConfigFile(benchmark::State& state) {
    const std::string texto = texto_opciones(state.range(0));
    for (auto _ : state) {
        engine::ConfigFile archivo;
        benchmark::DoNotOptimize(archivo.parse(texto));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ParseConfigFile)->Apply(claves);

void WriteConfigFile(benchmark::State& state) {
    engine::ConfigFile archivo;
    (void)archivo.parse(texto_opciones(state.range(0)));
    for (auto _ : state) {
        std::string texto = archivo.to_text();
        benchmark::DoNotOptimize(texto);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(WriteConfigFile)->Apply(claves);

}  // namespace

BENCHMARK_MAIN();
