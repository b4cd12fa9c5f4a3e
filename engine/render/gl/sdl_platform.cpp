// The windowed platform: an SDL2 window with an OpenGL 3.3 core context,
// its events turned into InputEvents, and the root window drawn on present.
#include <SDL.h>

#include <chrono>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/os/null_backend.h"
#include "engine/os/os.h"
#include "engine/render/display.h"
#include "engine/render/render_backend.h"
#include "engine/render/viewport.h"
#include "engine/scene/scene_tree.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// Letters, digits and F1 to F12 are mapped by offset, so those runs in Key must stay contiguous
// and in order: SDLK_d is 3 past SDLK_a and gives Key::A + 3. Left and right modifiers share one
// key. Anything not listed gives Key::None, which poll_events() drops.
Key map_key(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_RETURN: return Key::Enter;
        case SDLK_KP_ENTER: return Key::KpEnter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_TAB: return Key::Tab;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_INSERT: return Key::Insert;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_PAGEUP: return Key::PageUp;
        case SDLK_PAGEDOWN: return Key::PageDown;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LSHIFT: case SDLK_RSHIFT: return Key::Shift;
        case SDLK_LCTRL: case SDLK_RCTRL: return Key::Ctrl;
        case SDLK_LALT: case SDLK_RALT: return Key::Alt;
        case SDLK_LGUI: case SDLK_RGUI: return Key::Meta;
        case SDLK_MINUS: return Key::Minus;
        case SDLK_EQUALS: return Key::Equal;
        case SDLK_COMMA: return Key::Comma;
        case SDLK_PERIOD: return Key::Period;
        case SDLK_SLASH: return Key::Slash;
        default: return Key::None;
    }
}

// Other buttons, such as the side ones, give None and their events are dropped.
MouseButton map_button(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        default: return MouseButton::None;
    }
}

// Translates bit by bit because SDL's button masks and the engine's are separate sets; other
// buttons are left out.
int32_t map_mask(Uint32 state) {
    int32_t m = 0;
    if (state & SDL_BUTTON_LMASK) m |= MOUSE_MASK_LEFT;
    if (state & SDL_BUTTON_RMASK) m |= MOUSE_MASK_RIGHT;
    if (state & SDL_BUTTON_MMASK) m |= MOUSE_MASK_MIDDLE;
    return m;
}

// Serves two sides at once: as PlatformBackend it delivers events and presents frames, and as
// PlatformWindow it carries out what the root window asks for. It owns the SDL window and the GL
// context but not the root window, so root_.get() is tested before each use.
class SdlPlatform : public PlatformBackend, public PlatformWindow {
public:
    ~SdlPlatform() override;
    bool open(Window& root, const DisplaySettings& settings, std::string* error);

    void poll_events(std::vector<InputEvent>& out, bool& close_requested) override;
    void present() override;
    bool has_window() const override { return window_ != nullptr; }
    // Through the root window, which remembers the mode.
    void set_window_mode(WindowMode mode) override {
        if (Window* root = root_.get()) root->set_mode(mode);
        else apply_mode(mode);
    }
    WindowMode get_window_mode() const override { return mode_; }

    void apply_title(const std::string& title) override { SDL_SetWindowTitle(window_, title.c_str()); }
    void apply_mode(WindowMode mode) override;
    // The swap interval belongs to the current GL context, so this has to wait until open() has
    // made one current.
    void apply_vsync(bool on) override { SDL_GL_SetSwapInterval(on ? 1 : 0); }

private:
    void update_size();
    // Each step overwrites the time, so present() sees that of the last step since polling.
    void on_physics_step() { last_physics_ = Clock::now(); }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    ObjectRef<Window> root_;
    WindowMode mode_ = WindowMode::Windowed;
    Connection physics_connection_;
    // Marks that present() turns into frame, physics and process times. They start at
    // construction, so the first frame time includes opening the window.
    Clock::time_point last_present_ = Clock::now(), polled_ = Clock::now(), last_physics_ = Clock::now();
    // Set once SDL's video has started, so that the destructor gives back only what open() took.
    bool video_started_ = false;
};

// Each step needs the one before it: video, attributes, window, context, renderer. A failure
// returns at once and leaves what was already made to the destructor. The root window is not
// touched until the renderer exists, so a failed open() leaves it as it was.
bool SdlPlatform::open(Window& root, const DisplaySettings& s, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(std::string("no display: ") + SDL_GetError());
    video_started_ = true;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
    // The desktop variant keeps the screen's resolution instead of switching to the requested
    // width and height.
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const std::string title = root.get_title().empty() ? std::string("juego") : root.get_title();
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
    if (!window_) return fail(std::string("cannot open a window: ") + SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window_, context_);
    std::string why;
    auto renderer = create_gl_render_backend(&why);
    if (!renderer) return fail("the OpenGL renderer cannot start: " + why);
    // Records what the window flags produced, so that the comparison with the root's mode below
    // has a true starting point.
    mode_ = s.fullscreen ? WindowMode::Fullscreen : WindowMode::Windowed;
    root_ = ObjectRef<Window>(&root);
    root.set_render_backend(std::move(renderer));
    root.attach_host(this);
    // Vsync needs both the display settings and the root window to ask for it.
    apply_vsync(s.vsync && root.get_vsync());
    // A mode asked for before the window existed is applied now.
    if (root.get_mode() != mode_) apply_mode(root.get_mode());
    // The callback captures this, so the destructor must disconnect it. Without a tree there is no
    // connection, and physics time is reported as zero.
    if (SceneTree* tree = root.get_tree())
        physics_connection_ = tree->physics_frame.connect([this] { on_physics_step(); });
    // The drawable can be larger than the requested size on a high-density screen: 1280x720 at
    // scale 2 gives the root 2560x1440.
    update_size();
    return true;
}

// Takes things down in reverse order and copes with an open() that stopped halfway. The connection
// goes first so that no physics step can reach an object being destroyed, and the host is detached
// so that the root window keeps no pointer to it.
SdlPlatform::~SdlPlatform() {
    physics_connection_.disconnect();
    if (Window* root = root_.get()) {
        root->attach_host(nullptr);
        // GL objects go while their context is still current.
        root->set_render_backend(nullptr);
    }
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Any mode other than Fullscreen is shown as a normal window. The size is read again afterwards
// because the switch can change the drawable.
void SdlPlatform::apply_mode(WindowMode mode) {
    if (!window_) return;
    SDL_SetWindowFullscreen(window_, mode == WindowMode::Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    mode_ = mode;
    update_size();
}

void SdlPlatform::update_size() {
    Window* root = root_.get();
    if (!root || !window_) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // A zero size is ignored, so the root window keeps its last usable one.
    if (w > 0 && h > 0) root->set_size(Vector2(w, h));
}

// Appends to out without clearing it, and sets close_requested but does not reset it, so both must
// be prepared by the caller.
void SdlPlatform::poll_events(std::vector<InputEvent>& out, bool& close_requested) {
    SDL_Event e;
    int win_w = 1, win_h = 1, draw_w = 1, draw_h = 1;
    SDL_GetWindowSize(window_, &win_w, &win_h);
    SDL_GL_GetDrawableSize(window_, &draw_w, &draw_h);
    // Events come in window points; the game works in drawable pixels.
    const double sx = win_w > 0 ? double(draw_w) / win_w : 1.0, sy = win_h > 0 ? double(draw_h) / win_h : 1.0;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: close_requested = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) close_requested = true;
                // SIZE_CHANGED also comes when the program itself resizes the window, while
                // RESIZED reports outside changes alone.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) update_size();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const Key k = map_key(e.key.keysym.sym);
                // This break leaves the switch, not the loop, so the remaining events are still
                // handled.
                if (k == Key::None) break;
                InputEvent ev = InputEvent::key(k, e.type == SDL_KEYDOWN, e.key.repeat != 0);
                const Uint16 mod = e.key.keysym.mod;
                // The KMOD masks hold the left and right bits together, so either key sets the
                // flag.
                ev.shift = mod & KMOD_SHIFT;
                ev.ctrl = mod & KMOD_CTRL;
                ev.alt = mod & KMOD_ALT;
                ev.meta = mod & KMOD_GUI;
                out.push_back(ev);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches come as finger events
                const MouseButton b = map_button(e.button.button);
                if (b == MouseButton::None) break;
                // With a 1280-point window over 2560 pixels sx is 2, so a click at x = 100 is
                // reported at 200.
                InputEvent ev = InputEvent::mouse_button(b, e.type == SDL_MOUSEBUTTONDOWN,
                                                         Vector2(e.button.x * sx, e.button.y * sy));
                // SDL counts quick clicks in a row, so a third one is flagged as well; releases
                // are not.
                ev.double_click = e.button.clicks >= 2 && e.type == SDL_MOUSEBUTTONDOWN;
                // A button event carries no mask of its own, so the current state is asked for;
                // motion events bring theirs along.
                ev.button_mask = map_mask(SDL_GetMouseState(nullptr, nullptr));
                out.push_back(ev);
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                out.push_back(InputEvent::mouse_motion(Vector2(e.motion.x * sx, e.motion.y * sy),
                                                       Vector2(e.motion.xrel * sx, e.motion.yrel * sy),
                                                       map_mask(e.motion.state)));
                break;
            }
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                int mx = 0, my = 0;
                // The position comes from the mouse state in window points and is scaled like the
                // other events.
                SDL_GetMouseState(&mx, &my);
                const Vector2 at(mx * sx, my * sy);
                auto notch = [&](MouseButton b, double amount) {
                    // A wheel notch is a press and a release, as on most platforms.
                    out.push_back(InputEvent::mouse_button(b, true, at, amount));
                    out.push_back(InputEvent::mouse_button(b, false, at, amount));
                };
                // The sign picks the button and the size becomes a positive amount: y = -3 sends
                // one WheelDown press and release with amount 3, not three pairs. A diagonal
                // scroll sends a pair for each axis.
                if (e.wheel.y > 0) notch(MouseButton::WheelUp, e.wheel.y);
                if (e.wheel.y < 0) notch(MouseButton::WheelDown, -e.wheel.y);
                if (e.wheel.x > 0) notch(MouseButton::WheelRight, e.wheel.x);
                if (e.wheel.x < 0) notch(MouseButton::WheelLeft, -e.wheel.x);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Finger positions run from 0 to 1 across the window, so they are multiplied by
                // the drawable size and not by sx and sy: 0.5 of 2560 pixels is 1280.
                const Vector2 p(e.tfinger.x * draw_w, e.tfinger.y * draw_h);
                const int32_t finger = static_cast<int32_t>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERMOTION)
                    out.push_back(InputEvent::screen_drag(finger, p, Vector2(e.tfinger.dx * draw_w, e.tfinger.dy * draw_h)));
                else  // SDL 2 has no touch-cancel event: every lost finger arrives as a release
                    out.push_back(InputEvent::screen_touch(finger, p, e.type == SDL_FINGERDOWN));
                break;
            }
            default: break;
        }
    }
    // Both marks start equal, so a frame without a physics step reports zero physics time.
    polled_ = Clock::now();
    last_physics_ = polled_;
}

void SdlPlatform::present() {
    Window* root = root_.get();
    // Taken before drawing, so the time spent drawing and swapping is not part of process but
    // shows up in the next frame's total.
    const auto now = Clock::now();
    const double frame = std::chrono::duration<double>(now - last_present_).count();
    last_present_ = now;
    if (!root) return;
    // The loop polls, steps physics, processes, then presents.
    const double physics = std::chrono::duration<double>(last_physics_ - polled_).count();
    // If polling ended at 0 ms, the last physics mark came at 3 ms and present() starts at 8 ms,
    // physics is 3 ms and process 5 ms.
    const double process = std::chrono::duration<double>(now - last_physics_).count();
    root->report_frame_times(frame, process, physics);
    root->draw_frame(frame);
    // Shows the back buffer just drawn, so it must follow draw_frame(); with vsync on it may wait
    // for the screen.
    SDL_GL_SwapWindow(window_);
}

}  // namespace

// Starts SDL video as a trial and stops it again. SDL counts subsystem starts, so the trial does
// not shut down video that is already in use.
bool has_display() {
    if (!OS::has_display()) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

std::unique_ptr<PlatformBackend> open_display(Window& root, const DisplaySettings& settings, std::string* error) {
    // Without a display SDL could still pick a driver with no GL (dummy).
    if (!OS::has_display()) {
        if (error) *error = "no display";
        return nullptr;
    }
    auto p = std::make_unique<SdlPlatform>();
    // Returning here destroys the half-opened platform, which releases whatever open() had made.
    if (!p->open(root, settings, error)) return nullptr;
    return p;
}

// Does not fail for lack of a display: if a window was not wanted or could not be opened, the null
// backend takes its place.
std::unique_ptr<PlatformBackend> create_platform(Window& root, const DisplaySettings& settings) {
    // This text is logged when headless was requested; otherwise a failed open_display() replaces
    // it with its own reason.
    std::string why = "--headless";
    if (!OS::is_headless_requested())
        if (auto p = open_display(root, settings, &why)) return p;
    log_info("running without a window (" + why + ")");
    return std::make_unique<NullBackend>();
}

}  // namespace engine
