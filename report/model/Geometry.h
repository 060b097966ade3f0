#pragma once
// Plain value types of the report page: lengths in millimetres, sRGB colours and a cell's
// text alignment. Every back end converts them to its own types when it draws.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane::report {

struct SizeMm {
    double width = 0;
    double height = 0;
    friend bool operator==(const SizeMm&, const SizeMm&) = default;
};

struct MarginsMm {
    double left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const MarginsMm&, const MarginsMm&) = default;
};

struct RectMm {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
    RectMm translated(double dx, double dy) const { return {left + dx, top + dy, width, height}; }
    // The smallest rectangle holding both.
    RectMm united(const RectMm& other) const;
    friend bool operator==(const RectMm&, const RectMm&) = default;
};

// An sRGB colour, or no colour at all (an absent fill, "keep the design colour").
class Colour {
public:
    constexpr Colour() = default;
    constexpr Colour(int r, int g, int b)
        : r_(std::uint8_t(r)), g_(std::uint8_t(g)), b_(std::uint8_t(b)), valid_(true) {}

    constexpr bool isValid() const { return valid_; }
    constexpr int red() const { return r_; }
    constexpr int green() const { return g_; }
    constexpr int blue() const { return b_; }
    // "#rrggbb" in lower case; empty for no colour.
    std::string name() const;
    // "#rrggbb" or "#rgb" (either case); nullopt for anything else.
    static std::optional<Colour> fromName(std::string_view text);

    friend constexpr bool operator==(const Colour&, const Colour&) = default;

private:
    std::uint8_t r_ = 0, g_ = 0, b_ = 0;
    bool valid_ = false;
};

inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct Alignment {
    HAlign horizontal = HAlign::Left;
    VAlign vertical = VAlign::Top;
    friend bool operator==(const Alignment&, const Alignment&) = default;
};

} // namespace sorvane::report
