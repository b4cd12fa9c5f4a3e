#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "scripts/game/catalogo_mejoras.h"

class PerfilBalance;

// Weapon-shop catalog, paid in weapon crystals. Caps that depend on the magazine
// tier read it from the run state unless a tier is given.
class MejorasArmas : public CatalogoMejoras {
public:
    static constexpr const char* RUTA = "assets/data/mejoras_armas";

    double cadencia_maxima = 3.0;
    int64_t cargador_maximo = 30;
    std::vector<int64_t> capacidades_cargador;  // magazine cap per tier
    std::vector<double> cadencias_por_cargador; // fire-rate cap per tier
    double recarga_minima = 0.5;
    double crecimiento_dano = 0.0;  // 0 or less: the profile's

    // The default catalog; a null profile means the built-in defaults.
    explicit MejorasArmas(std::shared_ptr<const PerfilBalance> perfil = nullptr);
    static MejorasArmas desde_datos(const engine::Dictionary& datos,
                                    std::shared_ptr<const PerfilBalance> perfil = nullptr);
    // Shared instance by package path, priced with the shared profile.
    static std::shared_ptr<const MejorasArmas> cargar(std::string_view ruta);

    double precio(std::string_view id, int64_t compras) const;
    double mejora(std::string_view id, int64_t compras) const;
    double acumulado(std::string_view id, int64_t compras) const;
    double aplicar(std::string_view id, double valor, double aumento) const;
    double aplicar(std::string_view id, double valor, double aumento, int64_t nivel_cargador) const;
    double limite_cadencia() const;
    double limite_cadencia(int64_t nivel_cargador) const;
    int64_t limite_cargador(int64_t nivel_cargador) const;
    double factor_dano() const;

    const PerfilBalance& perfil() const { return *perfil_; }

private:
    std::shared_ptr<const PerfilBalance> perfil_;
};
