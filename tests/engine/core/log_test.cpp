/*
 * Checks where log lines go: to the newest living LogCapture, or to stderr when there is none.
 * Captures register while they live, so the scopes and resets in these tests decide which one
 * receives a line.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

using engine::LogCapture;

TEST(Log, CaptureRecordsPrefixedLines) {
    LogCapture capture;
    engine::log_error("Faltan los recursos de configuración de la partida");
    engine::log_warning("aviso");
    engine::log_info("dato");
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"ERROR: Faltan los recursos de configuración de la partida",
                                                         "WARNING: aviso", "INFO: dato"}));
    EXPECT_TRUE(capture.contains("recursos de configuración"));
    EXPECT_FALSE(capture.contains("otra cosa"));
    capture.clear();
    EXPECT_TRUE(capture.lines().empty());
}

TEST(Log, NestedCapturesReceiveOnlyWhileNewest) {
    LogCapture outer;
    {
        LogCapture inner;
        engine::log_error("dentro");
        EXPECT_TRUE(inner.contains("dentro"));
    }
    // The inner capture has ended with its scope, so this line goes to the outer one, which never
    // saw "dentro".
    engine::log_error("fuera");
    EXPECT_EQ(outer.lines(), std::vector<std::string>{"ERROR: fuera"});
}

TEST(Log, CaptureEndedOutOfOrderStaysConsistent) {
    auto first = std::make_unique<LogCapture>();
    LogCapture second;
    first.reset();  // the older one ends while the newer one lives
    engine::log_error("uno");
    EXPECT_TRUE(second.contains("uno"));
}

TEST(Log, WithoutCaptureGoesToStderr) {
    ::testing::internal::CaptureStderr();
    engine::log_error("No se pudo guardar la continuación");
    // On stderr the line has the same prefix as in a capture, plus a newline that captured lines
    // lack.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ERROR: No se pudo guardar la continuación\n");
}
