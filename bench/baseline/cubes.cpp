// The yardstick for the game's frame rate: a plain SDL2 + OpenGL 3.3 program that draws 2,000
// lit, rotating cubes (one draw call each, a sun and ambient light per pixel) at the same window
// size, with vertical sync off. bench/frame_rate.sh runs it beside the game in one sitting and
// reports the game's frame rates as ratios to this one's, which cancels out how busy the
// machine is.
//
//   baseline_cubes [--width N] [--height N] [--seconds S]
//
// Prints "fps: N" and "frames: N".
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The model matrices built in main only move and rotate, so mat3(uModel) carries normals
// correctly; a non-uniform scale would skew them and need the inverse transpose.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(uModel) * aNormal;
    gl_Position = uViewProj * w;
}
)";

// uSun is the direction the light travels, hence the minus sign. Brightness runs from 0.25 on
// faces turned away to 1.0 on faces square to the sun.
const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
out vec4 fragColor;
uniform vec3 uColor;
uniform vec3 uSun;
void main() {
    vec3 n = normalize(vNormal);
    float d = max(dot(n, -uSun), 0.0);
    fragColor = vec4(uColor * (0.25 + 0.75 * d), 1.0);
}
)";

// Returns a compiled shader, or prints the log and ends the process with status 1, so callers need
// not check the result.
GLuint compile(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "baseline_cubes: shader: %s\n", log);
        std::exit(1);
    }
    return s;
}

// The first match wins. Stopping at i + 1 < argc means a name given last, with no value after it,
// yields the fallback instead of handing atof a null pointer. Text that is no number reads as 0.
double argValue(int argc, char** argv, const char* name, double fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::atof(argv[i + 1]);
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const int width = int(argValue(argc, argv, "--width", 1280));
    const int height = int(argValue(argc, argv, "--height", 720));
    const double seconds = argValue(argc, argv, "--seconds", 10);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "baseline_cubes: %s\n", SDL_GetError());
        return 1;
    }
    // Attributes apply to windows and contexts created afterwards, so they have to come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("baseline cubes", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_OPENGL);
    // Without a window no context is attempted, so SDL_GetError below still reports the window's
    // failure.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "baseline_cubes: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);

    // A unit cube, 36 vertices with face normals.
    std::vector<float> v;
    // Each row holds the axis the face points along, then the two axes that span it. Even rows lie
    // at +0.5 on their axis, odd rows at -0.5.
    const int faces[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
    for (int f = 0; f < 6; ++f) {
        int a = faces[f][0], b = faces[f][1], c = faces[f][2];
        float s = f % 2 == 0 ? 0.5f : -0.5f;
        glm::vec2 q[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (glm::vec2 p : q) {
            float pos[3], n[3] = {0, 0, 0};
            // The three axes of a row all differ, so these writes fill the whole of pos, which
            // starts uninitialised.
            pos[a] = s;
            pos[b] = p.x * 0.5f * (f % 2 == 0 ? 1.0f : -1.0f);
            pos[c] = p.y * 0.5f;
            // Doubling s gives a unit normal: row 3 has a = 1 and s = -0.5, so n is (0, -1, 0).
            n[a] = s * 2;
            v.insert(v.end(), {pos[0], pos[1], pos[2], n[0], n[1], n[2]});
        }
    }
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    // The vertex array records the attribute layout and its source buffer, so it is bound before
    // both and stays bound for the frame loop.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));

    GLuint prog = glCreateProgram();
    glAttachShader(prog, compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(prog, compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(prog);
    // glUniform calls write to the program in use, so this must precede them.
    glUseProgram(prog);
    GLint uModel = glGetUniformLocation(prog, "uModel"), uViewProj = glGetUniformLocation(prog, "uViewProj"),
          uColor = glGetUniformLocation(prog, "uColor"), uSun = glGetUniformLocation(prog, "uSun");
    glUniform3fv(uSun, 1, glm::value_ptr(glm::normalize(glm::vec3(-0.4f, -1.0f, -0.3f))));

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glm::mat4 proj = glm::perspective(glm::radians(60.0f), float(width) / float(height), 0.3f, 500.0f);
    glm::mat4 view = glm::lookAt(glm::vec3(0, 18, 45), glm::vec3(0, 0, -20), glm::vec3(0, 1, 0));
    glUniformMatrix4fv(uViewProj, 1, GL_FALSE, glm::value_ptr(proj * view));

    // The clock starts after set-up, which keeps shader compilation and window creation out of the
    // frame rate.
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    long frames = 0;
    bool quit = false;
    while (!quit) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit = true;
        // Wall time sets the cubes' angles as well as the end of the run, so a faster machine
        // draws more frames of the same motion.
        double t = double(SDL_GetPerformanceCounter() - start) / double(freq);
        if (t >= seconds) break;
        glClearColor(0.55f, 0.7f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // A 50 x 40 field of cubes on a plain, each turning at its own rate.
        for (int i = 0; i < 2000; ++i) {
            // Column and row come from i: 73 is column 23, row 1, so x = -1.5 (scaled to -2.4
            // below) and z = -1.6. Integer division picks the row.
            float x = float(i % 50) - 24.5f, z = -float(i / 50) * 1.6f;
            glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(x * 1.6f, 0.5f * std::sin(float(i)), z));
            // Rotating after the translation in this order spins each cube about its own centre.
            m = glm::rotate(m, float(t) * (0.3f + 0.001f * float(i)), glm::vec3(0.3f, 1, 0.1f));
            glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(m));
            glUniform3f(uColor, 0.4f + 0.5f * float(i % 7) / 7.0f, 0.5f, 0.3f + 0.6f * float(i % 5) / 5.0f);
            glDrawArrays(GL_TRIANGLES, 0, 36);
        }
        SDL_GL_SwapWindow(window);
        ++frames;
    }
    // Measured again because the last frame ends after the limit, or a quit ends the run early;
    // the rate uses the time really spent.
    double elapsed = double(SDL_GetPerformanceCounter() - start) / double(freq);
    std::printf("frames: %ld\nfps: %.1f\n", frames, double(frames) / elapsed);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
