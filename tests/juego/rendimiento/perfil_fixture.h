#pragma once

#include "scripts/performance/fusion_mallas.h"
#include "scripts/performance/perfil_movil.h"
#include "tests/juego/partida/partida_fixture.h"

namespace rendimiento_test {

// The match fixture with the mobile profile and the merge cache at their
// start values, before and after.
class PerfilFixture : public partida_test::PartidaFixture {
protected:
    void SetUp() override {
        PartidaFixture::SetUp();
        PerfilMovil::reiniciar();
        FusionMallas::reiniciar();
    }
    void TearDown() override {
        PartidaFixture::TearDown();
        PerfilMovil::reiniciar();
        FusionMallas::reiniciar();
    }
};

}  // namespace rendimiento_test
