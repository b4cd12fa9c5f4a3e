// The build stamp's texts, and the stamping tool filling the resource.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/json.h"
#include "engine/io/file_system.h"
#include "engine/resources/package.h"
#include "engine/resources/resource_loader.h"
#include "scripts/ui/compilacion_info.h"
#include "tests/support/temp_user_folder.h"

namespace {

// A fully filled stamp. The fingerprint has 64 characters, the length that the stamping tool
// produces, with a different letter in each half so that a short form cut from the wrong end would
// show.
CompilacionInfo sello_completo() {
    CompilacionInfo info;
    info.version_name = "1.4.0";
    info.version_code = 27;
    info.huella_fuente = std::string(32, 'a') + std::string(32, 'b');
    info.git_head = "3f2c1d0";
    info.fecha = "2026-05-01 10:20:30";
    info.arbol_limpio = true;
    info.canal = "estable";
    return info;
}

// The fingerprint alone decides whether a build counts as stamped. With nothing else set, the text
// keeps its fixed parts around the empty fields, hence the double space and the (0), and a
// fingerprint shorter than 16 characters is shown whole.
TEST(CompilacionInfo, UnstampedBuildShowsTheLocalTexts) {
    const CompilacionInfo vacia;
    EXPECT_FALSE(vacia.sellada());
    EXPECT_EQ(vacia.texto(), "Compilación local sin sello");
    EXPECT_EQ(vacia.detalle(), "Ejecuta tools/sellar_compilacion antes de exportar.");

    CompilacionInfo solo_huella;
    solo_huella.huella_fuente = "abc";
    EXPECT_TRUE(solo_huella.sellada());
    EXPECT_EQ(solo_huella.texto(), "Compilación  (0) · fuente abc\n · HEAD  · árbol de trabajo");
}

// texto() carries the first 16 characters of the fingerprint and detalle() the full 64.
// arbol_limpio changes only the closing words of the one and the state line of the other.
TEST(CompilacionInfo, StampTextsShowTheShortAndTheWholeFingerprint) {
    CompilacionInfo info = sello_completo();
    EXPECT_EQ(info.huella_corta(), std::string(16, 'a'));
    EXPECT_EQ(info.texto(),
              "Compilación 1.4.0 (27) · fuente aaaaaaaaaaaaaaaa\n"
              "2026-05-01 10:20:30 · HEAD 3f2c1d0 · commit");
    EXPECT_EQ(info.detalle(),
              "Versión: 1.4.0 (27)\n"
              "Canal: estable\n"
              "Fecha del sello: 2026-05-01 10:20:30\n"
              "HEAD: 3f2c1d0\n"
              "Estado: commit limpio\n"
              "Huella de fuente: " + info.huella_fuente);
    info.arbol_limpio = false;
    EXPECT_NE(info.texto().find("· árbol de trabajo"), std::string::npos);
    EXPECT_NE(info.detalle().find("Estado: cambios presentes en el árbol de trabajo"), std::string::npos);
    // Exactly 16 characters is the edge case: the short form equals the whole fingerprint.
    info.huella_fuente = std::string(16, 'c');
    EXPECT_EQ(info.huella_corta(), info.huella_fuente);
}

// Package and cache are shared by the whole process, so both are reset before the load and again
// afterwards; otherwise a package root or a cached stamp from another test could answer here. A
// resource that doesn't exist gives null instead of an exception.
TEST(CompilacionInfo, PackagedResourceLoadsUnstampedAndAMissingOneIsNull) {
    engine::Package::reset();  // the build's own package
    engine::ResourceLoader::clear_cache();
    const auto info = CompilacionInfo::cargar();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(CompilacionInfo::cargar("assets/data/compilacion_inexistente"), nullptr);
    engine::ResourceLoader::clear_cache();
    engine::Package::reset();
}

// The tool stamps a copy of itself in a scratch repository.
TEST(SellarCompilacion, FillsTheSevenFieldsFromGit) {
    // The redirection to /dev/null and the commands below assume a POSIX shell. Without git the
    // test is skipped, not failed.
    if (std::system("git --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "git is not installed";
    juego_test::TempUserFolder carpeta;
    const std::string raiz = carpeta.path();
    ASSERT_TRUE(engine::file_system::make_folders(raiz + "/tools"));
    ASSERT_TRUE(engine::file_system::make_folders(raiz + "/assets/data"));
    const std::string herramienta = std::string(JUEGO_SOURCE_DIR) + "/tools/sellar_compilacion";
    // The && chain stops at the first failing command, which the ASSERT below then reports.
    // /build/ is ignored so that output placed there doesn't count as a change in the tree, and
    // the -c options let the commit work on a machine with no git identity set.
    const std::string inicio =
        "cd '" + raiz + "' && cp '" + herramienta + "' tools/ && echo '{}' > assets/data/compilacion.json" +
        " && echo uno > fuente.txt && echo /build/ > .gitignore && mkdir build && git init -q && git add -A" +
        " && git -c user.name=prueba -c user.email=prueba@example.invalid commit -qm inicio";
    ASSERT_EQ(std::system(inicio.c_str()), 0);

    // Runs the tool, then reads the stamp back through the package in the scratch folder. The
    // cache has to be cleared before the load, or a second run would get the first run's stamp.
    // The result is returned as a copy, and a failed load gives an empty stamp, so the checks fail
    // without a null access.
    auto sellar = [&](const std::string& argumentos) {
        const std::string orden = "cd '" + raiz + "' && tools/sellar_compilacion " + argumentos + " > /dev/null";
        EXPECT_EQ(std::system(orden.c_str()), 0);
        engine::Package::set_root(raiz + "/build/paquete");
        engine::ResourceLoader::clear_cache();
        auto info = CompilacionInfo::cargar();
        engine::ResourceLoader::clear_cache();
        engine::Package::reset();
        return info ? *info : CompilacionInfo();
    };

    // The stamp written by the previous run does not make the tree dirty.
    const CompilacionInfo limpia = sellar("--version '1.0 \"beta\"' --codigo 12 --canal pruebas");
    // The quotes inside the version have to survive the shell and the JSON file unchanged.
    EXPECT_EQ(limpia.version_name, "1.0 \"beta\"");
    EXPECT_EQ(limpia.version_code, 12);
    EXPECT_EQ(limpia.canal, "pruebas");
    EXPECT_EQ(limpia.huella_fuente.size(), 64u);
    // 40 characters is the full commit hash, not the abbreviated one; the 19 of the date match the
    // form 2026-05-01 10:20:30.
    EXPECT_EQ(limpia.git_head.size(), 40u);
    EXPECT_EQ(limpia.fecha.size(), 19u);
    EXPECT_TRUE(limpia.arbol_limpio);
    // The stamp file has been rewritten, and code and channel are left out this time, yet the
    // fingerprint is the same: it depends on the sources, not on the stamp or these options.
    EXPECT_EQ(sellar("--version '1.0 \"beta\"'").huella_fuente, limpia.huella_fuente);

    ASSERT_EQ(std::system(("cd '" + raiz + "' && echo dos >> fuente.txt").c_str()), 0);
    // Without options the tool fills in its own values: the code is the number of commits and the
    // channel is "desarrollo". The uncommitted line in fuente.txt both marks the tree as changed
    // and alters the fingerprint.
    const CompilacionInfo cambiada = sellar("");
    EXPECT_FALSE(cambiada.arbol_limpio);
    EXPECT_NE(cambiada.huella_fuente, limpia.huella_fuente);
    EXPECT_EQ(cambiada.version_code, 1);  // one commit
    EXPECT_EQ(cambiada.canal, "desarrollo");
    EXPECT_FALSE(cambiada.version_name.empty());

    // A bad option stops the tool before anything is written.
    const std::string mala = "cd '" + raiz + "' && tools/sellar_compilacion --codigo siete 2> /dev/null";
    // "siete" isn't a number, so the tool has to end with a non-zero status; its message is
    // discarded.
    EXPECT_NE(std::system(mala.c_str()), 0);
}

}  // namespace
