/*
 * Replays one frame's recorded draws through OpenGL. run walks views 0 to MaxViews-1 in order and
 * takes each view's draws from the frame's running order. For each view it sets the target,
 * viewport and clear, then issues the draws. The runner caches what it last set (program, the
 * texture on each unit, blend bits and colour, scissor, layout, colour mask and index buffer) and
 * skips GL calls that would repeat it, so those caches must match the real GL state. Uniform
 * values come from objects.replay, which is begun and finished around the frame and seeked to each
 * draw's submit index.
 */
#include "platform/gpu/GlFrameRunner.h"

#include "platform/gpu/Callback.h"
#include "platform/gpu/StateWord.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

namespace platform::gpu::detail {

namespace {

// Model-upload tag for draws without a transform, one below NoUpload so the two never match.
constexpr std::uint64_t IdentityModel = NoUpload - 1;

constexpr float Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

GLenum glFactor(BlendFactor factor) {
    switch (factor) {
    case BlendFactor::Zero:
        return GL_ZERO;
    case BlendFactor::One:
        return GL_ONE;
    case BlendFactor::SrcColor:
        return GL_SRC_COLOR;
    case BlendFactor::InvSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha:
        return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstAlpha:
        return GL_DST_ALPHA;
    case BlendFactor::InvDstAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DstColor:
        return GL_DST_COLOR;
    case BlendFactor::InvDstColor:
        return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlphaSat:
        return GL_SRC_ALPHA_SATURATE;
    case BlendFactor::Factor:
        return GL_CONSTANT_COLOR;
    case BlendFactor::InvFactor:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    // Reached only for a value outside the enumeration.
    return GL_ONE;
}

GLenum glEquation(BlendEquation equation) {
    switch (equation) {
    case BlendEquation::Add:
        return GL_FUNC_ADD;
    case BlendEquation::Sub:
        return GL_FUNC_SUBTRACT;
    case BlendEquation::RevSub:
        return GL_FUNC_REVERSE_SUBTRACT;
    case BlendEquation::Min:
        return GL_MIN;
    case BlendEquation::Max:
        return GL_MAX;
    }
    return GL_FUNC_ADD;
}

GLenum glAttribType(AttribType type) {
    switch (type) {
    case AttribType::Uint8:
        return GL_UNSIGNED_BYTE;
    case AttribType::Int16:
        return GL_SHORT;
    case AttribType::Float:
        return GL_FLOAT;
    }
    return GL_FLOAT;
}

// Byte at shift of a packed 0xRRGGBBAA word, scaled to 0..1: shift 24 gives red and shift 0 gives
// alpha, and a byte of 0x80 gives 128/255, about 0.502.
float channel(std::uint32_t rgba, int shift) {
    return static_cast<float>((rgba >> shift) & 0xFF) / 255.0f;
}

} // namespace

// Computed in int so that x + width cannot wrap in 16 bits. An empty overlap keeps the left/top
// corner with zero size: {0,0,10,10} and {20,5,10,10} give left 20 and right 10, so {20,5,0,0},
// and callers test for zero width or height.
Rect intersect(const Rect& a, const Rect& b) {
    const int left = std::max<int>(a.x, b.x);
    const int top = std::max<int>(a.y, b.y);
    const int right = std::min<int>(a.x + a.width, b.x + b.width);
    const int bottom = std::min<int>(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) {
        return {static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(top), 0, 0};
    }
    return {static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(top),
            static_cast<std::uint16_t>(right - left), static_cast<std::uint16_t>(bottom - top)};
}

GlFrameRunner::GlFrameRunner(GlObjects& glObjects, const FrameData& frameData, Window target,
                             Callback* listener)
    : objects(glObjects), frame(frameData), window(target), callback(listener) {
    // ~0u marks a unit's texture as unknown, so the first bind on each stage always reaches GL,
    // even for texture 0.
    unitTextures.fill(~0u);
}

void GlFrameRunner::run() {
    // Starts this frame's uniform replay, which the seek in useProgram depends on.
    objects.replay.begin(frame);
    glBindVertexArray(objects.vertexArray);
    // Bound once for the whole frame: glVertexAttribPointer in bindLayout captures this buffer, so
    // every layout's offsets index into it.
    glBindBuffer(GL_ARRAY_BUFFER, objects.transientBuffer);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);

    // The cursor loop below assumes each view's draws sit together in this order and that views
    // ascend.
    const std::vector<std::uint32_t> order = frame.runningOrder();
    std::size_t cursor = 0;
    for (ViewId id = 0; id < MaxViews; ++id) {
        const bool runs = frame.used.test(id) && !frame.skipped.test(id);
        const std::size_t first = cursor;
        // Consumes the view's draws even when the view is skipped, so the cursor stays aligned for
        // the next view.
        while (cursor < order.size() && frame.draws[order[cursor]].view == id) {
            ++cursor;
        }
        if (!runs) {
            continue;
        }
        const ViewState& state = frame.views[id];
        // The target defaults to the window; a view with a frame buffer uses its attached
        // texture's size instead.
        Rect target{0, 0, static_cast<std::uint16_t>(window.width),
                    static_cast<std::uint16_t>(window.height)};
        GLuint frameBuffer = 0;
        bool srgb = window.srgb;
        if (isValid(state.frameBuffer)) {
            const GlFrameBuffer& attachment = objects.frameBuffers[state.frameBuffer.idx];
            const GlTexture& texture = objects.textures[attachment.texture];
            frameBuffer = attachment.name;
            target.width = texture.width;
            target.height = texture.height;
            // Only sRGB textures are affected: they store encoded, like an sRGB window.
            srgb = true;
        }
        View view;
        // Without an explicit rect the view covers the whole target; visible is the part inside
        // the target, so rect {100,0,300,200} on a 320x240 target gives {100,0,220,200}.
        view.rect = state.hasRect ? state.rect : target;
        view.visible = intersect(view.rect, target);
        view.targetHeight = target.height;
        // Reciprocal view size for the viewTexel uniform, zero for an empty side instead of a
        // division by zero.
        view.texel[0] = view.rect.width > 0 ? 1.0f / view.rect.width : 0.0f;
        view.texel[1] = view.rect.height > 0 ? 1.0f / view.rect.height : 0.0f;
        if (callback != nullptr) {
            const std::string name = fmt::format("view {}", id);
            callback->profilerBegin(name.c_str(), 0xFFFF8000, __FILE__, __LINE__);
        }
        beginView(view, state, frameBuffer, srgb);
        for (std::size_t i = first; i < cursor; ++i) {
            draw(frame.draws[order[i]], view);
        }
        if (callback != nullptr) {
            callback->profilerEnd();
        }
    }
    objects.replay.finish();
}

void GlFrameRunner::beginView(const View& view, const ViewState& state, unsigned frameBuffer,
                              bool srgb) {
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    if (srgb) {
        glEnable(GL_FRAMEBUFFER_SRGB);
    } else {
        glDisable(GL_FRAMEBUFFER_SRGB);
    }
    // Forces the next applyScissor to reach GL, because the target height, and with it the flipped
    // y, may differ from the previous view.
    currentScissorBase = -1;
    // Views use a top-left origin and GL a bottom-left one, so y is flipped: rect y 10 and height
    // 50 on a 240-high target give GL y 180.
    glViewport(view.rect.x, view.targetHeight - view.rect.y - view.rect.height, view.rect.width,
               view.rect.height);
    if ((state.clearFlags & ClearColor) != 0) {
        // glClear honours the scissor and the colour mask, so the clear is limited to the visible
        // area and all channels are enabled first.
        applyScissor(view.visible, view.targetHeight);
        setColorMask(true, true, true, true);
        glClearColor(channel(state.clearRgba, 24), channel(state.clearRgba, 16),
                     channel(state.clearRgba, 8), channel(state.clearRgba, 0));
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

void GlFrameRunner::draw(const DrawCall& call, const View& view) {
    GlProgram& program = objects.programs[call.program.idx];
    useProgram(program, call, view);
    bindTextures(program, call);
    applyState(call.state, call.blendFactorRgba);
    // A draw's own scissor is clipped to the view. A draw left with no area returns here, after
    // its program, textures and state have already been applied.
    const Rect scissor =
        call.scissor == None ? view.visible : intersect(frame.scissors[call.scissor], view.visible);
    if (scissor.width == 0 || scissor.height == 0) {
        return;
    }
    applyScissor(scissor, view.targetHeight);
    bindLayout(call.layout);
    if (isValid(call.indexBuffer)) {
        const unsigned buffer = objects.indexBuffers[call.indexBuffer.idx];
        if (buffer != currentIndexBuffer) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
            currentIndexBuffer = buffer;
        }
        // firstIndex becomes a byte offset into 16-bit indices (6 gives 12), and firstVertex is
        // added to every index fetched.
        glDrawElementsBaseVertex(
            GL_TRIANGLES, static_cast<GLsizei>(call.indexCount), GL_UNSIGNED_SHORT,
            reinterpret_cast<const void*>(std::uintptr_t(call.firstIndex) * sizeof(std::uint16_t)),
            static_cast<GLint>(call.firstVertex));
    } else {
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(call.firstVertex),
                     static_cast<GLsizei>(call.vertexCount));
    }
}

void GlFrameRunner::useProgram(GlProgram& program, const DrawCall& call, const View& view) {
    if (program.name != currentProgram) {
        glUseProgram(program.name);
        currentProgram = program.name;
    }
    // Parameter-to-uniform lookups are redone only when uniformVersion has changed since this
    // program last resolved them; clearing uploadedStamp forces every value to upload again.
    if (program.resolvedVersion != objects.uniformVersion) {
        for (GlProgramParam& param : program.params) {
            const auto found = objects.uniformSlots.find(param.name);
            param.uniform = found != objects.uniformSlots.end() ? found->second : InvalidHandle;
            param.uploadedStamp = 0;
        }
        program.resolvedVersion = objects.uniformVersion;
    }
    // Positions the replay at this draw, so stamp, count and values report each uniform as it
    // stood when the draw was submitted.
    objects.replay.seek(call.submitIndex);
    for (GlProgramParam& param : program.params) {
        // Only vec4 uniforms upload here; samplers receive their unit in bindTextures.
        if (param.sampler || param.uniform == InvalidHandle ||
            objects.uniforms[param.uniform].type != UniformType::Vec4) {
            continue;
        }
        const std::uint64_t stamp = objects.replay.stamp(param.uniform);
        // Stamp 0 means no value has been set yet, and an unchanged stamp means the program
        // already holds it; the count is capped at the parameter's declared size.
        if (stamp != 0 && stamp != param.uploadedStamp) {
            const int count = std::min<int>(param.size, objects.replay.count(param.uniform));
            glUniform4fv(param.location, count, objects.replay.values(param.uniform));
            param.uploadedStamp = stamp;
        }
    }
    // A negative location means the program has no model uniform.
    if (program.model >= 0) {
        // The tag mixes frame number, first matrix index and matrix count, so the same index in a
        // later frame uploads again: frame 5, transform 3, count 1 gives (5<<32 | 3) ^ (1<<56).
        const std::uint64_t model = call.transform == None
                                        ? IdentityModel
                                        : (std::uint64_t(frame.number) << 32 | call.transform) ^
                                              (std::uint64_t(call.transformCount) << 56);
        if (model != program.uploadedModel) {
            if (call.transform == None) {
                glUniformMatrix4fv(program.model, 1, GL_FALSE, Identity);
            } else {
                const int count = std::min<int>(program.modelSize, call.transformCount);
                glUniformMatrix4fv(program.model, count, GL_FALSE,
                                   frame.matrices.data() + std::size_t(call.transform) * 16);
            }
            program.uploadedModel = model;
        }
    }
    // Uploaded only when the reciprocal size differs from what this program last received.
    if (program.viewTexel >= 0 && (program.uploadedViewTexel[0] != view.texel[0] ||
                                   program.uploadedViewTexel[1] != view.texel[1])) {
        glUniform4f(program.viewTexel, view.texel[0], view.texel[1], 0.0f, 0.0f);
        program.uploadedViewTexel[0] = view.texel[0];
        program.uploadedViewTexel[1] = view.texel[1];
    }
}

void GlFrameRunner::bindTextures(GlProgram& program, const DrawCall& call) {
    for (std::uint8_t stage = 0; stage < MaxTextureStages; ++stage) {
        const StageBinding& binding = call.stages[stage];
        // Stages without a sampler are skipped, leaving whatever texture that unit already holds.
        if (!isValid(binding.sampler)) {
            continue;
        }
        const unsigned texture =
            isValid(binding.texture) ? objects.textures[binding.texture.idx].name : 0;
        if (unitTextures[stage] != texture) {
            glActiveTexture(GL_TEXTURE0 + stage);
            glBindTexture(GL_TEXTURE_2D, texture);
            unitTextures[stage] = texture;
        }
        // Points each sampler parameter that uses this sampler uniform at the stage's unit,
        // calling GL only when the unit changes.
        for (GlProgramParam& param : program.params) {
            if (param.sampler && param.uniform == binding.sampler.idx && param.unit != stage) {
                glUniform1i(param.location, stage);
                param.unit = stage;
            }
        }
    }
}

void GlFrameRunner::applyState(std::uint64_t state, std::uint32_t blendFactorRgba) {
    const DecodedState decoded = decodeState(state);
    // The colour mask is applied on every draw and has its own cache; only the blend state is
    // compared below.
    setColorMask(decoded.writeR, decoded.writeG, decoded.writeB, decoded.writeA);
    const std::uint64_t blendBits = state & (StateBlendMask | StateBlendEquationMask);
    // currentState holds only blend bits, and with blending off the blend colour is irrelevant, so
    // only the bits are compared then.
    if (blendBits == currentState && (!decoded.blend || blendFactorRgba == currentBlendColor)) {
        return;
    }
    currentState = blendBits;
    if (!decoded.blend) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(glFactor(decoded.sourceRgb), glFactor(decoded.destinationRgb),
                        glFactor(decoded.sourceAlpha), glFactor(decoded.destinationAlpha));
    glBlendEquationSeparate(glEquation(decoded.equationRgb), glEquation(decoded.equationAlpha));
    // Same 0xRRGGBBAA packing as the clear colour.
    glBlendColor(channel(blendFactorRgba, 24), channel(blendFactorRgba, 16),
                 channel(blendFactorRgba, 8), channel(blendFactorRgba, 0));
    currentBlendColor = blendFactorRgba;
}

void GlFrameRunner::applyScissor(const Rect& rect, int targetHeight) {
    // Cached on both the rect and the target height, because the flipped GL y depends on each, as
    // in the viewport.
    if (rect == currentScissor && targetHeight == currentScissorBase) {
        return;
    }
    glScissor(rect.x, targetHeight - rect.y - rect.height, rect.width, rect.height);
    currentScissor = rect;
    currentScissorBase = targetHeight;
}

void GlFrameRunner::bindLayout(std::uint16_t layoutIndex) {
    // Pointers are reset only when the layout index changes; this holds because the vertex array
    // and the array buffer stay the same throughout run.
    if (layoutIndex == currentLayout) {
        return;
    }
    const VertexLayout& layout = (*frame.layouts)[layoutIndex];
    // Attribute locations equal the Attrib values. Absent attributes are disabled so that a
    // previous layout's arrays do not stay enabled.
    for (int attrib = 0; attrib < static_cast<int>(Attrib::Count); ++attrib) {
        const VertexLayout::Element& element = layout.element(static_cast<Attrib>(attrib));
        const auto location = static_cast<GLuint>(attrib);
        if (!element.present) {
            glDisableVertexAttribArray(location);
            continue;
        }
        glEnableVertexAttribArray(location);
        // The element offset is a byte offset into the bound transient buffer, with the layout's
        // stride between vertices.
        glVertexAttribPointer(location, element.count, glAttribType(element.type),
                              element.normalized ? GL_TRUE : GL_FALSE, layout.getStride(),
                              reinterpret_cast<const void*>(std::uintptr_t(element.offset)));
    }
    currentLayout = layoutIndex;
}

void GlFrameRunner::setColorMask(bool r, bool g, bool b, bool a) {
    const std::array<int, 4> mask{r, g, b, a};
    if (mask != currentMask) {
        glColorMask(r, g, b, a);
        currentMask = mask;
    }
}

} // namespace platform::gpu::detail
