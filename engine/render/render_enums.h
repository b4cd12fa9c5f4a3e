/*
 * Byte-sized choices for which faces are culled, how billboards turn and how shadows are cast.
 */
#pragma once

#include <cstdint>

namespace engine {

enum class CullMode : uint8_t { Back, Front, Disabled };
enum class BillboardMode : uint8_t { Disabled, Enabled, FixedY };
enum class ShadowCasting : uint8_t { Off, On, ShadowsOnly };

}  // namespace engine
