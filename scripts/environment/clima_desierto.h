#pragma once

#include "scripts/environment/transicion_ambiental.h"

// The environment controller's cloud cover: a glide read and written as
// `nubosidad`.
class ClimaDesierto : public TransicionAmbiental {
public:
    double nubosidad() const { return valor; }
    void set_nubosidad(double nueva) { valor = nueva; }
};
