#pragma once

// A value in 0..1 that glides to each new target over DURACION seconds with a
// smoothstep ease; the first target is taken at once.
class TransicionAmbiental {
public:
    static constexpr double DURACION = 4.0;

    double valor = 0.0;
    double objetivo = 0.0;
    double desde = 0.0;
    double transcurrido = DURACION;
    bool iniciado = false;

    virtual ~TransicionAmbiental() = default;

    // A target not approximately equal to the current one starts a new glide
    // from wherever the value stands; the same target leaves a glide alone.
    void configurar(double nuevo);
    // False, changing nothing, once the glide is over.
    bool avanzar(double delta);
    // Jumps to the value, no glide; the next target glides from it.
    void fijar(double nuevo);
};
