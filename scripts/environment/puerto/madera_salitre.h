#pragma once

#include <memory>

namespace engine {
class Image;
class Texture2D;
}  // namespace engine

// The salt-worn wood of the port: pale grey-green boards with dark grain
// lines, knots and white salt streaks, drawn in code and tiling on both axes.
namespace madera_salitre {

inline constexpr int LADO = 128;

engine::Image imagen();
// Shared by every material that uses it.
std::shared_ptr<engine::Texture2D> textura();

}  // namespace madera_salitre
