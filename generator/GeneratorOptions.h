#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The option boxes of the main window. The names are the boxes' own, so the model, the settings
// file and the window speak of the same thing in the same words.
enum class TBox : std::size_t {
    cb_Namber,
    cb_LatinAlf,
    cb_PropLat,
    cb_StrochLat,
    cb_RusAlf,
    cb_PropRus,
    cb_StrochRus,
    cb_AUtoCopyToClip,
};

// The boxes' names, in the enum's order: the settings keys, the controls of each window and the
// tests find a box by this name.
inline constexpr std::array<std::string_view, 8> BoxNames{
    "cb_Namber", "cb_LatinAlf", "cb_PropLat",   "cb_StrochLat",
    "cb_RusAlf", "cb_PropRus",  "cb_StrochRus", "cb_AUtoCopyToClip",
};
inline constexpr std::size_t BoxCount = BoxNames.size();
static_assert(BoxCount == static_cast<std::size_t>(TBox::cb_AUtoCopyToClip) + 1, "one name per box");

constexpr std::string_view BoxName(TBox box)
{
    return BoxNames[static_cast<std::size_t>(box)];
}

// Every box, in the enum's order.
inline constexpr std::array<TBox, BoxCount> AllBoxes = [] {
    std::array<TBox, BoxCount> boxes{};
    for (std::size_t i = 0; i < BoxCount; ++i)
        boxes[i] = static_cast<TBox>(i);
    return boxes;
}();

// Whether focus leaving the box runs its rule. cb_StrochRus's rule runs on its click alone, and
// the digits and auto-copy boxes have no rule.
constexpr bool HasExitRule(TBox box)
{
    return box != TBox::cb_Namber && box != TBox::cb_StrochRus && box != TBox::cb_AUtoCopyToClip;
}
inline constexpr int MinLength = 3;
inline constexpr int MaxLength = 50;
inline constexpr int DefaultLength = 10;

// Brings any length into MinLength..MaxLength.
constexpr int ClampLength(long long length)
{
    return length < MinLength ? MinLength : length > MaxLength ? MaxLength : static_cast<int>(length);
}

// Told of every change of the option state, after it has been stored, so a view can mirror it.
class TOptionsObserver {
public:
    virtual ~TOptionsObserver() = default;
    virtual void BoxChanged(TBox box) = 0;  // its checked or enabled flag changed
    virtual void LengthChanged() = 0;
};

// The option state: a checked flag per box, an enabled flag per box (only the four case boxes are
// ever disabled) and the password length. The interlock rules live here and nowhere else: each
// runs when its box's checked flag changes (SetChecked) or focus leaves the box (DoExit), and a
// rule's own SetChecked calls run their rules at once, depth first.
class TGeneratorOptions {
public:
    bool Checked(TBox box) const { return checked_[Index(box)]; }
    bool Enabled(TBox box) const { return enabled_[Index(box)]; }
    int Length() const { return length_; }

    void SetChecked(TBox box, bool value);
    void SetEnabled(TBox box, bool value);
    void DoExit(TBox box);
    void SetLength(int length);  // brought into MinLength..MaxLength

    // The observer must outlive this object or be reset to nullptr first.
    void SetObserver(TOptionsObserver* observer) { observer_ = observer; }

private:
    static constexpr std::size_t Index(TBox box) { return static_cast<std::size_t>(box); }
    void RunRule(TBox box);
    void Notify(TBox box);

    void cb_LatinAlfExit();
    void cb_RusAlfExit();
    void cb_PropLatExit();
    void cb_StrochLatExit();
    void cb_PropRusExit();
    void cb_StrochRusClick();

    std::array<bool, BoxCount> checked_{};
    std::array<bool, BoxCount> enabled_ = [] {
        std::array<bool, BoxCount> all{};
        all.fill(true);
        return all;
    }();
    int length_ = DefaultLength;
    TOptionsObserver* observer_ = nullptr;
};
