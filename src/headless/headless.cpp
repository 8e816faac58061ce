// Our own implementation of the graphics library functions the game calls,
// with no window: see headless.hpp for how it is driven.
#include "headless/headless.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <tuple>

namespace headless {

namespace {

// Room for the draws of a busy frame, so that recording them allocates only
// in frames with more, as a real driver's command buffer would.
constexpr size_t DRAWS_RESERVED = 2048;

struct State {
    State() { draws.reserve(DRAWS_RESERVED); }

    bool window_open = false;
    int width = 0, height = 0;
    Vector2 mouse{0.0f, 0.0f};
    // Both lists change only through set_mouse_buttons. WindowShouldClose does not advance them,
    // so a button counts as pressed in later frames too until they are set again.
    std::vector<int> buttons, buttons_before;
    std::array<Gamepad, 4> gamepads;
    bool cursor_hidden = false;
    bool focused = true;
    std::string refuse_reason;  // empty: InitWindow opens the window
    TraceLogCallback log_callback = nullptr;
    std::string title;
    int target_fps = 0;
    FrameSource source;
    // Current, previous and spare trade places in WindowShouldClose, which keeps the room of their
    // key lists in use.
    FrameInput current;
    FrameInput previous;
    FrameInput spare;  // the next frame's input is read into it
    std::vector<DrawCall> draws;
    std::map<unsigned, std::vector<Color>> textures;
    std::map<unsigned, std::pair<int, int>> texture_sizes;
    // The length of draws at the last EndDrawing; draws recorded since then lie past it.
    size_t presented = 0;
    // Starts at 1, which leaves 0 free to mean that nothing has been uploaded in last_upload_id.
    unsigned next_texture_id = 1;
    // The last upload is read from its texture's own store; once that
    // texture is unloaded, its store moves here.
    unsigned last_upload_id = 0;
    std::vector<Color> unloaded_upload;
    uint64_t uploads = 0;
    // When off, UpdateTexture still counts uploads and feeds the sink, but the stores keep their
    // earlier pixels.
    bool keep_uploads = true;
    UploadSink upload_sink;
    bool log_calls = false;
    std::vector<std::string> calls;
};

State& state() {
    static State s;
    return s;
}

// Written in place: a frame of a large level records a thousand or more of
// the collision step's boxes.
void record(DrawKind kind, std::initializer_list<double> values) {
    DrawCall& d = state().draws.emplace_back();  // all zero
    d.kind = kind;
    d.n = static_cast<int>(values.size());
    // Nothing checks that the values fit d.v; the longest list recorded here is the nine of
    // TEXTURE. A new kind of draw with more needs a larger array.
    std::copy(values.begin(), values.end(), d.v);
}

// The library's log as InitWindow uses it: through the callback when one is
// set, else to standard output.
void log_warning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The argument list can be walked once, so exactly one branch uses it.
    if (state().log_callback) {
        state().log_callback(LOG_WARNING, format, args);
    } else {
        std::fputs("WARNING: ", stdout);
        std::vprintf(format, args);
        std::fputc('\n', stdout);
    }
    va_end(args);
}

bool holds(const FrameInput& in, int key) {
    return std::find(in.keys.begin(), in.keys.end(), key) != in.keys.end();
}

}  // namespace

void log_call(const char* name) {
    if (state().log_calls) state().calls.emplace_back(name);
}

void reset() {
    // This also drops the frame source, the log callback, the sink and the textures. Texture ids
    // start at 1 again, so handles from before must not be used afterwards.
    state() = State{};
    reset_audio();
}

void set_frame_source(FrameSource source) { state().source = std::move(source); }

void set_frames(std::vector<FrameInput> frames) {
    size_t next = 0;
    // The closure owns the frames and its place among them, and is mutable because that place
    // moves on. Once they run out it returns false, which ends the game's loop.
    set_frame_source([frames = std::move(frames), next](FrameInput& in) mutable {
        if (next >= frames.size()) return false;
        in = frames[next++];
        return true;
    });
}

// Sets both sides of the comparison IsKeyPressed makes, without a frame source: a key in now but
// not in before is a fresh press.
void set_input(FrameInput now, FrameInput before) {
    state().current = std::move(now);
    state().previous = std::move(before);
}

const std::vector<DrawCall>& draws() { return state().draws; }
void clear_draws() {
    state().draws.clear();
    // Cleared along with the list, or the count would exceed the draws that are left.
    state().presented = 0;
}
size_t draws_presented() { return state().presented; }
// On an unknown id the outputs are left alone. The pointer leads into the texture's own store:
// later uploads show through it, and it is good until that texture is unloaded or reset is called.
bool texture_pixels(unsigned id, int& width, int& height, const std::vector<Color>*& pixels) {
    auto& s = state();
    auto it = s.textures.find(id);
    if (it == s.textures.end()) return false;
    // The lookup adds no entry, because loading and unloading a texture change both maps together.
    std::tie(width, height) = s.texture_sizes[id];
    pixels = &it->second;
    return true;
}
// Before the first kept upload, id 0 matches no texture and the empty unloaded_upload is returned.
const std::vector<Color>& last_upload() {
    auto& s = state();
    auto it = s.textures.find(s.last_upload_id);
    return it == s.textures.end() ? s.unloaded_upload : it->second;
}
uint64_t upload_count() { return state().uploads; }
void keep_uploads(bool on) { state().keep_uploads = on; }
void set_upload_sink(UploadSink sink) { state().upload_sink = std::move(sink); }
void enable_call_log(bool on) { state().log_calls = on; }
const std::vector<std::string>& call_log() { return state().calls; }
void refuse_window(std::string reason) { state().refuse_reason = std::move(reason); }
void set_mouse_position(Vector2 at) { state().mouse = at; }
void set_mouse_buttons(std::vector<int> now, std::vector<int> before) {
    state().buttons = std::move(now);
    state().buttons_before = std::move(before);
}
Vector2 mouse_position() { return state().mouse; }
bool cursor_hidden() { return state().cursor_hidden; }
void set_focused(bool focused) { state().focused = focused; }
void set_gamepad(int index, Gamepad pad) {
    // An index outside 0 to 3 is ignored.
    if (index >= 0 && index < 4) state().gamepads[static_cast<size_t>(index)] = std::move(pad);
}
bool window_open() { return state().window_open; }
std::string window_title() { return state().title; }
int target_fps() { return state().target_fps; }

}  // namespace headless

using headless::DrawKind;
using headless::state;

void InitWindow(int width, int height, const char* title) {
    headless::log_call("InitWindow");
    // A refused window is logged and stays closed, so the caller learns of it from IsWindowReady.
    if (!state().refuse_reason.empty()) {
        headless::log_warning("%s", state().refuse_reason.c_str());
        return;
    }
    state().window_open = true;
    state().width = width;
    state().height = height;
    // A std::string cannot be built from a null pointer, so a null title becomes an empty one.
    state().title = title ? title : "";
}

bool IsWindowReady(void) { return state().window_open; }

void SetTraceLogCallback(TraceLogCallback callback) { state().log_callback = callback; }

void CloseWindow(void) {
    headless::log_call("CloseWindow");
    state().window_open = false;
}

void SetTargetFPS(int fps) {
    headless::log_call("SetTargetFPS");
    state().target_fps = fps;
}

// This is the step from one frame to the next, as well as the question whether to stop. Call it
// once a frame: a second call would take another input from the source and skip one.
bool WindowShouldClose(void) {
    headless::log_call("WindowShouldClose");
    auto& s = state();
    if (!s.source) return true;
    // The oldest input's room is filled again, so a source that fills it in
    // place allocates nothing frame after frame.
    headless::FrameInput& next = s.spare;
    // The spare still holds input from two frames back. A source that only adds keys would
    // otherwise bring old ones back.
    next.dt = 0.0f;
    next.keys.clear();
    // At the end of the input nothing is swapped, so current and previous stay those of the last
    // frame.
    if (!s.source(next)) return true;
    // The order matters. With previous A, current B and spare C, the first swap gives B and A, the
    // second makes C current and leaves A as the next spare.
    std::swap(s.previous, s.current);
    std::swap(s.current, next);
    return false;
}

void BeginDrawing(void) {}
// Marks how far the list had come and does not empty it: draws pile up over frames until
// clear_draws.
void EndDrawing(void) { state().presented = state().draws.size(); }

float GetFrameTime(void) { return state().current.dt; }

bool IsKeyDown(int key) { return headless::holds(state().current, key); }

bool IsKeyPressed(int key) {
    // A press is a key held now and not in the frame before, so a key held for three frames is
    // pressed in the first of them alone.
    return headless::holds(state().current, key) && !headless::holds(state().previous, key);
}

bool IsMouseButtonDown(int button) {
    const auto& b = state().buttons;
    return std::find(b.begin(), b.end(), button) != b.end();
}

bool IsMouseButtonPressed(int button) {
    const auto& now = state().buttons;
    const auto& before = state().buttons_before;
    return std::find(now.begin(), now.end(), button) != now.end() &&
           std::find(before.begin(), before.end(), button) == before.end();
}

namespace headless {
namespace {

// Null for an index outside 0 to 3 or a pad not available, so the pad queries below need just one
// test. The range is tested before the array is indexed.
const Gamepad* gamepad(int index) {
    if (index < 0 || index >= 4 || !state().gamepads[static_cast<size_t>(index)].available) return nullptr;
    return &state().gamepads[static_cast<size_t>(index)];
}

bool listed(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace
}  // namespace headless

bool IsGamepadAvailable(int gamepad) { return headless::gamepad(gamepad) != nullptr; }

float GetGamepadAxisMovement(int gamepad, int axis) {
    const headless::Gamepad* p = headless::gamepad(gamepad);
    // The condition covers the whole chain before the question mark: no pad, or an axis outside 0
    // to 5, reads as 0, a stick at rest.
    return p && axis >= 0 && axis < 6 ? p->axes[axis] : 0.0f;
}

bool IsGamepadButtonDown(int gamepad, int button) {
    const headless::Gamepad* p = headless::gamepad(gamepad);
    return p && headless::listed(p->down, button);
}

bool IsGamepadButtonPressed(int gamepad, int button) {
    const headless::Gamepad* p = headless::gamepad(gamepad);
    // Compares the pad's own two lists, which change through set_gamepad and not with the frame.
    return p && headless::listed(p->down, button) && !headless::listed(p->before, button);
}

Vector2 GetMousePosition(void) { return state().mouse; }
void SetMousePosition(int x, int y) { state().mouse = {static_cast<float>(x), static_cast<float>(y)}; }
void HideCursor(void) { state().cursor_hidden = true; }
void ShowCursor(void) { state().cursor_hidden = false; }
bool IsWindowFocused(void) { return state().focused; }
int GetScreenWidth(void) { return state().width; }
int GetScreenHeight(void) { return state().height; }

void ClearBackground(Color c) {
    // Colour bytes and int coordinates are stored as doubles, which hold them exactly, so a check
    // may compare with equality.
    headless::record(DrawKind::CLEAR, {double(c.r), double(c.g), double(c.b), double(c.a)});
}

void DrawRectangle(int x, int y, int w, int h, Color c) {
    headless::record(DrawKind::RECT, {double(x), double(y), double(w), double(h), double(c.r), double(c.g),
                                      double(c.b), double(c.a)});
}

void DrawLine(int x1, int y1, int x2, int y2, Color c) {
    headless::record(DrawKind::LINE, {double(x1), double(y1), double(x2), double(y2), double(c.r),
                                      double(c.g), double(c.b), double(c.a)});
}

void DrawTexturePro(Texture2D texture, Rectangle, Rectangle dest, Vector2, float, Color c) {
    // Values 0 to 3 are the target rectangle, 4 is the texture's id and 5 to 8 the tint. The
    // source rectangle, origin and rotation are not recorded.
    headless::record(DrawKind::TEXTURE, {dest.x, dest.y, dest.width, dest.height, double(texture.id),
                                         double(c.r), double(c.g), double(c.b), double(c.a)});
}

void DrawTextureNPatch(Texture2D, NPatchInfo, Rectangle dest, Vector2, float, Color) {
    headless::record(DrawKind::NPATCH, {dest.x, dest.y, dest.width, dest.height});
}

Image GenImageColor(int width, int height, Color color) {
    headless::log_call("GenImageColor");
    Image img{};
    // Each side is widened before the product: 65536 by 65536 would overflow an int but fits a
    // 64-bit size_t.
    size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    auto* px = static_cast<Color*>(std::malloc(n * sizeof(Color)));
    // Without memory the image comes back zeroed, with null data.
    if (!px) return img;
    std::fill(px, px + n, color);
    img.data = px;
    img.width = width;
    img.height = height;
    img.mipmaps = 1;
    img.format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
    return img;
}

void UnloadImage(Image image) {
    headless::log_call("UnloadImage");
    std::free(image.data);
}

Texture2D LoadTextureFromImage(Image image) {
    headless::log_call("LoadTextureFromImage");
    auto& s = state();
    Texture2D tex{};
    // Ids are not handed out twice between resets, so the id of an unloaded texture cannot come to
    // mean a newer one.
    tex.id = s.next_texture_id++;
    tex.width = image.width;
    tex.height = image.height;
    tex.mipmaps = 1;
    tex.format = image.format;
    s.texture_sizes[tex.id] = {image.width, image.height};
    auto& store = s.textures[tex.id];
    size_t n = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    // The data is read as four-byte colours whatever the format field says, so the image must hold
    // width times height of them, as GenImageColor makes it.
    const Color* px = static_cast<const Color*>(image.data);
    store.assign(px, px + n);
    return tex;
}

void UpdateTexture(Texture2D texture, const void* pixels) {
    auto& s = state();
    auto it = s.textures.find(texture.id);
    // An unknown or unloaded texture is skipped before the count, so upload_count covers uploads
    // to live textures.
    if (it == s.textures.end()) return;
    ++s.uploads;
    // The size comes from the store made at load time, so pixels must hold at least that many
    // colours. The sink sees them before the store changes.
    if (s.upload_sink) s.upload_sink(static_cast<const Color*>(pixels), it->second.size());
    if (!s.keep_uploads) return;
    // memcpy rather than std::copy: under AddressSanitizer a memmove is a
    // byte loop, and this whole-frame copy then dominates a frame.
    std::memcpy(it->second.data(), pixels, it->second.size() * sizeof(Color));
    // Set after the early return, so last_upload keeps giving the last pixels that were stored,
    // not a later upload that was only counted.
    s.last_upload_id = texture.id;
}

void UnloadTexture(Texture2D texture) {
    headless::log_call("UnloadTexture");
    auto& s = state();
    auto it = s.textures.find(texture.id);
    if (it == s.textures.end()) return;
    // The pixels are moved out before the erase destroys them. last_upload_id keeps the old id,
    // which then matches no texture and sends last_upload to this copy.
    if (texture.id == s.last_upload_id) s.unloaded_upload = std::move(it->second);
    s.textures.erase(it);
    s.texture_sizes.erase(texture.id);
}
