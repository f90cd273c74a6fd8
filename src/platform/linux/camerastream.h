#pragma once

#include <cstdint>

// What the camera helper (pavlet-camera) writes to the island: records of a
// fixed header, a frame's followed by its picture.
namespace platform::camerastream {

enum class Kind : int32_t {
    Count = 1,  // a: how many cameras are listed
    Active = 2, // the first frame follows
    Frame = 3,  // a, b: width and height; width * height * 4 bytes of BGRx follow
    Gone = 4,   // the camera in use went away
    Failed = 5, // it would not start, or stopped by itself
    // Around the media framework's start, which the first time (or after
    // its plug-ins changed) builds its plug-in registry: tens of seconds on
    // a busy machine, no hang. The registry is kept for the next starts.
    Preparing = 6,
    Ready = 7,
};

struct Header {
    Kind kind;
    int32_t a;
    int32_t b;
};

// A frame size the island takes: anything else is a broken helper.
constexpr bool fits(int32_t width, int32_t height)
{
    return width > 0 && height > 0 && width <= 4096 && height <= 4096;
}

} // namespace platform::camerastream
