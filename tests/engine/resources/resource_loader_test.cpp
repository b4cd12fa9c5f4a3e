/*
 * Checks loading JSON resources by package path: the optional extension, the cache and the
 * handling of failures. Each test starts with the package pointed at the fixtures and an empty
 * cache, because both are shared by the whole process. Results and failures alike are remembered
 * until clear_cache(), so a test that changes files or roots has to mind the order of its calls.
 */
#include "engine/resources/resource_loader.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/io/file_system.h"
#include "engine/resources/package.h"
#include "tests/support/temp_user_folder.h"

using engine::Package;
using engine::ResourceLoader;
using engine::Variant;

namespace {

const std::string kFixtures = std::string(JUEGO_SOURCE_DIR) + "/tests/fixtures/engine/resources";

class ResourceLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Package::set_root(kFixtures);
        // Entries left by an earlier test could answer for the same path under another root, so
        // the cache is emptied along with the change of root.
        ResourceLoader::clear_cache();
    }
    void TearDown() override {
        ResourceLoader::clear_cache();
        Package::reset();
    }
};

TEST_F(ResourceLoaderTest, LoadsByPathWithOrWithoutExtension) {
    std::optional<Variant> plain = ResourceLoader::load("assets/data/ejemplo");
    ASSERT_TRUE(plain.has_value());
    const engine::Dictionary data = plain->as_dictionary();
    EXPECT_EQ(data.get_string("nombre"), "ejemplo");
    EXPECT_EQ(data.get_dictionary("precios").get("dano"), Variant(10));
    EXPECT_EQ(data.get_dictionary("precios").get("cadencia"), Variant(12.5));
    // Both spellings must give equal values, so callers may use either one.
    EXPECT_EQ(ResourceLoader::load("assets/data/ejemplo.json"), plain);
    EXPECT_TRUE(ResourceLoader::exists("assets/data/ejemplo"));
    EXPECT_TRUE(ResourceLoader::exists("assets/data/ejemplo.json"));
}

TEST_F(ResourceLoaderTest, HandsOutCopies) {
    std::optional<Variant> first = ResourceLoader::load("assets/data/ejemplo");
    ASSERT_TRUE(first.has_value());
    // Edits the caller's value in place. If load() handed out the cached dictionary itself, the
    // second load would show "cambiado" and the new key.
    first->dictionary_ptr()->set("nombre", Variant("cambiado"));
    first->dictionary_ptr()->set("nuevo", Variant(1));

    std::optional<Variant> second = ResourceLoader::load("assets/data/ejemplo");
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->as_dictionary().get_string("nombre"), "ejemplo");
    EXPECT_FALSE(second->as_dictionary().has("nuevo"));
}

TEST_F(ResourceLoaderTest, ParsesOnceUntilTheCacheIsCleared) {
    juego_test::TempUserFolder folder;
    // Replaces the fixture root with a writable folder, since this test rewrites the file between
    // loads.
    Package::set_root(folder.path());
    namespace fs = engine::file_system;
    ASSERT_TRUE(fs::make_folders(folder.file("assets/data")));
    ASSERT_TRUE(fs::write(folder.file("assets/data/curva.json"), "{\"v\": 1}"));

    ASSERT_EQ(ResourceLoader::load("assets/data/curva")->as_dictionary().get("v"), Variant(1));
    ASSERT_TRUE(fs::write(folder.file("assets/data/curva.json"), "{\"v\": 2}"));
    // The file now says 2 but the cached 1 is returned: changes on disk go unnoticed until the
    // cache is cleared.
    EXPECT_EQ(ResourceLoader::load("assets/data/curva")->as_dictionary().get("v"), Variant(1));

    ResourceLoader::clear_cache();
    EXPECT_EQ(ResourceLoader::load("assets/data/curva")->as_dictionary().get("v"), Variant(2));
}

TEST_F(ResourceLoaderTest, EachFailureGivesNothingAndIsLoggedOnce) {
    struct Case {
        const char* path;
        const char* logged;
    };
    const Case cases[] = {
        {"assets/data/no_existe", "assets/data/no_existe.json"},
        {"assets/data/roto", "Malformed JSON in resource assets/data/roto.json (line 2"},
        {"../fuera", "refused: ../fuera.json"},
        {"/etc/passwd", "refused: /etc/passwd.json"},
        {"", "refused"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the count of one line covers just the two loads below.
        engine::LogCapture log;
        EXPECT_EQ(ResourceLoader::load(c.path), std::nullopt) << c.path;
        // The second try also gives nothing but adds no line, which shows that the failure itself
        // is remembered.
        EXPECT_EQ(ResourceLoader::load(c.path), std::nullopt) << c.path;
        ASSERT_EQ(log.lines().size(), 1u) << c.path;
        EXPECT_TRUE(log.contains(c.logged)) << log.lines()[0];
        // rfind() from position 0 can match only at the start, so this checks the prefix.
        EXPECT_EQ(log.lines()[0].rfind("ERROR: ", 0), 0u) << log.lines()[0];
    }
    EXPECT_FALSE(ResourceLoader::exists("assets/data/no_existe"));
    // A folder is not a resource, even though it is there.
    EXPECT_FALSE(ResourceLoader::exists("assets/data"));
    EXPECT_FALSE(ResourceLoader::exists("../fuera"));
}

}  // namespace
