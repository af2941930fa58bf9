// The engine's whole frame against a bare OpenGL loop that draws the same picture, in one
// program so that both run under the same load. N sprites of 64 x 64 pixels, all showing one
// texture, move every frame over a 1920 x 1080 window:
//   engine  a scene of vn::Sprite nodes run by vn::Core::run; an update listener moves them
//           (once per pass); the renderer draws them in one batch, with or without the
//           post-processing pass (gamma and film grain, as the game runs it).
//   bare    plain OpenGL with the engine's own shader sources: the loop computes the same
//           corners, orphans and uploads the bytes it draws, draws the sprites with one call
//           (into an sRGB off-screen target and then one full-window quad through the
//           post-processing shader when the pass is on), flushes and swaps.
// The figure is the drawing thread's CPU time per frame (the rasteriser's worker threads are
// not counted: on Mesa's software rasteriser that is what separates one way of drawing the
// same picture from another), as the median over interleaved runs, with the wall clock
// beside it. glibc's heap is held fixed for the whole program (no trimming, no fresh
// mappings for large blocks) so that page faults of the driver's allocations do not swamp
// the figures; --default-heap leaves glibc's settings alone.
//
//     xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" build/benchmarks/benchmarks/SpriteFrameBenchmark
//         [--runs R] [--frames F] [--warmup W] [--sizes 1000,10000,10922] [--default-heap]
//         [--only engine|bare]    (one of the loops alone, for a profiler)
//
// Under callgrind with --collect-atstart=no only the measured frames are counted:
//     valgrind --tool=callgrind --collect-atstart=no --separate-threads=yes <program> ...
// (the drawing thread's file holds its instructions; divide by runs x frames).
//
// One frame holds at most 10,922 quads; with the post pass on, its quad takes the last place,
// so both loops draw 10,921 sprites then.

#include "SpriteFrameShaders.h"
#include "engine/vn.h"
#include "platform/gpu/Window.h"

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>
#include <fmt/format.h>
#include <malloc.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;
constexpr int Side = 64;
constexpr std::uint32_t MaxQuads = 10922;
constexpr float PostGamma = 1.0f;    // the game's default brightness: exponent 1 / 2.2
constexpr float PostNoise = 0.0035f; // the game's film grain once it has faded in

struct Options {
    int runs = 5;
    int frames = 60;
    int warmup = 10;
    std::vector<int> sizes{1000, 10000, 10922};
    bool fixedHeap = true;
    bool engine = true; // run the engine's loop
    bool bare = true;   // run the bare loop
};

struct Figures {
    double cpu = 0.0;  // drawing thread, seconds per frame
    double wall = 0.0; // seconds per frame
};

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double wallSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Measures from the first sample after the warm-up to the last one.
class Stopwatch {
public:
    Stopwatch(int warmup, int frames) : warmup(warmup), frames(frames) {}

    // Called once at the end of every frame; true once the measured frames are done.
    bool frameDone() {
        ++done;
        if (done == warmup) {
            startCpu = threadSeconds();
            startWall = wallSeconds();
            CALLGRIND_TOGGLE_COLLECT;
        }
        if (done == warmup + frames) {
            CALLGRIND_TOGGLE_COLLECT;
        }
        return done >= warmup + frames;
    }
    [[nodiscard]] Figures figures() const {
        return {(threadSeconds() - startCpu) / frames, (wallSeconds() - startWall) / frames};
    }
    [[nodiscard]] int frame() const { return done; }

private:
    int warmup;
    int frames;
    int done = 0;
    double startCpu = 0.0;
    double startWall = 0.0;
};

// Where sprite i stands in frame f: a start in the window and a speed of its own, bouncing
// off the edges (the centre stays Side / 2 inside them).
struct Motion {
    float x;
    float y;
};

Motion place(int i, int f) {
    const auto bounce = [](float travelled, float span) {
        const float period = 2.0f * span;
        float t = std::fmod(travelled, period);
        t = t < 0.0f ? t + period : t;
        return t < span ? t : period - t;
    };
    const auto u = static_cast<std::uint32_t>(i) * 2654435761u;
    const float startX = static_cast<float>(u % 1000u) / 1000.0f * (Width - Side);
    const float startY = static_cast<float>((u >> 10) % 1000u) / 1000.0f * (Height - Side);
    const float speedX = 1.0f + static_cast<float>((u >> 20) % 7u);
    const float speedY = 1.0f + static_cast<float>((u >> 23) % 5u);
    return {Side / 2.0f + bounce(startX + speedX * static_cast<float>(f), Width - Side),
            Side / 2.0f + bounce(startY + speedY * static_cast<float>(f), Height - Side)};
}

// A soft glowing disc, premultiplied, bottom row first (it is symmetric anyway).
std::vector<std::uint8_t> discPixels() {
    std::vector<std::uint8_t> pixels(Side * Side * 4);
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / (Side / 2.0f) - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / (Side / 2.0f) - 1.0f;
            const float alpha = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            std::uint8_t* pixel = &pixels[static_cast<std::size_t>((y * Side + x) * 4)];
            pixel[0] = static_cast<std::uint8_t>(255.0f * alpha);
            pixel[1] = static_cast<std::uint8_t>(200.0f * alpha);
            pixel[2] = static_cast<std::uint8_t>(120.0f * alpha);
            pixel[3] = static_cast<std::uint8_t>(255.0f * alpha);
        }
    }
    return pixels;
}

// Sprites the frame can hold: the post-processing quad takes the last place.
std::uint32_t drawnSprites(int sprites, bool post) {
    return std::min<std::uint32_t>(static_cast<std::uint32_t>(sprites), MaxQuads - (post ? 1 : 0));
}

// ---------------------------------------------------------------------------------------------
// The engine

class SpriteScene final : public vn::Scene {
public:
    SpriteScene(vn::Core* core, vn::Texture* texture, int count)
        : vn::Scene(core), texture(texture), count(count) {}

    void initialize() override {
        sprites.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            sprites.push_back(create<vn::Sprite>(texture, this, 0));
        }
        moveTo(0);
    }

    void moveTo(int frame) {
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            const Motion at = place(static_cast<int>(i), frame);
            sprites[i]->setPosition({at.x, at.y});
        }
    }

private:
    vn::Texture* texture;
    int count;
    std::vector<vn::Sprite*> sprites;
};

Figures runEngine(int count, bool post, const Options& options,
                  const std::vector<std::uint8_t>& pixels) {
    auto core = std::make_unique<vn::Core>();
    core->initializeWindow("Sprite frame benchmark", false, 0, {Width, Height}, false);
    core->initialize("/GlimmerfallBenchmark", 1.6f, 1.7777778f, false, false, false, -1.0f, 1.0f,
                     10.0f, 10000.0f);
    core->setFramerateLimit(0);
    vn::Renderer* renderer = core->getRenderer();
    renderer->setGamma(post ? PostGamma : 2.2f);
    renderer->setNoise(post ? PostNoise : 0.0f);

    auto texture = std::make_unique<vn::Texture>();
    texture->create({Side, Side}, vn::Texture::Format::RGBA8);
    std::copy(pixels.begin(), pixels.end(), texture->getData());
    texture->update();

    auto* scene = new SpriteScene(core.get(), texture.get(), count);
    Stopwatch watch(options.warmup, options.frames);
    Figures figures;
    int moved = -1;
    vn::EventDispatcher* events = core->getEventDispatcher();
    events->update.attach(scene, [&](float) {
        // Long frames run several fixed steps: the sprites move once a frame.
        if (moved != watch.frame()) {
            moved = watch.frame();
            scene->moveTo(moved);
        }
        return true;
    });
    events->postRender.attach(scene, [&] {
        if (watch.frameDone()) {
            figures = watch.figures();
            core->exit();
        }
        return true;
    });
    core->run(scene);
    if (renderer->getBatchCount() != (post ? 2u : 1u)) {
        std::fprintf(stderr, "unexpected batch count %zu\n", renderer->getBatchCount());
    }
    texture.reset();
    core.reset();
    return figures;
}

// ---------------------------------------------------------------------------------------------
// The bare OpenGL loop

struct BareVertex {
    std::uint8_t rgba[4];
    float x, y, z;
    std::int16_t u, v;
};

GLuint compile(GLenum stage, const unsigned char* blob, std::size_t size) {
    // The blob's 4-byte header is the GPU layer's; the driver gets the source after it.
    const auto* source = reinterpret_cast<const GLchar*>(blob + 4);
    const auto length = static_cast<GLint>(size - 4);
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, &length);
    glCompileShader(shader);
    return shader;
}

GLuint link(const unsigned char* fragment, std::size_t fragmentSize) {
    const GLuint vertexShader = compile(GL_VERTEX_SHADER, bench::shaders::DefaultVertex_vert,
                                        bench::shaders::DefaultVertex_vert_size);
    const GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, fragment, fragmentSize);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_color0");
    glBindAttribLocation(program, 2, "a_texcoord0");
    glLinkProgram(program);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    return program;
}

// The four corners of a sprite centred at `at`, in the engine's corner order.
void writeSprite(BareVertex* out, Motion at) {
    const float h = Side / 2.0f;
    const float corners[4][2] = {
        {at.x - h, at.y + h}, {at.x + h, at.y + h}, {at.x + h, at.y - h}, {at.x - h, at.y - h}};
    const std::int16_t uv[4][2] = {{0, 0}, {0x7FFF, 0}, {0x7FFF, 0x7FFF}, {0, 0x7FFF}};
    for (int k = 0; k < 4; ++k) {
        out[k] = {{255, 255, 255, 255}, corners[k][0], corners[k][1], 0.0f, uv[k][0], uv[k][1]};
    }
}

Figures runBare(int count, bool post, const Options& options,
                const std::vector<std::uint8_t>& pixels) {
    glfwDefaultWindowHints();
    platform::gpu::setWindowHints();
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(Width, Height, "Bare OpenGL loop", nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "no OpenGL 3.3 window (run under xvfb-run)\n");
        std::exit(1);
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);

    const GLuint spriteProgram =
        link(bench::shaders::DefaultFragment_frag, bench::shaders::DefaultFragment_frag_size);
    const GLuint postProgram = link(bench::shaders::DefaultPostProcessingFragment_frag,
                                    bench::shaders::DefaultPostProcessingFragment_frag_size);

    GLuint vertexArray = 0;
    GLuint buffers[2] = {};
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(2, buffers);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    std::vector<std::uint16_t> indices;
    indices.reserve(MaxQuads * 6);
    for (std::uint32_t quad = 0; quad < MaxQuads; ++quad) {
        for (const std::uint32_t offset : {0u, 1u, 2u, 2u, 3u, 0u}) {
            indices.push_back(static_cast<std::uint16_t>(quad * 4 + offset));
        }
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void*>(4));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 20, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_SHORT, GL_TRUE, 20, reinterpret_cast<void*>(16));

    GLuint textures[2] = {};
    glGenTextures(2, textures);
    const auto makeTexture = [](GLuint name, GLint format, int width, int height,
                                const void* data) {
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    };
    makeTexture(textures[0], GL_RGBA8, Side, Side, pixels.data());
    makeTexture(textures[1], GL_SRGB8_ALPHA8, Width, Height, nullptr);
    GLuint frameBuffer = 0;
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const glm::mat4 projection = glm::ortho(0.0f, float(Width), float(Height), 0.0f, -1.0f, 1.0f);
    for (const GLuint program : {spriteProgram, postProgram}) {
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "u_model"), 1, GL_FALSE,
                           glm::value_ptr(projection));
        glUniform1i(glGetUniformLocation(program, "texture0"), 0);
    }
    const GLint properties = glGetUniformLocation(postProgram, "properties");
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_FRAMEBUFFER_SRGB);
    glViewport(0, 0, Width, Height);
    glActiveTexture(GL_TEXTURE0);

    const std::uint32_t drawn = drawnSprites(count, post);
    std::vector<BareVertex> vertices((drawn + 1) * 4);
    // The post-processing quad in window pixels, sampling the target upright.
    const BareVertex postQuad[4] = {
        {{255, 255, 255, 255}, 0, float(Height), 0, 0, 0},
        {{255, 255, 255, 255}, float(Width), float(Height), 0, 0x7FFF, 0},
        {{255, 255, 255, 255}, float(Width), 0, 0, 0x7FFF, 0x7FFF},
        {{255, 255, 255, 255}, 0, 0, 0, 0, 0x7FFF}};
    std::mt19937 seeds(7);
    Stopwatch watch(options.warmup, options.frames);
    Figures figures;
    do {
        glfwPollEvents();
        const int frame = watch.frame();
        for (std::uint32_t i = 0; i < drawn; ++i) {
            writeSprite(&vertices[i * 4], place(static_cast<int>(i), frame));
        }
        std::uint32_t quads = drawn;
        if (post) {
            std::copy(std::begin(postQuad), std::end(postQuad), &vertices[drawn * 4]);
            ++quads;
        }
        const auto bytes = static_cast<GLsizeiptr>(quads * 4 * sizeof(BareVertex));
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());

        glBindFramebuffer(GL_FRAMEBUFFER, post ? frameBuffer : 0);
        glClearColor(0.0f, 0.0f, 0.0f, post ? 0.0f : 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(spriteProgram);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(drawn * 6), GL_UNSIGNED_SHORT, nullptr);
        if (post) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glUseProgram(postProgram);
            const float seed = static_cast<float>(seeds() >> 8) * 0x1p-24f;
            glUniform4f(properties, PostGamma / 2.2f, PostNoise, seed, 0.0f);
            glBindTexture(GL_TEXTURE_2D, textures[1]);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT,
                           reinterpret_cast<void*>(std::uintptr_t(drawn) * 6 * 2));
        }
        glFlush();
        glfwSwapBuffers(window);
    } while (!watch.frameDone());
    figures = watch.figures();

    glDeleteFramebuffers(1, &frameBuffer);
    glDeleteTextures(2, textures);
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteProgram(spriteProgram);
    glDeleteProgram(postProgram);
    glfwDestroyWindow(window);
    return figures;
}

// ---------------------------------------------------------------------------------------------

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

std::vector<int> parseSizes(const std::string& text) {
    std::vector<int> sizes;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const int value = std::atoi(text.substr(start, end - start).c_str());
        if (value > 0) {
            sizes.push_back(value);
        }
        start = end + 1;
    }
    return sizes;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--runs" && hasValue) {
            options.runs = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--frames" && hasValue) {
            options.frames = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--warmup" && hasValue) {
            options.warmup = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--sizes" && hasValue) {
            options.sizes = parseSizes(argv[++i]);
        } else if (argument == "--default-heap") {
            options.fixedHeap = false;
        } else if (argument == "--only" && hasValue) {
            const std::string which = argv[++i];
            options.engine = which == "engine";
            options.bare = which == "bare";
        } else {
            std::fprintf(stderr,
                         "usage: %s [--runs R] [--frames F] [--warmup W] [--sizes N,N,...] "
                         "[--default-heap] [--only engine|bare]\n",
                         argv[0]);
            std::exit(2);
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    if (options.fixedHeap) {
        // Large blocks stay on the heap and the heap is never given back: the driver's
        // per-frame buffers then cost their writes, not fresh zeroed pages.
        mallopt(M_MMAP_THRESHOLD, 256 << 20);
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
    }
    vn::initialize("GlimmerfallBenchmark");
    const std::vector<std::uint8_t> pixels = discPixels();

    // Key: (sprites, post); values in seconds per frame, one per run.
    struct Samples {
        std::vector<double> engineCpu, engineWall, bareCpu, bareWall;
    };
    std::map<std::pair<int, bool>, Samples> samples;
    for (int run = 0; run < options.runs; ++run) {
        for (const int count : options.sizes) {
            for (const bool post : {true, false}) {
                Samples& s = samples[{count, post}];
                const Figures engine =
                    options.engine ? runEngine(count, post, options, pixels) : Figures{};
                const Figures bare =
                    options.bare ? runBare(count, post, options, pixels) : Figures{};
                s.engineCpu.push_back(engine.cpu);
                s.engineWall.push_back(engine.wall);
                s.bareCpu.push_back(bare.cpu);
                s.bareWall.push_back(bare.wall);
                std::fprintf(stderr,
                             "run %d: %5d sprites, post %-3s  engine %.2f ms  bare %.2f ms\n",
                             run + 1, count, post ? "on" : "off", engine.cpu * 1e3, bare.cpu * 1e3);
            }
        }
    }

    fmt::print("Drawing thread's CPU time per frame (ms), median of {} runs of {} frames; "
               "wall clock in brackets; heap {}\n",
               options.runs, options.frames, options.fixedHeap ? "held fixed" : "as glibc sets it");
    fmt::print("{:>8} {:>5} {:>18} {:>18} {:>8}\n", "sprites", "post", "engine", "bare OpenGL",
               "ratio");
    for (const int count : options.sizes) {
        for (const bool post : {true, false}) {
            const Samples& s = samples[{count, post}];
            const double engine = median(s.engineCpu);
            const double bare = median(s.bareCpu);
            fmt::print("{:>8} {:>5} {:>8.2f} ({:>6.2f}) {:>8.2f} ({:>6.2f}) {:>7.2f}x\n", count,
                       post ? "on" : "off", engine * 1e3, median(s.engineWall) * 1e3, bare * 1e3,
                       median(s.bareWall) * 1e3, engine / bare);
        }
    }
    vn::deinitialize();
    return 0;
}
