/*
 * Runs the program's window, timers, input and display in memory, so that a script decides what
 * happens and can inspect the result. HeadlessDevice copies each presented picture into the
 * platform, and screen() hands it out. Time is the clock member: waits and delays go through
 * advance_ms, which runs the periodic callbacks on the way. Scripted keys and dialog answers reach
 * the program as messages in the shared queue, while message boxes are answered at once.
 */
#include "platform/headless/headless_platform.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/vkeys.h"

// A friend of the platform, whose private picture buffers it fills. It keeps a reference, so the
// platform must outlive it. The display faults are handed over at construction: set them before
// the device is created.
class HeadlessDevice : public MemoryDevice {
public:
    explicit HeadlessDevice(HeadlessPlatform& p)
        : MemoryDevice(p.faults.format, p.faults.max_back_buffers, HeadlessPlatform::kDesktopWidth,
                       HeadlessPlatform::kDesktopHeight),
          p_(p) {}

    bool set_display_mode(int32_t width, int32_t height, int32_t bits) override {
        if (!MemoryDevice::set_display_mode(width, height, bits)) return false;
        p_.fullscreen_mode = true;
        return true;
    }
    void restore_display_mode() override {
        MemoryDevice::restore_display_mode();
        p_.fullscreen_mode = false;
    }
    void screen_changed(MemorySurface& front) override {
        p_.screen_width = front.width();
        p_.screen_height = front.height();
        // A full-screen picture supersedes a windowed one not yet looked at; left pending, the
        // older one would be stretched over this by the next screen().
        p_.window_picture_pending_ = false;
        p_.screen_.resize(static_cast<size_t>(front.width()) * front.height());
        for (int32_t y = 0; y < front.height(); ++y)
            std::memcpy(&p_.screen_[static_cast<size_t>(y) * front.width()], front.row(y),
                        static_cast<size_t>(front.width()) * 2);
        ++p_.presents;
    }
    DdResult present_window(const MemorySurface& src, const Rect& r) override {
        Rect c = p_.client_area();
        p_.screen_width = c.width();
        p_.screen_height = c.height();
        p_.window_picture_width_ = r.width();
        p_.window_picture_height_ = r.height();
        p_.window_picture_.resize(static_cast<size_t>(r.width()) * r.height());
        // Only the presented rectangle is copied, row by row at two bytes a pixel. With r from
        // (10, 20) to (330, 260), the picture is 320 x 240 and its row 0 starts 20 bytes into
        // source row 20.
        for (int32_t y = 0; y < r.height(); ++y)
            std::memcpy(&p_.window_picture_[static_cast<size_t>(y) * r.width()], src.row(r.top + y) + r.left * 2,
                        static_cast<size_t>(r.width()) * 2);
        p_.window_picture_pending_ = true;
        ++p_.presents;
        return DdResult::ok;
    }

private:
    HeadlessPlatform& p_;
};

// Stretches at most once for each presented picture, to the client size noted when it was
// presented. The reference is to the one screen buffer, so a later picture changes what it shows.
const std::vector<uint16_t>& HeadlessPlatform::screen() {
    if (window_picture_pending_) {
        stretch_nearest(reinterpret_cast<const uint8_t*>(window_picture_.data()), window_picture_width_ * 2,
                        window_picture_width_, window_picture_height_, screen_width, screen_height, screen_);
        window_picture_pending_ = false;
    }
    return screen_;
}

WindowId HeadlessPlatform::create_window(const std::string&, WindowProc proc) {
    client_ = {0, 0, kDesktopWidth, kDesktopHeight};
    return queue_.open(std::move(proc));
}

void HeadlessPlatform::show_window(WindowId w) {
    if (window_exists(w)) shown = true;
}

void HeadlessPlatform::set_windowed_style(WindowId w, int32_t width, int32_t height) {
    if (!window_exists(w)) return;
    queue_.send(Msg::get_min_max_info, 0, &min_max);
    client_ = {client_.left, client_.top, client_.left + width, client_.top + height};
}

void HeadlessPlatform::set_fullscreen_style(WindowId w) {
    if (window_exists(w)) client_ = {0, 0, kDesktopWidth, kDesktopHeight};
}

Rect HeadlessPlatform::client_rect_on_screen(WindowId w) const { return window_exists(w) ? client_ : Rect{}; }

void HeadlessPlatform::resize_client(int32_t width, int32_t height) {
    client_.right = client_.left + width;
    client_.bottom = client_.top + height;
    queue_.invalidate(queue_.window());
}

// Returns 0 for a zero period, which would keep advance_ms at the same instant for ever, or for an
// empty callback. Real ids start at 1, which lets advance_ms use 0 for "none found".
uint32_t HeadlessPlatform::periodic_start(uint32_t period_ms, std::function<void()> callback) {
    if (period_ms == 0 || !callback) return 0;
    uint32_t id = next_periodic_++;
    periodic_[id] = {period_ms, clock + period_ms, std::move(callback)};
    return id;
}

void HeadlessPlatform::periodic_kill(uint32_t id) { periodic_.erase(id); }

// Steps from one due turn to the next, so a callback finds the clock at its own due time. With
// timers of 10 and 25 ms started at 0, advancing by 30 runs turns at 10, 20, 25 and 30. When two
// fall due together, the lower id runs first.
void HeadlessPlatform::advance_ms(uint32_t ms) {
    const uint32_t target = clock + ms;
    for (;;) {
        // The earliest turn due by the target; wrapping time is compared
        // by distance from now.
        uint32_t best_id = 0, best_wait = 0;
        for (auto& [id, t] : periodic_) {
            // Unsigned subtraction survives the wrap: with the clock at 4294967290 and next at 4,
            // the wait is 10.
            uint32_t wait = t.next - clock;
            if (wait <= target - clock && (best_id == 0 || wait < best_wait)) {
                best_id = id;
                best_wait = wait;
            }
        }
        if (best_id == 0) break;
        clock += best_wait;
        Periodic& t = periodic_[best_id];
        // Counted from the due time rather than the clock, so the period does not drift, and done
        // before the callback, which may erase t.
        t.next += t.period;
        auto callback = t.callback;   // the callback may kill its own timer
        callback();
    }
    clock = target;
}

void HeadlessPlatform::block_for_events(std::optional<uint32_t> timeout_ms) {
    if (!timeout_ms) throw std::logic_error("headless wait for a message that can never come");
    advance_ms(*timeout_ms);
}

void HeadlessPlatform::post(Msg kind, uint32_t param) { queue_.post({kind, queue_.window(), param}); }

void HeadlessPlatform::set_key(int32_t vk, bool down) {
    if (down) keys_.insert(vk);
    else keys_.erase(vk);
}

void HeadlessPlatform::key_event(int32_t vk, bool down) {
    // Alt is looked up at each event, not remembered from the press. With Alt held, another key
    // posts nothing when pressed and sys_key_up when released; if Alt is let go first, that
    // release posts nothing.
    bool alt = key_down(vk::menu) && vk::neutral(vk) != vk::menu;
    set_key(vk, down);
    if (down && !alt && vk::neutral(vk) != vk::menu) post(Msg::key_down, vk::neutral(vk));
    if (!down && alt) post(Msg::sys_key_up, vk::neutral(vk));
}

// A held key also answers for its neutral code, but vk itself is not translated, so asking for a
// specific key is not met by a different one sharing that code.
bool HeadlessPlatform::key_down(int32_t vk) {
    for (int32_t k : keys_)
        if (k == vk || vk::neutral(k) == vk) return true;
    return false;
}

// A slot without caps counts as absent, here and in joystick_position, and out is left untouched.
// joystick_count reports every slot, so callers learn which are present from this result.
bool HeadlessPlatform::joystick_caps(int32_t j, JoyCaps& out) {
    if (j < 0 || j >= kMaxJoysticks || !joysticks_caps[j]) return false;
    out = *joysticks_caps[j];
    return true;
}

bool HeadlessPlatform::joystick_position(int32_t j, JoyPosition& out) {
    if (j < 0 || j >= kMaxJoysticks || !joysticks_caps[j]) return false;
    out = joysticks_pos[j];
    return true;
}

MsgBoxResult HeadlessPlatform::message_box(const std::string& text, const std::string& caption,
                                           MsgBoxButtons buttons) {
    message_boxes.push_back({text, caption, buttons});
    if (message_boxes_on_stderr) std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    if (!message_box_answers.empty()) {
        MsgBoxResult r = message_box_answers.front();
        message_box_answers.erase(message_box_answers.begin());
        return r;
    }
    // With no scripted answer left, a box with only an OK button is accepted and any other is
    // cancelled.
    return buttons == MsgBoxButtons::ok ? MsgBoxResult::ok : MsgBoxResult::cancel;
}

int32_t HeadlessPlatform::dialog_open(const DialogTemplate& t) {
    dialogs.push_back(t);
    if (message_boxes_on_stderr) dialog_print(t);
    int32_t answer = t.cancel_id;
    if (!dialog_answers.empty()) {
        answer = dialog_answers.front();
        dialog_answers.erase(dialog_answers.begin());
    }
    // The answer is queued as a command rather than returned. With dialog_answers {7, 3}, the
    // first dialog posts 7, the second 3 and a third its own cancel_id.
    queue_.post({Msg::command, 0, static_cast<uint32_t>(answer)});
    return 0;
}

std::unique_ptr<DrawDevice> HeadlessPlatform::create_draw_device() {
    if (faults.device_fails) return nullptr;
    return std::make_unique<HeadlessDevice>(*this);
}

HeadlessPlatform& headless_install() {
    return static_cast<HeadlessPlatform&>(platform_install(std::make_unique<HeadlessPlatform>()));
}

HeadlessPlatform& headless() {
    // Checked before the cast, since static_cast does not test the type and using another backend
    // through it would be undefined.
    if (platform_kind() != PlatformKind::headless) throw std::logic_error("the platform is not headless");
    return static_cast<HeadlessPlatform&>(platform());
}
