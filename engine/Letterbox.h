// Keeping the game's shape in any window: the device area the game is fitted to once, the letterboxed
// rectangle that area is drawn into, the soft backdrop around it, and where a desktop window opens.
#pragma once

#include <string>

#include "engine/Render.h"
#include "engine/Types.h"

struct SDL_Texture;
struct SDL_Window;

namespace gk {

class Director;

// The device area for a window of this size: the window itself, or, when the window is wider than the art
// supports, the tallest portrait rectangle of the widest supported shape.
Size deviceAreaFor(Size window);

// The largest rectangle of the device area's shape inside the window, centred (pixels, origin top-left).
Rect letterbox(Size window, Size device);

// What lies around the frame: the running screen itself, drawn small and spread over the whole window, so
// that it reads as a soft blur of the screen's own colours, under a light veil.
class Backdrop {
  public:
    ~Backdrop();
    // Fills the window around the director's viewport; does nothing when the frame covers the window.
    void draw(RenderContext& ctx, Director& d);
    // Drops the small picture (the renderer is going away).
    void reset();

  private:
    SDL_Texture* small_ = nullptr;
    int smallW_ = 0, smallH_ = 0;
    bool failed_ = false;
};

// Where a desktop window opens and what it remembers between runs ("Window_X", "Window_Y", "Window_Width",
// "Window_Height", "Window_Fullscreen" in the store).
struct WindowPlacement {
    int x = 0, y = 0, w = 0, h = 0;
    bool positioned = false;  // x, y lie on a screen; otherwise centre on the first screen
    bool fullscreen = false;
};
constexpr int kMinWindowWidth = 288, kMinWindowHeight = 512;

// The largest portrait window of the design's shape inside a screen's work area.
Size largestPortraitWindow(Rect workArea);
// The stored placement if it still fits a connected screen, else the largest portrait window on the first.
WindowPlacement initialPlacement(bool fullscreenAsked);
void rememberPlacement(const WindowPlacement& p);
// Loads the game's icon from the content folder onto the window (a log line when it is missing).
bool setWindowIcon(SDL_Window* window, const std::string& file);

}  // namespace gk
