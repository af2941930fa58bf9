// What the GPU layer costs on top of OpenGL: the engine's worst frame, 10,922 quads (its whole
// transient budget), submitted in 1, 16 and 512 batches and run by frame(), against a bare
// OpenGL loop that draws the same quads with one call. Needs an X display:
//     xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" build/benchmarks/benchmarks/GpuSubmitBenchmark
//
// Figures of the first run (Release, 8 x 2.1 GHz, shared machine, Mesa 22.3.6 llvmpipe under
// Xvfb, mean of 3; time per frame, wall clock / CPU of the calling thread):
//     Null renderer (layer + record)         1: 36 us    16: 39 us    512: 121 us
//     OpenGL, vertices uploaded each frame   1: 6.0 / 3.8 ms   16: 5.7 / 3.6 ms   512: 6.2 / 4.0 ms
//     OpenGL, previous upload drawn again    1: 6.1 / 3.8 ms   16: 6.1 / 3.8 ms   512: 6.5 / 4.2 ms
//     Bare OpenGL, one draw call             5.9 / 3.7 ms (10.7 / 8.3 ms without orphaning)
// The driver and the swap dominate: the layer stays within the run-to-run spread of the bare
// loop up to 16 batches and adds about 0.3 ms at 512.

#include "GpuBenchmarkShaders.h"
#include "platform/gpu/Gpu.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <GLFW/glfw3.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace {

namespace gpu = platform::gpu;

constexpr int Width = 1280;
constexpr int Height = 720;
constexpr std::uint32_t Quads = 10922;
constexpr std::uint32_t Vertices = Quads * 4;
constexpr std::uint32_t Indices = Quads * 6;
constexpr std::uint32_t Budget = Vertices * 20; // 873,760 bytes
constexpr std::uint64_t Premultiplied = 0x06262000 | 0xF;

struct Vertex {
    std::uint8_t rgba[4];
    float x, y, z;
    std::int16_t u, v;
};

// 8 x 8 pixel quads in rows of 128, half-transparent, premultiplied.
std::vector<Vertex> sceneVertices() {
    std::vector<Vertex> vertices;
    vertices.reserve(Vertices);
    for (std::uint32_t quad = 0; quad < Quads; ++quad) {
        const float x = float(quad % 128) * 9.0f;
        const float y = float(quad / 128) * 8.0f;
        const auto shade = static_cast<std::uint8_t>(quad % 128);
        const float corners[4][2] = {{x, y}, {x + 8, y}, {x + 8, y + 8}, {x, y + 8}};
        for (const auto& corner : corners) {
            vertices.push_back({{shade, 64, 32, 128}, corner[0], corner[1], 0.0f, 0, 0});
        }
    }
    return vertices;
}

// (0, 1, 2) and (2, 3, 0) for every quad.
std::vector<std::uint16_t> sceneIndices() {
    std::vector<std::uint16_t> indices;
    indices.reserve(Indices);
    for (std::uint32_t quad = 0; quad < Quads; ++quad) {
        for (const std::uint32_t offset : {0u, 1u, 2u, 2u, 3u, 0u}) {
            indices.push_back(static_cast<std::uint16_t>(quad * 4 + offset));
        }
    }
    return indices;
}

// Counts what the layer reports: a refused call or a dropped draw spoils the figures.
class CountingCallback final : public gpu::Callback {
public:
    void fatal(const char*, std::uint16_t, gpu::FatalCode, const char*) override { ++problems; }
    void trace(const char*, std::uint16_t, const char*) override { ++problems; }
    void profilerBegin(const char*, std::uint32_t, const char*, std::uint16_t) override {}
    void profilerBeginLiteral(const char*, std::uint32_t, const char*, std::uint16_t) override {}
    void profilerEnd() override {}
    std::uint32_t cacheReadSize(std::uint64_t) override { return 0; }
    bool cacheRead(std::uint64_t, void*, std::uint32_t) override { return false; }
    void cacheWrite(std::uint64_t, const void*, std::uint32_t) override {}
    void screenShot(const char*, std::uint32_t, std::uint32_t, std::uint32_t, const void*,
                    std::uint32_t, bool) override {}
    void captureBegin(std::uint32_t, std::uint32_t, std::uint32_t, bool) override {}
    void captureEnd() override {}
    void captureFrame(const void*, std::uint32_t) override {}

    int problems = 0;
};

GLFWwindow* openWindow() {
    glfwDefaultWindowHints();
    gpu::setWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    return glfwCreateWindow(Width, Height, "gpu benchmark", nullptr, nullptr);
}

// The layer, on its own window for OpenGL, with the scene's program and index buffer.
struct Layer {
    explicit Layer(gpu::RendererType type) {
        window = type == gpu::RendererType::OpenGL ? openWindow() : nullptr;
        gpu::Init init;
        init.type = type;
        init.resolution = {gpu::TextureFormat::RGBA8, Width, Height,
                           gpu::ResetFlushAfterRender | gpu::ResetSrgbBackBuffer};
        init.limits.transientVbSize = Budget;
        init.platformData.nativeWindow = window;
        init.callback = &callback;
        running = (window != nullptr || type == gpu::RendererType::Null) && gpu::init(init);
        if (!running) {
            return;
        }
        const gpu::ShaderHandle vertex =
            gpu::createShader(gpu::copy(shaders::Quad_vert, shaders::Quad_vert_size));
        const gpu::ShaderHandle fragment =
            gpu::createShader(gpu::copy(shaders::Colored_frag, shaders::Colored_frag_size));
        program = gpu::createProgram(vertex, fragment);
        const std::vector<std::uint16_t> indices = sceneIndices();
        indexBuffer = gpu::createIndexBuffer(gpu::copy(indices.data(), Indices * 2));
        layout.begin()
            .add(gpu::Attrib::Color0, 4, gpu::AttribType::Uint8, true)
            .add(gpu::Attrib::Position, 3, gpu::AttribType::Float)
            .add(gpu::Attrib::TexCoord0, 2, gpu::AttribType::Int16, true)
            .end();
        gpu::setViewClear(0, gpu::ClearColor, 0x000000FF);
        gpu::setViewRect(0, 0, 0, Width, Height);
        gpu::setViewMode(0, gpu::ViewMode::Sequential);
    }

    ~Layer() {
        gpu::shutdown();
        if (window != nullptr) {
            glfwDestroyWindow(window);
        }
    }
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    CountingCallback callback;
    GLFWwindow* window = nullptr;
    bool running = false;
    gpu::ProgramHandle program;
    gpu::IndexBufferHandle indexBuffer;
    gpu::VertexLayout layout;
    std::vector<Vertex> vertices = sceneVertices();
    gpu::TransientVertexBuffer buffer;
};

// The layer running the renderer type, started for it when another one runs.
Layer& layer(gpu::RendererType type) {
    static std::unique_ptr<Layer> instance;
    if (instance == nullptr || gpu::getRendererType() != type) {
        instance.reset();
        instance = std::make_unique<Layer>(type);
    }
    if (instance->window != nullptr) {
        glfwMakeContextCurrent(instance->window);
    }
    return *instance;
}

// One frame as the renderer draws it: the batches of the scene, one submit each.
void submitScene(Layer& scene, std::uint32_t batches, bool upload) {
    if (upload) {
        gpu::allocTransientVertexBuffer(&scene.buffer, Vertices, scene.layout);
        std::memcpy(scene.buffer.data, scene.vertices.data(), scene.buffer.size);
    }
    const glm::mat4 projection = glm::ortho(0.0f, float(Width), float(Height), 0.0f, -1.0f, 1.0f);
    std::uint32_t transform = 0;
    std::uint32_t firstQuad = 0;
    for (std::uint32_t batch = 0; batch < batches; ++batch) {
        const std::uint32_t quads = Quads / batches + (batch < Quads % batches ? 1 : 0);
        if (batch == 0) {
            transform = gpu::setTransform(glm::value_ptr(projection));
        } else {
            gpu::setTransform(transform);
        }
        gpu::setState(Premultiplied);
        gpu::setVertexBuffer(0, &scene.buffer, 0, 0);
        gpu::setIndexBuffer(scene.indexBuffer, firstQuad * 6, quads * 6);
        gpu::submit(0, scene.program);
        firstQuad += quads;
    }
}

void layerFrames(benchmark::State& state, gpu::RendererType type, bool upload) {
    Layer& scene = layer(type);
    if (!scene.running) {
        state.SkipWithError("no OpenGL 3.3 window (run under xvfb-run)");
        return;
    }
    const auto batches = static_cast<std::uint32_t>(state.range(0));
    submitScene(scene, batches, true);
    gpu::frame();
    for (auto _ : state) {
        submitScene(scene, batches, upload);
        gpu::frame();
    }
    state.SetItemsProcessed(state.iterations() * Quads);
    if (scene.callback.problems > 0) {
        state.SkipWithError("the layer refused calls or dropped draws");
    }
}

// The layer's own work: the null renderer records the frame instead of drawing it.
void BM_NullSubmitAndFrame(benchmark::State& state) {
    layerFrames(state, gpu::RendererType::Null, true);
}
BENCHMARK(BM_NullSubmitAndFrame)->Arg(1)->Arg(16)->Arg(512)->Unit(benchmark::kMicrosecond);

// Vertices copied and uploaded every frame.
void BM_LayerSubmitAndFrame(benchmark::State& state) {
    layerFrames(state, gpu::RendererType::OpenGL, true);
}
BENCHMARK(BM_LayerSubmitAndFrame)->Arg(1)->Arg(16)->Arg(512)->Unit(benchmark::kMicrosecond);

// The renderer's usual frame: nothing changed, the previous upload is drawn again.
void BM_LayerSubmitAndFrameKeptVertices(benchmark::State& state) {
    layerFrames(state, gpu::RendererType::OpenGL, false);
}
BENCHMARK(BM_LayerSubmitAndFrameKeptVertices)
    ->Arg(1)
    ->Arg(16)
    ->Arg(512)
    ->Unit(benchmark::kMicrosecond);

GLuint compile(GLenum stage, const unsigned char* blob, std::size_t size) {
    // The blob's 4-byte header is the layer's; the driver gets the source after it.
    const auto* source = reinterpret_cast<const GLchar*>(blob + 4);
    const auto length = static_cast<GLint>(size - 4);
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, &length);
    glCompileShader(shader);
    return shader;
}

// The same quads with OpenGL alone: one upload (into fresh storage when `orphan` is set, as
// the layer does), one draw call, one swap a frame.
void bareOpenGl(benchmark::State& state, bool orphan) {
    Layer& scene = layer(gpu::RendererType::OpenGL); // its vertices and window to return to
    GLFWwindow* window = openWindow();
    if (window == nullptr) {
        state.SkipWithError("no OpenGL 3.3 window (run under xvfb-run)");
        return;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    const GLuint vertex = compile(GL_VERTEX_SHADER, shaders::Quad_vert, shaders::Quad_vert_size);
    const GLuint fragment =
        compile(GL_FRAGMENT_SHADER, shaders::Colored_frag, shaders::Colored_frag_size);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_color0");
    glBindAttribLocation(program, 2, "a_texcoord0");
    glLinkProgram(program);
    GLuint vertexArray = 0;
    GLuint buffers[2] = {};
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(2, buffers);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, Budget, nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    const std::vector<std::uint16_t> indices = sceneIndices();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, Indices * 2, indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void*>(4));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 20, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_SHORT, GL_TRUE, 20, reinterpret_cast<void*>(16));
    glUseProgram(program);
    const glm::mat4 projection = glm::ortho(0.0f, float(Width), float(Height), 0.0f, -1.0f, 1.0f);
    glUniformMatrix4fv(glGetUniformLocation(program, "u_model"), 1, GL_FALSE,
                       glm::value_ptr(projection));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_FRAMEBUFFER_SRGB);
    glViewport(0, 0, Width, Height);
    glClearColor(0, 0, 0, 1);

    for (auto _ : state) {
        if (orphan) {
            glBufferData(GL_ARRAY_BUFFER, Budget, nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, Budget, scene.vertices.data());
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, Indices, GL_UNSIGNED_SHORT, nullptr);
        glFlush();
        glfwSwapBuffers(window);
    }
    state.SetItemsProcessed(state.iterations() * Quads);

    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glfwDestroyWindow(window);
    glfwMakeContextCurrent(scene.window);
}

void BM_BareOpenGl(benchmark::State& state) {
    bareOpenGl(state, true);
}
BENCHMARK(BM_BareOpenGl)->Unit(benchmark::kMicrosecond);

void BM_BareOpenGlWithoutOrphaning(benchmark::State& state) {
    bareOpenGl(state, false);
}
BENCHMARK(BM_BareOpenGlWithoutOrphaning)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (glfwInit() != GLFW_TRUE) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    layer(gpu::RendererType::Null); // closes the OpenGL layer's window before GLFW goes
    gpu::shutdown();
    glfwTerminate();
    return 0;
}
