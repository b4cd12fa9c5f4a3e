// The true sun against figures worked out apart from the game, and the
// geolocation reply reader.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/variant.h"
#include "engine/math/math_util.h"
#include "engine/math/vector3.h"
#include "scripts/environment/posicion_solar.h"
#include "tests/juego/ambiente/fuzz/probar_respuesta.h"

namespace {

using engine::Vector3;

// Both vectors must be of unit length, or the dot product is not the cosine of the angle; callers
// pass the table's figures through normalized() first.
double grados_entre(const Vector3& a, const Vector3& b) {
    // Rounding can carry the dot product of two nearly equal unit vectors just past 1, where acos
    // gives NaN and the comparison would fail for a correct direction; the clamp turns that into
    // 0°.
    return engine::math::rad_to_deg(std::acos(std::clamp(a.dot(b), -1.0, 1.0)));
}

// Each row: the series of fractional-year equations evaluated apart from the
// game (a one-off script), and the NOAA solar calculator's full equations
// (geometric, no refraction) for the same moment and place.
struct Sol {
    const char* nombre;
    // Unix seconds in UTC: 1710936000 is 12:00 on 20 March 2024, whatever the longitude of the
    // row.
    int64_t instante;
    // Degrees, north and east positive: Sydney is -33.87, 151.21.
    double latitud, longitud;
    // x points east, y up and z south, so y is the sine of the elevation. Madrid at 15:30 UTC has
    // x = -0.707 (sun in the west) and z = 0.554 (in the south).
    Vector3 serie;
    Vector3 calculadora;
};
// Noon is by UTC, not by the sun: in the first row x = 0.034570 leaves the sun about 2° east of
// overhead. The two date line rows carry the same figures, so longitudes 180 and -180 must give
// the same sun.
const Sol SOLES[] = {
    {"equinox, equator, noon", 1710936000, 0, 0, {0.034570, 0.999399, 0.002639}, {0.031806, 0.999491, -0.002566}},
    {"June solstice, Tropic of Cancer", 1718971200, 23.44, 0, {0.005782, 0.999983, -0.000265}, {0.007706, 0.999970, 0.000035}},
    {"December solstice, Tropic of Capricorn", 1734782400, -23.44, 0, {-0.008634, 0.999963, -0.000330}, {-0.006718, 0.999977, -0.000016}},
    {"polar summer at midnight", 1718928000, 80, 0, {-0.005344, 0.232638, -0.972549}, {-0.007271, 0.232407, -0.972591}},
    {"polar winter at noon", 1734782400, 80, 0, {-0.008634, -0.232098, 0.972654}, {-0.006718, -0.232407, 0.972596}},
    {"latitude 40, June solstice", 1718971200, 40, 0, {0.005782, 0.958581, 0.284760}, {0.007706, 0.958483, 0.285045}},
    {"east: Tokyo", 1695438000, 35.68, 139.69, {-0.114344, 0.810958, 0.573824}, {-0.113839, 0.807642, 0.578580}},
    {"west: Mexico City", 1673805600, 19.43, -99.13, {0.182802, 0.741542, 0.645522}, {0.185739, 0.742767, 0.643271}},
    {"leap day: Madrid", 1709220600, 40.4, -3.7, {-0.707398, 0.439114, 0.553865}, {-0.709418, 0.441257, 0.549562}},
    {"last minute of a year: Sydney", 1704067140, -33.87, 151.21, {0.455885, 0.881972, -0.119557}, {0.457452, 0.881140, -0.119710}},
    {"date line, east", 1751608800, 10, 180, {-0.920488, 0.083629, -0.381717}, {-0.921365, 0.085069, -0.379274}},
    {"date line, west", 1751608800, 10, -180, {-0.920488, 0.083629, -0.381717}, {-0.921365, 0.085069, -0.379274}},
    {"southern polar summer", 1734739200, -80, 0, {0.009563, 0.232000, 0.972669}, {0.007710, 0.232399, 0.972590}},
    {"north pole", 1718949600, 90, 0, {0.917365, 0.398008, -0.005563}, {0.917460, 0.397758, -0.007488}},
};

// Two tolerances do different work: 0.01° holds the game to its own series, while 1° leaves room
// for the gap between that series and the fuller equations, about 0.34° in the equinox row.
TEST(PosicionSolar, SunDirectionMatchesTheSeriesAndTheSolarCalculator) {
    for (const Sol& sol : SOLES) {
        const Vector3 d = PosicionSolar::direccion(sol.instante, sol.latitud, sol.longitud);
        // Checked on the raw result, since the angles below mean nothing if d is not a unit
        // vector.
        EXPECT_NEAR(d.length(), 1.0, 1e-12) << sol.nombre;
        // The figures carry six decimals: 0.01° is about 0.00017 per component.
        EXPECT_LT(grados_entre(d, sol.serie.normalized()), 0.01) << sol.nombre;
        EXPECT_LT(grados_entre(d, sol.calculadora.normalized()), 1.0) << sol.nombre;
    }
}

TEST(PosicionSolar, DayAndNightAtThePolesAndSecondsWithinTheMinute) {
    // Polar summer: up all day; polar winter: down all day.
    for (int h = 0; h < 24; ++h) {
        // At latitude 80 in June the sun is lowest around midnight, still some 13° up, so hourly
        // steps cannot miss a dip below the horizon.
        EXPECT_GT(PosicionSolar::direccion(1718928000 + h * 3600, 80, 0).y, 0.0) << h;
        EXPECT_LT(PosicionSolar::direccion(1734739200 + h * 3600, 80, 0).y, 0.0) << h;
    }
    // The elevations the checks name: 88.0°, 73.45°, ±13.4°.
    auto elevacion = [](int64_t t, double lat) {
        // asin(y) is the elevation only because the direction has length 1.
        return engine::math::rad_to_deg(std::asin(PosicionSolar::direccion(t, lat, 0).y));
    };
    EXPECT_NEAR(elevacion(1710936000, 0), 88.0, 0.05);
    EXPECT_NEAR(elevacion(1718971200, 40), 73.45, 0.05);
    // The wider tolerance is needed: the table's y of 0.232638 is 13.452°, already 0.052° from the
    // rounded 13.4.
    EXPECT_NEAR(elevacion(1718928000, 80), 13.4, 0.1);
    EXPECT_NEAR(elevacion(1734782400, 80), -13.4, 0.1);
    // Out-of-range and non-finite coordinates give a unit vector, never NaN.
    const Vector3 raro = PosicionSolar::direccion(1710936000, std::nan(""), INFINITY);
    // A NaN in any component makes the length NaN, which fails this check too.
    EXPECT_NEAR(raro.length(), 1.0, 1e-12);
    // A latitude past the pole is clamped, not wrapped: 120 must give exactly the result of 90,
    // not that of 60.
    EXPECT_EQ(PosicionSolar::direccion(1710936000, 120, 0), PosicionSolar::direccion(1710936000, 90, 0));
}

TEST(PosicionSolar, ReplyReaderAcceptsOnlyAStrictSuccessfulObject) {
    const std::string base = R"({"success":true,"latitude":1,"longitude":2})";
    // Spaces after the object are still valid JSON, so this body tests the length limit alone: 43
    // bytes of object, then padding up to exactly the limit. One more space makes the last row,
    // which must be refused.
    const std::string justo = base + std::string(PosicionSolar::LIMITE_RESPUESTA - base.size(), ' ');
    struct Caso {
        const char* nombre;
        std::string cuerpo;
        bool aceptada;
        // Read only for accepted rows; refused ones leave them out.
        double latitud = 0.0, longitud = 0.0;
    };
    // The limits are inclusive: 90 and -180 pass, 90.5 and 180.01 do not. The bad UTF-8 and one of
    // the deep nestings sit in members the reader does not return, so the whole body has to be
    // valid, not just the coordinates. Those UTF-8 rows use ordinary literals because a raw string
    // would keep \xC3 as four characters.
    const Caso casos[] = {
        {"valid", R"({"success": true, "latitude": 40.4, "longitude": -3.7})", true, 40.4, -3.7},
        {"integer coordinates", R"({"success":true,"latitude":40,"longitude":-3})", true, 40, -3},
        {"edges", R"({"success":true,"latitude":90,"longitude":-180})", true, 90, -180},
        {"other members ignored", R"({"ip":"x","success":true,"latitude":1.5,"longitude":2.5,"city":"Ávila"})", true, 1.5, 2.5},
        {"padded to 16 KiB", justo, true, 1, 2},
        {"success false", R"({"success":false,"latitude":1,"longitude":2})", false},
        {"success missing", R"({"latitude":1,"longitude":2})", false},
        {"success as text", R"({"success":"true","latitude":1,"longitude":2})", false},
        {"success as 1", R"({"success":1,"latitude":1,"longitude":2})", false},
        {"latitude as text", R"({"success":true,"latitude":"40.4","longitude":-3.7})", false},
        {"latitude boolean", R"({"success":true,"latitude":true,"longitude":-3.7})", false},
        {"latitude missing", R"({"success":true,"longitude":-3.7})", false},
        {"latitude null", R"({"success":true,"latitude":null,"longitude":-3.7})", false},
        {"latitude 90.5", R"({"success":true,"latitude":90.5,"longitude":0})", false},
        {"longitude 180.01", R"({"success":true,"latitude":0,"longitude":180.01})", false},
        {"huge exponent", R"({"success":true,"latitude":1e400,"longitude":0})", false},
        {"NaN literal", R"({"success":true,"latitude":NaN,"longitude":0})", false},
        {"array", R"([{"success":true,"latitude":1,"longitude":2}])", false},
        {"number", "42", false},
        {"empty", "", false},
        {"truncated", R"({"success":true,"latitude":1,"longitude":)", false},
        {"invalid UTF-8 in a member", "{\"success\":true,\"latitude\":1,\"longitude\":2,\"c\":\"\xC3\x28\"}", false},
        {"overlong UTF-8", "{\"success\":true,\"latitude\":1,\"longitude\":2,\"c\":\"\xC0\xAF\"}", false},
        {"surrogate in UTF-8", "{\"success\":true,\"latitude\":1,\"longitude\":2,\"c\":\"\xED\xA0\x80\"}", false},
        {"deep nesting", std::string(5000, '[') + std::string(5000, ']'), false},
        {"deep nesting in a member",
         R"({"success":true,"latitude":1,"longitude":2,"x":)" + std::string(3000, '[') + std::string(3000, ']') + "}",
         false},
        {"one byte over 16 KiB", justo + " ", false},
    };
    for (const Caso& caso : casos) {
        const engine::Dictionary r = PosicionSolar::leer_respuesta(caso.cuerpo);
        // An empty dictionary is the reader's only sign of refusal here, so there are no
        // coordinates to compare.
        if (!caso.aceptada) {
            EXPECT_TRUE(r.empty()) << caso.nombre;
            continue;
        }
        // Exactly two keys: members such as "city" must not leak into the result.
        ASSERT_EQ(r.size(), 2u) << caso.nombre;
        // Holds for the integer row as well: a reply of 40 has to come out as a real.
        EXPECT_TRUE(r.get("latitud").is_real()) << caso.nombre;
        EXPECT_EQ(r.get_real("latitud"), caso.latitud) << caso.nombre;
        EXPECT_EQ(r.get_real("longitud"), caso.longitud) << caso.nombre;
    }
}

// The fuzz target's invariants over its seed corpus.
TEST(PosicionSolar, FuzzCorpusKeepsTheReaderInvariants) {
    // A missing folder makes the iterator throw, which fails the test.
    const std::filesystem::path carpeta = std::filesystem::path(JUEGO_SOURCE_DIR) / "tests/fixtures/juego/respuesta_ubicacion";
    int leidos = 0;
    for (const auto& entrada : std::filesystem::directory_iterator(carpeta)) {
        // Binary mode hands the reader the seed's exact bytes, with no line-ending conversion.
        std::ifstream archivo(entrada.path(), std::ios::binary);
        std::stringstream texto;
        texto << archivo.rdbuf();
        EXPECT_TRUE(probar_respuesta(texto.str())) << entrada.path();
        ++leidos;
    }
    // Without a minimum count, an empty folder would pass with nothing checked.
    EXPECT_GE(leidos, 5);
}

}  // namespace
