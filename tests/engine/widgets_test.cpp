/*
 * Drives buttons, menus, scroll views and labels with simulated touches and checks who reacts,
 * what is shown and where. Widgets and the scene's own listener append names to one shared log, so
 * comparing the log shows both who got a touch and that nobody else did. Many tests are tables of
 * cases, and most of their loops build a new scene per case so that no widget or press carries
 * over. Drawing is checked by reading single pixels out of a screenshot. World positions count
 * from the lower left, and widgets are placed by their centres unless noted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_cache.h"
#include "engine/widgets/button.h"
#include "engine/widgets/label.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/scroll_view.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// The number in a picture's name is its side in points; the hit ranges worked out in the tests
// below rest on it.
constexpr const char* kSmall = "pictures/red_40.png";
constexpr const char* kBig = "pictures/blue_100.png";
constexpr const char* kOther = "pictures/green_100.png";
constexpr const char* kFont = "fonts/box.ttf";

// A scene with a touch listener that writes into `log`, as do the widgets the tests click.
class WidgetsTest : public testing_support::EngineTest {
protected:
    // The base fixture is set up first, because newScene already needs the director.
    void SetUp() override {
        EngineTest::SetUp();
        newScene();
    }

    void newScene() {
        scene = Scene::create();
        auto& listener = scene->addTouchListener();
        listener.onBegan = [this](const Touch&) { log.push_back("listener"); };
        Director::instance().runScene(scene);
        runFrames(1);
        // Cleared last, so that a test starts with an empty log whatever the previous case left
        // behind.
        log.clear();
    }

    std::shared_ptr<Button> button(const char* picture, Vec2 at, const std::string& name) {
        auto b = Button::create(picture);
        b->setPosition(at);
        // The name is captured by value: the callback outlives this call, and a reference to the
        // argument could dangle.
        b->setOnClick([this, name](Button&) { log.push_back(name); });
        return b;
    }

    std::shared_ptr<MenuItem> item(const char* picture, Vec2 at, const std::string& name) {
        // The second picture is the one shown while the item is pressed.
        auto i = MenuItem::create(picture, kOther, [this, name](MenuItem&) { log.push_back(name); });
        i->setPosition(at);
        return i;
    }

    // Returns the log and empties it in one step, so the next check sees only what happened since.
    std::vector<std::string> takeLog() { return std::exchange(log, {}); }

    std::shared_ptr<Scene> scene;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// --- Who gets a touch ---

struct Stage {
    std::shared_ptr<Menu> menu;
    std::shared_ptr<MenuItem> play;
    std::shared_ptr<Button> lower;
    std::shared_ptr<Button> upper;
};

TEST_F(WidgetsTest, TheTopmostWidgetThatCanTakeATouchTakesItAloneAndTheRestReachesTheListener) {
    struct Case {
        const char* name;
        // Applied after the scene is built; null leaves the stage as it is.
        std::function<void(Stage&)> change;
        Vec2 at;
        Log expected;
    };
    const Case cases[] = {
        {"menu item", nullptr, {100, 100}, {"play"}},
        {"beside the menu's items", nullptr, {100, 200}, {"listener"}},
        {"overlap of two buttons", nullptr, {330, 300}, {"upper"}},
        {"lower button alone", nullptr, {260, 300}, {"lower"}},
        {"upper hidden", [](Stage& s) { s.upper->setVisible(false); }, {330, 300}, {"lower"}},
        {"upper disabled", [](Stage& s) { s.upper->setEnabled(false); }, {330, 300}, {"lower"}},
        {"both disabled",
         [](Stage& s) {
             s.upper->setEnabled(false);
             s.lower->setEnabled(false);
         },
         {330, 300},
         {"listener"}},
        {"lower hidden", [](Stage& s) { s.lower->setVisible(false); }, {260, 300}, {"listener"}},
        {"menu disabled", [](Stage& s) { s.menu->setEnabled(false); }, {100, 100}, {"listener"}},
        {"menu hidden", [](Stage& s) { s.menu->setVisible(false); }, {100, 100}, {"listener"}},
        {"item disabled", [](Stage& s) { s.play->setEnabled(false); }, {100, 100}, {"listener"}},
        {"item hidden", [](Stage& s) { s.play->setVisible(false); }, {100, 100}, {"listener"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newScene();
        // The stage is filled anew for each case, so a widget hidden or disabled by one case does
        // not affect the next.
        Stage s;
        s.play = item(kSmall, {100, 100}, "play");
        s.menu = Menu::create({s.play});
        // This button covers x 250 to 350 and the upper one 310 to 410. A tap at x 330 therefore
        // hits both, and one at x 260 hits the lower one alone.
        s.lower = button(kBig, {300, 300}, "lower");
        s.upper = button(kBig, {360, 300}, "upper");
        // Later children lie on top, so the order of these calls decides which button wins the
        // overlap.
        scene->addChild(s.menu);
        scene->addChild(s.lower);
        scene->addChild(s.upper);
        if (c.change) c.change(s);
        tap(c.at);
        EXPECT_EQ(takeLog(), c.expected);
    }
}

TEST_F(WidgetsTest, LaterMenuItemsLieOnTopOfEarlierOnes) {
    // The first item spans x 250 to 350 and the second 290 to 390. The tap at 320 lies in both and
    // goes to the second; the tap at 260 can only reach the first.
    auto menu = Menu::create({item(kBig, {300, 300}, "first"), item(kBig, {340, 300}, "second")});
    scene->addChild(menu);
    tap({320, 300});
    tap({260, 300});
    EXPECT_EQ(takeLog(), (Log{"second", "first"}));
}

TEST_F(WidgetsTest, DisabledWidgetsAreNotGreyed) {
    auto b = Button::create(kBig);
    auto i = MenuItem::create(kBig, kOther, nullptr);
    scene->addChild(b);
    scene->addChild(Menu::create({i}));
    b->setEnabled(false);
    i->setEnabled(false);
    // The pointer is dereferenced below, so the test has to stop here if there is no picture.
    ASSERT_NE(b->shownPicture(), nullptr);
    EXPECT_EQ(b->shownPicture()->color(), kWhite);
    EXPECT_EQ(b->shownPicture()->opacity(), 255);
    EXPECT_FALSE(i->isPressed());
    EXPECT_EQ(i->color(), kWhite);
    EXPECT_EQ(i->opacity(), 255);
}

// --- Press, slide and release ---

struct Gesture {
    const char* name;
    std::vector<Vec2> path;  // press at the first point, move through the others, release at the last
    // How many clicks the whole gesture must produce, counted after the release.
    int clicks;
};

const Gesture kGestures[] = {
    {"tap inside", {{200, 200}}, 1},
    {"slide inside", {{200, 200}, {210, 190}, {215, 215}}, 1},
    {"release outside", {{200, 200}, {400, 200}}, 0},
    {"slide off and back", {{200, 200}, {400, 200}, {205, 200}}, 1},
    {"start outside, end inside", {{400, 200}, {200, 200}}, 0},
};

TEST_F(WidgetsTest, ButtonsAndMenuItemsClickOnlyOnAReleaseInsideWhatWasPressed) {
    // Both kinds of widget go through the same gestures and must behave alike; the trace says
    // which one failed.
    for (const bool useMenu : {false, true}) {
        for (const Gesture& g : kGestures) {
            SCOPED_TRACE(std::string(useMenu ? "menu item: " : "button: ") + g.name);
            newScene();
            // Both widgets are created, but only the one under test joins the scene. They share a
            // log name, so the count below needs no distinction.
            auto b = button(kBig, {200, 200}, "click");
            auto i = item(kBig, {200, 200}, "click");
            if (useMenu)
                scene->addChild(Menu::create({i}));
            else
                scene->addChild(b);
            const auto pressed = [&] { return useMenu ? i->isPressed() : b->isPressed(); };
            press(g.path.front());
            for (std::size_t k = 1; k < g.path.size(); ++k) {
                moveFinger(g.path[k]);
                // The widget spans x 150 to 250, and the points in the table either lie well
                // inside it or at x 400, so comparing x is enough.
                const bool inside = g.path[k].x < 250;
                // Being inside is not sufficient: a gesture that began outside never presses the
                // widget, even when the finger slides onto it.
                EXPECT_EQ(pressed(), inside && g.path.front().x < 250) << "after move " << k;
            }
            release(g.path.back());
            EXPECT_FALSE(pressed());
            // Only clicks are counted, because a press that starts outside also leaves "listener"
            // in the log.
            EXPECT_EQ(std::count(log.begin(), log.end(), "click"), g.clicks);
        }
    }
}

TEST_F(WidgetsTest, MenuItemShowsItsPressedPictureWhilePressedAndClickingDoesNotReachAnotherItem) {
    int firstClicks = 0;
    auto first = MenuItem::create(kBig, kOther, [&](MenuItem&) { ++firstClicks; });
    first->setPosition({200, 200});
    auto second = item(kBig, {400, 200}, "second");
    scene->addChild(Menu::create({first, second}));
    press({200, 200});
    // Finds the picture currently on show as the first visible child. The cast is unchecked and
    // relies on the item's visible children being sprites.
    const auto shown = [&] {
        for (const auto& c : first->children())
            if (c->isVisible()) return std::static_pointer_cast<Sprite>(c)->texture();
        return std::shared_ptr<Texture>();
    };
    // The cache hands out the same texture object for the same path, so comparing pointers
    // identifies the picture.
    EXPECT_EQ(shown(), Director::instance().textures().get(kOther));
    moveFinger({400, 200});  // onto the other item: it is not pressed and does not click
    EXPECT_FALSE(second->isPressed());
    release({400, 200});
    EXPECT_EQ(shown(), Director::instance().textures().get(kBig));
    EXPECT_EQ(firstClicks, 0);
    // Neither the second item nor the scene's listener got anything: the touch stays with the item
    // it began on.
    EXPECT_EQ(takeLog(), Log{});
}

TEST_F(WidgetsTest, PressingZoomsTheButtonPictureByItsZoomScale) {
    for (const float zoom : {0.1f, 0.0f, 0.25f}) {
        SCOPED_TRACE(zoom);
        newScene();
        auto b = button(kBig, {200, 200}, "b");
        // The value 0.1 is left unset on purpose, so that round checks the default zoom.
        if (zoom != 0.1f) b->setZoomScale(zoom);
        scene->addChild(b);
        press({200, 200});
        // The zoom is added to the normal scale: 0.25 gives 1.25, and 0 leaves the picture
        // unchanged.
        EXPECT_FLOAT_EQ(b->shownPicture()->scale(), 1 + zoom);
        EXPECT_FLOAT_EQ(b->scale(), 1);  // the touch area does not grow
        release({200, 200});
        EXPECT_FLOAT_EQ(b->shownPicture()->scale(), 1);
    }
}

TEST_F(WidgetsTest, ATouchDisabledBadgePassesTheTouchToTheBottleBelow) {
    auto bottle = button(kBig, {300, 300}, "bottle");
    auto badge = button(kSmall, {300, 300}, "badge");
    scene->addChild(bottle);
    scene->addChild(badge);
    // The badge lies on top and stays visible and enabled; it merely stops taking touches, so the
    // bottle at the same place gets them.
    badge->setTouchEnabled(false);
    tap({300, 300});
    EXPECT_EQ(takeLog(), Log{"bottle"});
    badge->setTouchEnabled(true);
    tap({300, 300});
    EXPECT_EQ(takeLog(), Log{"badge"});
}

TEST_F(WidgetsTest, AHitAreaLargerThanThePictureTakesTouchesAroundItAndKeepsThePictureCentred) {
    auto b = button(kSmall, {200, 200}, "b");
    // The area now spans 150 to 250 on both axes, while the 40-point picture covers just 180 to
    // 220.
    b->setHitAreaSize({100, 100});
    scene->addChild(b);
    struct Case {
        Vec2 at;
        Log expected;
    };
    // The points 245 and 155 are outside the picture but inside the area. The points 256 and 144
    // lie 6 beyond its edges and fall through to the listener.
    const Case cases[] = {
        {{200, 200}, {"b"}},        {{245, 200}, {"b"}},        {{200, 155}, {"b"}},
        {{256, 200}, {"listener"}}, {{200, 144}, {"listener"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        tap(c.at);
        EXPECT_EQ(takeLog(), c.expected);
    }
    const Sprite& picture = *b->shownPicture();
    EXPECT_EQ(picture.contentSize(), (Size{40, 40}));
    // Both the area and the picture must be centred on the button's position, or the picture would
    // shift when the area grows.
    EXPECT_EQ(picture.convertToWorldSpace(picture.contentSize().centre()), (Vec2{200, 200}));
}

// --- Scroll views ---

// A vertical list of 10 buttons, 100 points apart, in a 200x300 frame standing at (100, 100).
class ScrollViewTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        build(ScrollView::Direction::Vertical);
    }

    // Can be called again within a test: it starts a new scene and replaces the view and its
    // buttons, which puts the list back at its starting end.
    void build(ScrollView::Direction d) {
        newScene();
        view = ScrollView::create(d, {200, 300});
        // The position is the frame's lower-left corner, so the frame covers x 100 to 300 and y
        // 100 to 400 in the world.
        view->setPosition({100, 100});
        view->setInnerSize(d == ScrollView::Direction::Vertical ? Size{200, 1000} : Size{1000, 300});
        buttons.clear();
        for (int i = 0; i < 10; ++i) {
            // Button 0 is at the top (vertical) or at the left end (horizontal).
            const float along = 50 + 100 * static_cast<float>(i);
            // The y axis points up, so the vertical list counts down from 1000: button 0 gets y
            // 950 and button 9 gets y 50.
            const Vec2 at = d == ScrollView::Direction::Vertical ? Vec2{100, 1000 - along} : Vec2{along, 150};
            buttons.push_back(button(kSmall, at, "b" + std::to_string(i)));
            view->innerContainer().addChild(buttons.back());
        }
        scene->addChild(view);
        runFrames(1);
    }

    std::shared_ptr<ScrollView> view;
    std::vector<std::shared_ptr<Button>> buttons;
};

TEST_F(ScrollViewTest, StartsAtItsTopOrLeftEnd) {
    for (const auto d : {ScrollView::Direction::Vertical, ScrollView::Direction::Horizontal}) {
        SCOPED_TRACE(d == ScrollView::Direction::Vertical ? "vertical" : "horizontal");
        build(d);
        const Vec2 first = buttons[0]->convertToWorldSpace(buttons[0]->contentSize().centre());
        // Vertically the content's top, y 1000, meets the frame's top at world y 400, so button 0
        // at 950 appears at 350. Horizontally the left ends meet, which puts its x of 50 at 150.
        const Vec2 expected = d == ScrollView::Direction::Vertical ? Vec2{200, 350} : Vec2{150, 250};
        EXPECT_EQ(first, expected);
        tap(expected);
        EXPECT_EQ(takeLog(), Log{"b0"});
    }
}

TEST_F(ScrollViewTest, ATapClicksAButtonAndADragScrollsWithoutClicking) {
    struct Case {
        const char* name;
        Vec2 to;
        Log expected;
        // Zero means that the view must not move at all, which the loop checks separately.
        float scrolledAtLeast;
    };
    // Button 1 sits at (200, 250) in the world at the start.
    const Case cases[] = {
        {"tap", {200, 250}, {"b1"}, 0},
        {"jiggle along the axis below the threshold", {200, 256}, {"b1"}, 0},
        {"drag across the axis", {215, 250}, {"b1"}, 0},
        {"drag of 100 points", {200, 350}, {}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(ScrollView::Direction::Vertical);
        const float start = view->scrollOffset();
        drag({200, 250}, c.to);
        EXPECT_EQ(takeLog(), c.expected);
        // A lower bound is used because the list may glide on a little after the finger lifts.
        EXPECT_GE(view->scrollOffset() - start, c.scrolledAtLeast);
        if (c.scrolledAtLeast == 0) {
            EXPECT_EQ(view->scrollOffset(), start);
        }
        EXPECT_FALSE(buttons[1]->isPressed());
    }
}

TEST_F(ScrollViewTest, ButtonsOutsideTheFrameTakeNoTouches) {
    // Button 3 lies at y = 50 in the world, below the frame: hidden by the clip.
    EXPECT_EQ(buttons[3]->convertToWorldSpace(buttons[3]->contentSize().centre()), (Vec2{200, 50}));
    tap({200, 50});
    EXPECT_EQ(takeLog(), Log{"listener"});
}

TEST_F(ScrollViewTest, SwitchingTheViewOffSilencesItsButtonsAndOnRestoresThem) {
    const std::function<void(bool)> switches[] = {[this](bool on) { view->setEnabled(on); },
                                                  [this](bool on) { view->setTouchEnabled(on); }};
    for (std::size_t k = 0; k < std::size(switches); ++k) {
        SCOPED_TRACE(k == 0 ? "enabled" : "touch enabled");
        build(ScrollView::Direction::Vertical);
        switches[k](false);
        tap({200, 350});
        EXPECT_EQ(takeLog(), Log{"listener"});
        // The view itself holds back the touches and leaves its buttons' own flags alone; that is
        // why switching it on again restores them without further work.
        EXPECT_TRUE(buttons[0]->isEnabled());
        EXPECT_TRUE(buttons[0]->isTouchEnabled());
        switches[k](true);
        tap({200, 350});
        EXPECT_EQ(takeLog(), Log{"b0"});
    }
}

TEST_F(ScrollViewTest, AFlingGlidesOnAndSettlesWithinTheEnds) {
    drag({200, 150}, {200, 350}, 5);
    const float atRelease = view->scrollOffset();
    EXPECT_TRUE(view->isMoving());
    advance(3);
    // The list must travel well beyond the point of release, so a mere rounding difference does
    // not pass for a glide.
    EXPECT_GT(view->scrollOffset(), atRelease + 50);
    EXPECT_FALSE(view->isMoving());
    EXPECT_GE(view->scrollOffset(), view->minOffset());
    EXPECT_LE(view->scrollOffset(), view->maxOffset());
}

TEST_F(ScrollViewTest, PulledPastAnEndItSpringsBackWithBounceAndStopsThereWithout) {
    for (const bool bounce : {true, false}) {
        SCOPED_TRACE(bounce ? "bounce" : "no bounce");
        build(ScrollView::Direction::Vertical);
        view->setBounce(bounce);
        // A newly built view rests at its minimum offset, which is the top of the list.
        const float top = view->minOffset();
        press({200, 350});
        moveFinger({200, 300});
        moveFinger({200, 250});  // dragging down at the top pulls past the end
        if (bounce) {
            // The finger went 100 points past the end. The bound of 10 leaves room for a pull that
            // follows the finger less than fully.
            EXPECT_LT(view->scrollOffset(), top - 10);
        } else {
            EXPECT_EQ(view->scrollOffset(), top);
        }
        release({200, 250});
        advance(2);
        EXPECT_NEAR(view->scrollOffset(), top, 0.001f);
        // The press began on button 0, but it turned into a drag and must not click, even when the
        // list could not move.
        EXPECT_EQ(takeLog(), Log{});
    }
}

TEST_F(ScrollViewTest, ScrollsToAnEndAtOnceOrOverTheGivenTime) {
    view->scrollToBottom(0);
    EXPECT_EQ(view->scrollOffset(), view->maxOffset());
    view->scrollToTop(0.5f);
    // Half of the 0.5 s has passed here, so the list must be between the ends; the next step
    // brings the total to 0.55 s and must land exactly on the end.
    advance(0.25f);
    EXPECT_GT(view->scrollOffset(), view->minOffset());
    EXPECT_LT(view->scrollOffset(), view->maxOffset());
    advance(0.3f);
    EXPECT_EQ(view->scrollOffset(), view->minOffset());
    view->scrollToLeft(0);  // not this view's axis
    EXPECT_EQ(view->scrollOffset(), view->minOffset());
}

TEST_F(ScrollViewTest, DrawsOnlyInsideItsFrame) {
    // A 100x100 picture half in and half out of the frame's right edge, which is at x = 300.
    auto s = Sprite::create(kOther);
    // The content's origin is at (100, -600) in the world, so this becomes (300, 250) and the
    // picture spans x 250 to 350.
    s->setPosition({200, 850});
    view->innerContainer().addChild(s);
    int w = 0, h = 0;
    const auto pixels = screenshot(w, h);
    // Pixels per point, since the screenshot need not have the size of the visible area.
    const float scale = static_cast<float>(w) / visibleSize.width;
    const auto at = [&](Vec2 p) {
        // Image rows count from the top while world y counts from the bottom, hence the flip.
        return pixel(pixels, w, static_cast<int>(p.x * scale), static_cast<int>((visibleSize.height - p.y) * scale));
    };
    // The picture's centre is at (300, 250) in the world.
    EXPECT_EQ(at({290, 250}).g, 255);
    // Ten points beyond the frame's edge the picture would still be green, so a dark pixel here
    // shows that it was clipped.
    EXPECT_EQ(at({310, 250}).g, 0);
    EXPECT_EQ(at({290, 250}).r, 0);
}

// --- Labels ---

TEST_F(WidgetsTest, LabelSizeFollowsItsTextAndDimensions) {
    // Every glyph of the test font advances by half an em, and a line is one em high.
    struct Case {
        const char* text;
        Size dimensions;
        Size expected;  // in em
    };
    // A dimension of 0 leaves that side to the text. At 20 points per em a glyph is 10 wide, so
    // "abcd abcd" needs 90 points and wraps at the space in a box of 60: 3 em wide and two lines
    // high.
    const Case cases[] = {
        {"ab", {}, {1, 1}},         {"abcd", {}, {2, 1}},           {"ab\nabcd", {}, {2, 2}},
        {"abcd", {100, 0}, {5, 1}}, {"abcd abcd", {60, 0}, {3, 2}}, {"ab", {80, 60}, {4, 3}},
    };
    const float em = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto label = Label::create(c.text, kFont, em);
        label->setDimensions(c.dimensions);
        EXPECT_EQ(label->contentSize(), (Size{c.expected.width * em, c.expected.height * em}));
    }
    auto label = Label::create("ab", kFont, em);
    // Changing the text or the font size must update the size at once: six glyphs of half an em
    // make 3 em, and doubling the font size doubles both sides.
    label->setText("abcdef");
    EXPECT_EQ(label->contentSize(), (Size{3 * em, em}));
    label->setFontSize(2 * em);
    EXPECT_EQ(label->contentSize(), (Size{6 * em, 2 * em}));
}

TEST_F(WidgetsTest, LabelRendersOnlyWhenItsTextChanges) {
    auto label = Label::create("ab", kFont, 20);
    const auto first = label->texture();
    ASSERT_NE(first, nullptr);
    label->setColor({255, 0, 0, 255});
    // Setting the same text again must not count as a change, and neither must the colour set just
    // before or the frames run below.
    label->setText("ab");
    scene->addChild(label);
    runFrames(3, 1.0f / 60, true);
    EXPECT_EQ(label->texture(), first);
    label->setText("abc");
    EXPECT_NE(label->texture(), first);
}

TEST_F(WidgetsTest, LabelAlignsItsTextInItsBoxAndTintsItWithItsColour) {
    // "ab" is 20 points wide in a 100-point box whose left edge is at x = 100; each glyph is a box inked over
    // its middle 6 of 10 points.
    struct Case {
        Label::Align align;
        // The middle of the text's first glyph, which is where ink must show for this alignment.
        float inkedX;
    };
    // The box spans x 100 to 200 and the text takes 20 of it, starting at 100, 140 or 180. Adding
    // half of a 10-point glyph gives 105, 145 and 185.
    const Case cases[] = {{Label::Align::Left, 105}, {Label::Align::Centre, 145}, {Label::Align::Right, 185}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inkedX);
        newScene();
        auto label = Label::create("ab", kFont, 20);
        label->setDimensions({100, 20});
        label->setAlignment(c.align);
        label->setColor({255, 0, 0, 255});
        label->setPosition({150, 500});
        scene->addChild(label);
        int w = 0, h = 0;
        const auto pixels = screenshot(w, h);
        const float scale = static_cast<float>(w) / visibleSize.width;
        const auto at = [&](float x) {
            return pixel(pixels, w, static_cast<int>(x * scale), static_cast<int>((visibleSize.height - 500) * scale));
        };
        // All three places are probed in each case, so text drawn in the wrong place fails twice:
        // ink where there should be none, and none where it belongs.
        for (const float x : {105.0f, 145.0f, 185.0f}) {
            const Color p = at(x);
            EXPECT_EQ(p.r, x == c.inkedX ? 255 : 0) << "at x " << x;
            // Pure red removes the green channel, so any green would mean that the text was not
            // tinted.
            EXPECT_EQ(p.g, 0) << "at x " << x;
        }
    }
}

}  // namespace
