/*
 * Records each frame into a RecordedFrame instead of drawing it, so tests can inspect what code
 * drew through the layer. runFrame first resets the record. It then lists the used, unskipped
 * views in id order. Next it walks the draws in the frame's running order and copies each one's
 * state, scissor, matrices, texture stages, uniform writes and vertex and index ranges. Last it
 * copies the transient bytes and screenshot paths. createUniform keeps each uniform's name by
 * slot, so recorded uniforms carry their names.
 */
#include "platform/gpu/NullBackend.h"

#include <algorithm>

namespace platform::gpu::detail {

namespace {

RecordedRect recorded(const Rect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

} // namespace

bool NullBackend::init(const Init&) {
    return true;
}

void NullBackend::fillCaps(Caps& caps) {
    caps.supported = CapsSrgb;
    caps.limits.maxTextureSize = 8192;
    // The A8 assignment below must come after this loop: it replaces the flags the loop set,
    // leaving A8 a texture format only.
    for (int format = 0; format < static_cast<int>(TextureFormat::Count); ++format) {
        caps.formats[format] = FormatTexture2D | FormatFrameBuffer;
    }
    caps.formats[static_cast<int>(TextureFormat::A8)] = FormatTexture2D;
    caps.formats[static_cast<int>(TextureFormat::RGBA8)] |= FormatTexture2DSrgb;
}

void NullBackend::createUniform(std::uint16_t slot, const std::string& name, UniformType,
                                std::uint16_t) {
    // Grows the table so the slot can be indexed; slot 5 in a table of 2 names makes it 6 long,
    // with empty names in slots 2 to 4.
    if (uniformNames.size() <= slot) {
        uniformNames.resize(slot + 1u);
    }
    uniformNames[slot] = name;
}

void NullBackend::runFrame(const FrameData& frame) {
    // Resetting keeps nothing from the previous frame, so recording() shows only the last frame
    // run.
    record = RecordedFrame();
    record.number = frame.number;
    for (ViewId id = 0; id < MaxViews; ++id) {
        if (frame.used.test(id) && !frame.skipped.test(id)) {
            const ViewState& view = frame.views[id];
            record.views.push_back({id, view.hasRect, recorded(view.rect), view.clearFlags,
                                    view.clearRgba, view.frameBuffer, view.mode});
        }
    }
    for (const std::uint32_t index : frame.runningOrder()) {
        const DrawCall& draw = frame.draws[index];
        // Draws of skipped views are dropped too, so every recorded draw's view also appears in
        // the recorded views.
        if (frame.skipped.test(draw.view)) {
            continue;
        }
        RecordedDraw out;
        out.view = draw.view;
        out.program = draw.program;
        out.state = draw.state;
        out.blendFactorRgba = draw.blendFactorRgba;
        if (draw.scissor != None) {
            out.hasScissor = true;
            out.scissor = recorded(frame.scissors[draw.scissor]);
            out.scissorCache = draw.scissor;
        }
        if (draw.transform != None) {
            out.transformCache = draw.transform;
            for (std::uint32_t i = 0; i < draw.transformCount; ++i) {
                std::array<float, 16> matrix;
                // Matrices sit flat in the frame, 16 floats each; a draw with transform 2 and
                // transformCount 2 copies floats 32 to 63.
                std::copy_n(frame.matrices.begin() + (draw.transform + i) * 16, 16, matrix.begin());
                out.transforms.push_back(matrix);
            }
        }
        for (std::uint8_t stage = 0; stage < MaxTextureStages; ++stage) {
            if (isValid(draw.stages[stage].sampler)) {
                out.textures.push_back(
                    {stage, draw.stages[stage].sampler, draw.stages[stage].texture});
            }
        }
        // Writes are matched to the draw by submit index; each element is 4 floats, so offset 8
        // with count 2 takes floats 8 to 15.
        for (const UniformWrite& write : frame.uniformWrites) {
            if (write.drawIndex == draw.submitIndex) {
                const auto first = frame.uniformValues.begin() + write.offset;
                out.uniforms.push_back({write.uniform, uniformNames[write.uniform.idx],
                                        std::vector<float>(first, first + write.count * 4)});
            }
        }
        out.firstVertex = draw.firstVertex;
        out.vertexCount = draw.vertexCount;
        // The stride comes from the frame's layout table, indexed by the draw's layout.
        out.vertexStride = (*frame.layouts)[draw.layout].getStride();
        out.indexBuffer = draw.indexBuffer;
        out.firstIndex = draw.firstIndex;
        out.indexCount = draw.indexCount;
        record.draws.push_back(std::move(out));
    }
    // Only bytes up to transientUploadEnd are copied.
    record.transientVertices.assign(frame.transientData,
                                    frame.transientData + frame.transientUploadEnd);
    record.screenShots = frame.screenShots;
}

} // namespace platform::gpu::detail
