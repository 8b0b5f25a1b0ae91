#pragma once
// The device profile: on which device class and in which orientation the game runs, which design
// resolution applies and which part of the screen is the canvas that scenes draw on.
//
// Device classes: iPhone 4-class (the default), iPhone 5-class and iPad-class. Every per-device value
// (an image name, a coordinate, a size) is picked with the selectors:
//
//     float y = G::byDeviceClass(400, 480, 560);            // iPhone 4, iPhone 5, iPad
//     std::string bg = G::byDeviceClass("bg-1.png", "bg-2.png", "bg-3.png");
//     int h = G::phoneOrTablet(100, 90);                    // iPhone-class, iPad-class
//     float x = G::byOrientation(320, 568);                 // portrait, landscape
//
// A value may be absent (std::nullopt or an empty std::optional); an absent value falls through to
// the next test, so an absent iPad value gives the iPhone 5 or iPhone 4 value. When any argument is
// optional the result is an std::optional; otherwise it is the plain value (string literals give
// const char*, a literal mixed with std::string gives std::string).
//
// On Android the selectors always answer the iPhone 5 value (three-way) and the iPhone value
// (two-way), absent or not, whatever the screen.
//
// The profile is one process-wide record, G::device, main-thread only. detectDevice() sets it from
// what the host reports.
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Geometry.h"

namespace game {

namespace G {

enum class TargetPlatform { desktop, ios, android };

// What the host reports about the view and the device.
struct DeviceReport {
    engine::Size visibleSize;    // design units
    engine::Vec2 visibleOrigin;  // design units
    engine::Size frameSize;      // device pixels
    TargetPlatform platform = TargetPlatform::desktop;
    // The device model as the platform names it; on iOS a model starting with "iPad" is iPad-class,
    // one starting with "iPhone" or "iPod" iPhone-class (letter case does not matter).
    std::string deviceModel;
};

// The profile, read once at start, and the canvas computed from it.
struct DeviceProfile {
    engine::Size visibleSize;
    engine::Vec2 visibleOrigin;
    engine::Vec2 visibleCenter;  // origin + half the visible size
    engine::Size frameSize;      // device pixels
    bool isOrientationLandscape = false;
    bool isAndroid = false;
    bool isIPAD = false;
    bool isIPHONE = false;
    bool isIPHONE5 = false;
    // The desktop platform (the product): the target platform is a desktop system, not a phone or
    // tablet.
    bool isDesktopPreview = false;

    // The canvas, computed by setDesignResolutionSize.
    engine::Size designResolutionSize;
    engine::Vec2 canvasOrigin;
    engine::Size canvasSize;
    engine::Vec2 canvasCenter;
    float canvasScaleFactor = 0;  // design units per device pixel of the canvas
};
inline DeviceProfile device;

// Sets the profile from the host's report: orientation, platform flags and device class.
void detectDevice(const DeviceReport& report);

// The design resolution of the running orientation and device class:
//   landscape 960x640, 1136x640, 1024x768; portrait 640x960, 640x1136, 768x1024.
engine::Size designResolution();

// Computes the canvas for a design resolution of w x h against the visible size: the whole visible
// width and at most the design height, centred vertically when the screen is taller. The engine
// view is not changed.
void setDesignResolutionSize(float w, float h);

// The game's own font, the round one of its art; fontconfig stands in another when it is missing.
inline constexpr const char* kGameFont = "Quicksand";

// The brand code that names the folders of the loading, rating and More Games art: "TAZ" on
// Android, "DOV" elsewhere.
std::string brandCode();

// Logs the profile, one line each, as start-up shows it.
void logDeviceProfile();

// --- the selectors ---
namespace detail {

template <class T>
struct Unwrapped {
    using type = T;
    static constexpr bool optional = false;
};
template <class T>
struct Unwrapped<std::optional<T>> {
    using type = T;
    static constexpr bool optional = true;
};
template <>
struct Unwrapped<std::nullopt_t> {
    using type = void;
    static constexpr bool optional = true;
};

// The common type of the value types, leaving out those of std::nullopt (void).
template <class A, class B>
struct Join {
    using type = std::common_type_t<A, B>;
};
template <class A>
struct Join<A, void> {
    using type = A;
};
template <class B>
struct Join<void, B> {
    using type = B;
};
template <>
struct Join<void, void> {
    using type = void;
};

template <class... Args>
struct Selection;
template <class A>
struct Selection<A> {
    using value = typename Unwrapped<A>::type;
    static constexpr bool optional = Unwrapped<A>::optional;
};
template <class A, class... Rest>
struct Selection<A, Rest...> {
    using value = typename Join<typename Unwrapped<A>::type, typename Selection<Rest...>::value>::type;
    static constexpr bool optional = Unwrapped<A>::optional || Selection<Rest...>::optional;
};

template <class V, class A>
std::optional<V> lift(A&& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, std::nullopt_t>) {
        return std::nullopt;
    } else if constexpr (Unwrapped<D>::optional) {
        if (!a) return std::nullopt;
        return V(*std::forward<A>(a));
    } else {
        return V(std::forward<A>(a));
    }
}

}  // namespace detail

// The value for the running device class: iPad-class gives ipad, else iPhone 5-class gives iphone5,
// else iphone4; an absent value falls through to the next test. On Android: always iphone5.
template <class A, class B, class C>
auto byDeviceClass(A iphone4, B iphone5, C ipad) {
    using S = detail::Selection<A, B, C>;
    using V = typename S::value;
    static_assert(!std::is_void_v<V>, "byDeviceClass needs at least one value");
    if constexpr (!S::optional) {
        if (device.isAndroid) return V(std::move(iphone5));
        if (device.isIPAD) return V(std::move(ipad));
        if (device.isIPHONE5) return V(std::move(iphone5));
        return V(std::move(iphone4));
    } else {
        std::optional<V> b = detail::lift<V>(std::move(iphone5));
        if (device.isAndroid) return b;
        if (device.isIPAD) {
            std::optional<V> c = detail::lift<V>(std::move(ipad));
            if (c) return c;
        }
        if (device.isIPHONE5 && b) return b;
        return detail::lift<V>(std::move(iphone4));
    }
}

// The iPad value on iPad-class (an absent one falls through), else the iPhone value. On Android:
// always iphone.
template <class A, class B>
auto phoneOrTablet(A iphone, B ipad) {
    using S = detail::Selection<A, B>;
    using V = typename S::value;
    static_assert(!std::is_void_v<V>, "phoneOrTablet needs at least one value");
    if constexpr (!S::optional) {
        if (device.isIPAD && !device.isAndroid) return V(std::move(ipad));
        return V(std::move(iphone));
    } else {
        if (device.isIPAD && !device.isAndroid) {
            std::optional<V> c = detail::lift<V>(std::move(ipad));
            if (c) return c;
        }
        return detail::lift<V>(std::move(iphone));
    }
}

// The landscape value when the run is in landscape (an absent one falls through), else the portrait
// value. A scene's places pick their class's value inside each:
//     return G::byOrientation(Places{G::byDeviceClass(...), ...}, Places{G::byDeviceClass(...), ...});
template <class A, class B>
auto byOrientation(A portrait, B landscape) {
    using S = detail::Selection<A, B>;
    using V = typename S::value;
    static_assert(!std::is_void_v<V>, "byOrientation needs at least one value");
    if constexpr (!S::optional) {
        if (device.isOrientationLandscape) return V(std::move(landscape));
        return V(std::move(portrait));
    } else {
        if (device.isOrientationLandscape) {
            std::optional<V> l = detail::lift<V>(std::move(landscape));
            if (l) return l;
        }
        return detail::lift<V>(std::move(portrait));
    }
}

}  // namespace G

}  // namespace game
