#include "engine/render/BlendMode.h"

#include "platform/gpu/Types.h"

namespace vn {

namespace gpu = platform::gpu;

const BlendMode BlendMode::Normal(gpu::StateBlendSrcAlpha, gpu::StateBlendInvSrcAlpha,
                                  BlendMode::DefaultBlendEquation);
const BlendMode BlendMode::Premultiplied(gpu::StateBlendOne, gpu::StateBlendInvSrcAlpha,
                                         BlendMode::DefaultBlendEquation);
const BlendMode BlendMode::Additive(gpu::StateBlendSrcAlpha, gpu::StateBlendOne,
                                    BlendMode::DefaultBlendEquation);

} // namespace vn
