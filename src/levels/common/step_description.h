#pragma once

#include <initializer_list>
#include <span>
#include <vector>

#include "engine/core/geometry.h"

namespace gleamplate {

// The calls to the Java side that a step makes when it is set up.
enum class AdCall { ShowAd, HideAd, LoadAdmob, LoadChartBoost };

// How a step's play begins once it is set up.
enum class FirstEntry {
    NextFrame,       // ToolEntry() on the first frame of the scene
    AfterOneSecond,  // ToolEntry() a second after the scene starts
    ByAddSprites,    // addSprites() starts the play itself
    None,            // the tools are already in place
};

// A point of the 768 x 1024 design canvas: x scales with the width, y with the height (yH) and the uniform
// scale (yS) together, as in "950 Y - 110 S".
struct CanvasPoint {
    float x = 0;
    float yH = 0;
    float yS = 0;
};

// An effect of the step's sound table.
struct SoundEntry {
    int number;
    const char* file;
    bool loops = false;
};

// Where an effect's particle system is added.
enum class EffectParent { Given, Background, Layer };

// An effect of the step's particle table: a sound first, then a particle system.
struct EffectEntry {
    int type;
    const char* plist;  // "fW_%d.plist" draws a random firework
    EffectParent parent = EffectParent::Given;
    const char* sound = "particle.mp3";
    bool soundLoops = false;
    // A fixed place, for effects that ignore the position given (in the parent's own coordinates).
    bool fixedPosition = false;
    engine::Vec2 position{};
    float rotation = 0;
    float scaleX = 1;
    bool aboveEverything = false;  // global z 1
    bool behindParent = false;     // local z -1
    float lifetime = 0;            // hidden after this many seconds; 0 keeps it
    bool praiseAfter = false;      // a praise voice follows
    bool revealsNext = false;      // shows and enables the Next button first
};

// The effects that most steps share: type 1 success, type 2 a random firework, type 4 the falling ribbons.
namespace shared_effects {
inline EffectEntry success(const char* plist = "success.plist", bool aboveEverything = true) {
    return {.type = 1, .plist = plist, .aboveEverything = aboveEverything};
}
inline EffectEntry firework(bool aboveEverything = true) {
    return {.type = 2, .plist = "fW_%d.plist", .aboveEverything = aboveEverything};
}
inline EffectEntry ribbons() {
    return {.type = 4,
            .plist = "ribbon_fall.plist",
            .parent = EffectParent::Background,
            .fixedPosition = true,
            .position = {384, 1024},
            .aboveEverything = true};
}
// Type 8, the powder that pours from a tilted carton or bottle.
inline EffectEntry powder(bool aboveEverything) {
    return {.type = 8,
            .plist = "Color_Particle.plist",
            .sound = "add_powder.mp3",
            .rotation = 50,
            .aboveEverything = aboveEverything,
            .lifetime = 2};
}
// The table of the whipping, serving and flavouring steps: success, firework, ribbons and powder.
inline std::vector<EffectEntry> withPowder(bool powderAboveEverything) {
    return {success(), firework(), ribbons(), powder(powderAboveEverything)};
}
}  // namespace shared_effects

namespace shared_sounds {
// The ten sounds of the first hot chocolate steps, the serving and the flavouring steps. Number 5 is the step's
// own; only the first step lets number 7 loop.
inline std::vector<SoundEntry> kitchen(const char* fifth, bool seventhLoops) {
    return {{1, "popup_open.mp3"},
            {2, "pop_up_close.mp3"},
            {3, "whoo_came.mp3"},
            {4, "add_powder.mp3", true},
            {5, fifth},
            {6, "pour1.mp3", true},
            {7, "add butter.mp3", seventhLoops},
            {8, "pouring_juice.mp3", true},
            {9, "stir the batter.mp3"},
            {10, "pour.mp3"}};
}
}  // namespace shared_sounds

// The still-and-hole pair that keeps moving contents inside a vessel.
struct ClipPair {
    const char* mask = nullptr;
    engine::Vec2 canvas{};  // x scales with the width, y with the uniform scale
    int maskZ = -1;
    int textureZ = 10;
};

// A value that each step states: it has no default, so a description that leaves it out does not compile.
template <class T>
struct Stated {
    Stated(T v) : value(v) {}  // not explicit, so that a step writes `.row = 950`
    operator T() const { return value; }
    T value;
};

// The menu bar of a step; the steps differ in every part of it.
struct MenuBarLayout {
    Stated<float> row;            // canvas y (Y) of the menu, sound, home and more-games buttons
    Stated<float> wiggleSeconds;  // each quarter of the more-games button's wiggle; 0: it stands still
    Stated<CanvasPoint> next;
    Stated<int> z;
    Stated<bool> moreGamesUnderMenu;  // more games is added before the menu button, so it lies beneath
    Stated<bool> replayInsteadOfMoreGames;
    Stated<float> nextPulseSeconds;  // each half of Next's press
};

// The bar of the first two hot chocolate steps: the more-games button wiggles, Next waits at (700 X, 950 Y - 110 S)
// with a 0.1 s press, and the bar sits at z 14.
inline const MenuBarLayout kFirstStepsMenuBar{.row = 950.0f,
                                              .wiggleSeconds = 0.3f,
                                              .next = CanvasPoint{700, 950, -110},
                                              .z = 14,
                                              .moreGamesUnderMenu = false,
                                              .replayInsteadOfMoreGames = false,
                                              .nextPulseSeconds = 0.1f};

// The bar of the toast steps that stand on the common set-up: the more-games button stands still beneath the
// menu button, Next waits at (700 X, 850 Y) with a 0.2 s press, and the bar sits at z 10.
inline const MenuBarLayout kStillMenuBar{.row = 950.0f,
                                         .wiggleSeconds = 0.0f,
                                         .next = CanvasPoint{700, 850, 0},
                                         .z = 10,
                                         .moreGamesUnderMenu = true,
                                         .replayInsteadOfMoreGames = false,
                                         .nextPulseSeconds = 0.2f};

// Everything that differs between the common steps, handed over once by each step.
struct StepDescription {
    MenuBarLayout bar;
    std::vector<AdCall> ads{};
    bool adManage = false;
    int foodIndex = 0;  // 0 leaves the chosen recipe alone
    float tableY = 426;
    bool dust = true;
    int handsZ = 12;
    bool handsAfterSoundCheck = false;
    ClipPair clip{};
    bool gate = true;  // input stays off until the first entry switches it on
    FirstEntry firstEntry = FirstEntry::NextFrame;

    // Where Next leads, and whether input is switched off once more before leaving.
    void (*following)() = nullptr;
    bool touchOffBeforeLeaving = false;

    std::vector<SoundEntry> sounds{};
    std::vector<EffectEntry> effects{};
};

}  // namespace gleamplate
