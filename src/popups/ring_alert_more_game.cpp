/*
 * Shows a scrolling two-column list of other games, where a tap on a slot opens its store link.
 * When the global icon set is complete the list is built at once; otherwise a document is fetched,
 * its rows are copied into global arrays, the list is built hidden, and the icons are fetched one
 * after another, the first one revealing the list. AlertIndex_MoreGame is the switch for all this:
 * once it is no longer kMoreGamesList, late answers are dropped. Names, links and textures are
 * kept in globals, so a later pop-up can show them without fetching.
 */
#include "popups/ring_alert_more_game.h"

#include <algorithm>

#include "app/admob_helper.h"
#include "app/game_state.h"
#include "app/sound.h"
#include "engine/actions/action.h"
#include "engine/core/director.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "engine/widgets/button.h"
#include "engine/widgets/label.h"
#include "engine/widgets/scroll_view.h"
#include "popups/popup_gate.h"
#include "popups/store_links.h"
#include "popups/web_document.h"

namespace gleamplate {

using namespace engine;

namespace {

constexpr int kBackdropOpacity = 145;
// Above the list, which is added at the default depth, so the waiting picture covers it until
// showList() removes the layer.
constexpr int kConnectingZ = 15;
constexpr float kRowHeight = 128;
// kSlots must be even: the division rounds down, and the last slot of an odd count would be placed
// at y = -60, below the scrolled area.
constexpr int kRows = RingAlert_MoreGame::kSlots / 2;  // two games a row
constexpr float kInnerHeight = kRows * kRowHeight;
// A hundred games of three short members each fit in a few tens of kilobytes.
constexpr std::size_t kListDocumentBytes = 256 * 1024;
// A name beside its icon: no longer than a slot shows, which few names reach.
constexpr std::size_t kNameLetters = 24;
// fitName() measures with this font and size and addNames() draws with them; if the two differed,
// the cut would fall in the wrong place.
constexpr const char* kNameFont = "Arial_Rounded_MT_Bold.ttf";
constexpr float kNameSize = 18;
// From the name's left edge to the slot's arrow.
constexpr float kNameWidth = 200;

// `name` on one line, without the letters that would run past the slot's arrow.
std::string fitName(std::string name) {
    // A line break or a tab from the service would stack the name over the slots below it.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, ' ');
    // Measured again after each dropped letter, so the longest beginning that fits is kept. An
    // empty name ends the loop.
    while (!name.empty() && Label::lineWidth(name, kNameFont, kNameSize) > kNameWidth) {
        // Drop the last letter whole: its continuation bytes, then the byte that starts it.
        while (!name.empty()) {
            const auto last = static_cast<unsigned char>(name.back());
            name.pop_back();
            // UTF-8 continuation bytes have the top bits 10. For a final é (0xC3 0xA9), 0xA9 &
            // 0xC0 is 0x80, so the loop goes on; 0xC3 & 0xC0 is 0xC0, so it stops with both bytes
            // gone. A plain ASCII letter stops it after one byte.
            if ((last & 0xc0) != 0x80) break;
        }
    }
    return name;
}

// Two kinds of coordinates are mixed here: centre and spinner are canvas positions to be
// multiplied by the layout factors, while close and listHeight are in the panel's own space and
// scale along with it.
struct Layout {
    Vec2 centre;
    const char* panel;
    float listHeight;
    const char* slot;
    const char* frame;
    Vec2 close;
    Vec2 spinner;
};

Layout layoutFor(int orientation) {
    if (orientation == kLandscape)
        return {{512, 384}, "web_moregameAlert.png", 435, "game_box.png", "web_alert_upper.png", {788, 636},
                {512, 360}};
    return {{384, 512}, "web_moregameAlert1.png", 920, "game_box1.png", "web_alert_upper1.png", {704, 987}, {384, 492}};
}

}  // namespace

std::shared_ptr<RingAlert_MoreGame> RingAlert_MoreGame::create() {
    auto alert = std::make_shared<RingAlert_MoreGame>();
    return alert->init() ? alert : nullptr;
}

// Both are checked because they appear at different times: buildList() makes the list and
// showList() the listener, so neither exists while the document is on its way.
void RingAlert_MoreGame::TouchStatus(bool on) {
    if (touchListener) touchListener->setEnabled(on);
    if (gameList) gameList->setTouchEnabled(on);
}

// False while the document is awaited and also while the list is built but still hidden, before
// its first icon.
bool RingAlert_MoreGame::isListShown() const { return listPanel && listPanel->isVisible(); }

// Takes one of three ways: show the list from the globals, give up when offline, or start
// fetching. The offline way also returns true, because the pop-up has to enter the tree for its
// scheduled removal to run.
bool RingAlert_MoreGame::init() {
    if (AlertIndex_MoreGame != kMoreGamesList) return false;
    const Size visible = Director::instance().visibleSize();
    // Landscape positions are written for a 1024 x 768 canvas, so the factors count from that canvas there.
    const bool landscape = deviceOrientation == kLandscape;
    // A portrait area of 1080 x 1920 gives 1.40625 and 1.875. Positions use both factors, while
    // the panel uses the smaller, 1.40625, and so is not distorted.
    layoutScaleX = visible.width / (landscape ? 1024.0f : 768.0f);
    layoutScaleY = visible.height / (landscape ? 768.0f : 1024.0f);
    layoutScale = std::min(layoutScaleX, layoutScaleY);
    Director::instance().textures().purgeUnused();

    // The flag is set once the last icon of the chain has arrived, so the textures, names and
    // links are taken from the globals and nothing is requested.
    if (isLoadedAllImageFromServer == 1) {
        buildList(false);
        for (int i = 0; i < kSlots; ++i)
            gameIcons[static_cast<std::size_t>(i)]->setTexture(webTexture[static_cast<std::size_t>(i)]);
        addNames();
        showList();
        return true;
    }
    if (!AdmobHelper::isInternetConnected()) {
        closeOffline();
        return true;
    }
    const Layout l = layoutFor(deviceOrientation);
    auto connecting = Layer::create();
    connectingLayer = connecting.get();
    addChild(connecting, kConnectingZ);
    auto veil = Sprite::create("web_connecting_alert.png");
    veil->setPosition({l.centre.x * layoutScaleX, l.centre.y * layoutScaleY});
    // The veil is stretched by both factors to cover the screen; the spinner takes the single
    // smaller one, as uneven scaling would make it wobble while it turns.
    veil->setScale(layoutScaleX, layoutScaleY);
    veil->setOpacity(kBackdropOpacity);
    connectingLayer->addChild(veil);
    auto spinner = Sprite::create("web_progress_loading.png");
    spinner->setPosition({l.spinner.x * layoutScaleX, l.spinner.y * layoutScaleY});
    spinner->setScale(layoutScale);
    spinner->run(repeatForever(rotateBy(1.5f, 360)));
    connectingLayer->addChild(spinner);
    fetchDocument();
    return true;
}

void RingAlert_MoreGame::closeOffline() {
    AlertIndex_MoreGame = 0;
    RingIndex = kPopupClosed;
    // A poster that is on screen keeps its state; the same check stands wherever this pop-up would
    // mark the poster as closed.
    if (isWebPosterLoaded != kPosterShowing) isWebPosterLoaded = kPosterClosed;
    // Not yet in the tree during the set-up: it leaves with the next frame, having shown nothing.
    setVisible(false);
    scheduleOnce("closeOffline", 0, [this] {
        unscheduleAll();
        removeFromParent(true);
    });
    platform().showMessage("No connection to store", "Please check your internet connection and try again");
}

// With `hidden` the nodes are made but not shown, so that icons can be put in as they arrive. The
// panel starts at scale 0 either way, and showList() has to grow it.
void RingAlert_MoreGame::buildList(bool hidden) {
    const Layout l = layoutFor(deviceOrientation);
    const Vec2 centre{l.centre.x * layoutScaleX, l.centre.y * layoutScaleY};

    auto dim = Sprite::create("black_screen.png");
    dim->setPosition(centre);
    // The dimmer is a picture of the portrait canvas: stretched to the whole visible area in either orientation.
    const Size screen = Director::instance().visibleSize();
    dim->setScale(screen.width / dim->contentSize().width, screen.height / dim->contentSize().height);
    dim->setOpacity(kBackdropOpacity);
    dim->setVisible(!hidden);
    dimBackdrop = dim.get();
    addChild(dim);

    auto panel = Sprite::create(l.panel);
    panel->setPosition(centre);
    panel->setScale(0);
    panel->setVisible(!hidden);
    listPanel = panel.get();
    addChild(panel);

    const Size panelSize = listPanel->contentSize();
    auto list = ScrollView::create(ScrollView::Direction::Vertical, {panelSize.width, l.listHeight});
    list->setPosition({0, 18});
    // The inner area is as tall as all the rows together, and the view scrolls over it when it is
    // taller than listHeight.
    list->setInnerSize({panelSize.width, kInnerHeight});
    list->setBounce(true);
    gameList = list.get();
    listPanel->addChild(list);

    for (int i = 0; i < kSlots; ++i) {
        auto slotButton = Button::create(l.slot);
        // The index is captured for the click and is the same one used for the global link, name
        // and texture arrays, so slot order and array order must stay equal.
        slotButton->setOnClick([this, i](Button&) { onwebMoreApp(i); });
        slotButton->setTag(i);
        slotButton->setZoomScale(0.01f);
        gameSlots[static_cast<std::size_t>(i)] = slotButton.get();
        gameList->innerContainer().addChild(slotButton);
    }
    // Two columns, slot 0 at the top left; each row 128 below the one above.
    for (int i = 0; i < kSlots; ++i) {
        const float x = i % 2 == 0 ? 192 : 560;
        const int row = i / 2;
        // y counts upward, so rows are subtracted from the top. Slot 5 is odd and in row 5 / 2 =
        // 2: x = 560, y = kInnerHeight - 60 - 256.
        const float y = kInnerHeight - 60 - static_cast<float>(row) * kRowHeight;
        gameSlots[static_cast<std::size_t>(i)]->setPosition({x, y});
        auto icon = Sprite::create("web_icon.png");
        icon->setPosition({59, 59.5f});
        gameIcons[static_cast<std::size_t>(i)] = icon.get();
        gameSlots[static_cast<std::size_t>(i)]->addChild(icon);
    }

    // Added after the list so that it is drawn over the list's edges, and with touch off so that
    // it does not take taps meant for the slots beneath it.
    auto frame = Button::create(l.frame);
    frame->setZoomScale(0);
    frame->setTouchEnabled(false);
    frame->setPosition(deviceOrientation == kLandscape ? Vec2{415.5f, 338} : panelSize.centre());
    panelFrame = frame.get();
    listPanel->addChild(frame);

    auto close = Button::create("web_close.png");
    close->setZoomScale(0.01f);
    close->setOnClick([this](Button&) { onwebClose(); });
    close->setPosition(l.close);
    closeButton = close.get();
    listPanel->addChild(close);

    // The title scene's hidden fetcher, shrunk to nothing far off screen, must never take a touch: a view of no
    // size cannot tell where a finger is.
    if (scaleX() == 0 || scaleY() == 0) {
        // The scale is looked at just once, so it has to be set before the list is built.
        gameList->setEnabled(false);
        closeButton->setEnabled(false);
    }
}

// Needs the slots from buildList(). It goes through every slot, so those beyond the document's
// rows show whatever webStrName already holds.
void RingAlert_MoreGame::addNames() {
    for (int i = 0; i < kSlots; ++i) {
        auto name = Label::create(fitName(webStrName[static_cast<std::size_t>(i)]), kNameFont, kNameSize);
        name->setAlignment(Label::Align::Left);
        name->setColor({0, 0, 0, 255});
        // Anchored at the left edge, so names of different lengths all start at x = 120 and end by
        // 120 + 200 = 320.
        name->setAnchor({0, 0.5f});
        name->setPosition({120, 90});
        gameSlots[static_cast<std::size_t>(i)]->addChild(name);
    }
}

void RingAlert_MoreGame::showList() {
    // Called once for each icon that arrives; the missing listener marks the first call. Without
    // this test the pop-in would start again with every icon.
    if (!touchListener) {
        touchListener = &addTouchListener();
        touchListener->onBegan = [](const Touch&) {};
        touchListener->onMoved = [](const Touch& t) {
            debugLog("Move: X= %f  and  Y=%f", static_cast<double>(t.location.x), static_cast<double>(t.location.y));
        };
        touchListener->onEnded = [](const Touch&) {};
        listPanel->run(sequence(scaleTo(0.5f, 1.1f * layoutScale), scaleTo(0.2f, layoutScale)));
        if (connectingLayer) {
            connectingLayer->removeFromParent(true);
            connectingLayer = nullptr;
        }
    }
    dimBackdrop->setVisible(true);
    listPanel->setVisible(true);
}

void RingAlert_MoreGame::fetchDocument() {
    web_document::Request request;
    request.path = "/webservice/api/moregames/6";
    request.fileName = "moregame.json";
    request.tag = "GET test1";
    request.arrayName = "moregame";
    // This order sets the columns of a row: 0 is the icon address, 1 the store link, 2 the name.
    request.members = {"icon", "ituneslink", {"appname", kNameLetters}};
    request.maxBodyBytes = kListDocumentBytes;
    // Caps the rows, which are copied below into global arrays by index.
    request.maxRows = kMoreGamesSlots;
    request.logsDump = true;
    std::weak_ptr<Node> self = weak_from_this();
    web_document::fetch(request, weak_from_this(), [this, self](const web_document::Result& result) {
        // A replaced scene lingers until the end of its last frame; its answers are dropped as if it were gone.
        if (self.expired() || !isRunning() || !parent() || AlertIndex_MoreGame != kMoreGamesList) return;
        documentPath = result.documentPath;
        // A failed request takes away the waiting layer but leaves this node in the tree; a
        // document with nothing to show removes the whole pop-up.
        if (result.outcome == web_document::Outcome::RequestFailed) {
            unscheduleAll();
            if (connectingLayer) connectingLayer->removeFromParent(true);
            connectingLayer = nullptr;
            endChain();
            if (isWebPosterLoaded != kPosterShowing) isWebPosterLoaded = kPosterClosed;
            return;
        }
        if (result.outcome == web_document::Outcome::NothingToShow) {
            endChain();
            removeFromParent(true);
            return;
        }
        for (std::size_t i = 0; i < result.rows.size(); ++i) {
            webStrIconURL[i] = result.rows[i][0];
            webStrMoregameURL[i] = result.rows[i][1];
            webStrName[i] = result.rows[i][2];
            debugLog("URL Value icon is%zu: %s", i, webStrIconURL[i].c_str());
            debugLog("URL Value ituneslink is%zu: %s", i, webStrMoregameURL[i].c_str());
            debugLog("URL Value appname is%zu: %s", i, webStrName[i].c_str());
        }
        store_links::keepWebLinks({webStrMoregameURL.data(), result.rows.size()}, "more-games list");
        buildList(true);
        addNames();
        // Only the first icon is requested here. gameIconCompletion() asks for each following one,
        // so a single request is under way at a time.
        getProfilePictureFromServer(webStrIconURL[0]);
    });
}

void RingAlert_MoreGame::getProfilePictureFromServer(const std::string& url) {
    std::weak_ptr<Node> self = weak_from_this();
    // An address that cannot be fetched ends the chain like a failed icon: the list stays incomplete.
    web_document::fetchPicture(url, web_document::PictureUse::GameIcon, weak_from_this(),
                               [this, self](std::shared_ptr<Texture> texture) {
                                   if (self.expired() || !isRunning() || !parent()) return;
                                   gameIconCompletion(std::move(texture));
                               });
}

// Clearing the index also makes the guards in the callbacks drop any answer that comes later.
void RingAlert_MoreGame::endChain() {
    AlertIndex_MoreGame = 0;
    RingIndex = kPopupClosed;
}

void RingAlert_MoreGame::gameIconCompletion(std::shared_ptr<Texture> texture) {
    // A failed icon ends the chain quietly; only leaving the title scene tells anyone.
    if (!texture || AlertIndex_MoreGame != kMoreGamesList) return;
    if (!isSplash) {
        endChain();
        return;
    }
    const auto n = static_cast<std::size_t>(nextIconIndex);
    // The sprite gets its copy of the pointer first; after the move into the global array
    // `texture` is empty.
    gameIcons[n]->setTexture(texture);
    webTexture[n] = std::move(texture);
    ++nextIconIndex;
    showList();
    // With a CallCount of 3, the first two icons each request the next one; the third raises the
    // index to 3, which requests nothing and marks the set as complete. A failed icon returns
    // earlier, so the mark is not set.
    if (nextIconIndex <= CallCount - 1)
        getProfilePictureFromServer(webStrIconURL[static_cast<std::size_t>(nextIconIndex)]);
    if (nextIconIndex >= CallCount) isLoadedAllImageFromServer = 1;
}

void RingAlert_MoreGame::onwebMoreApp(int tag) {
    // closing_ is needed besides the top check, as the slots are still on screen during the
    // closing animation.
    if (!PopupGate::isTop(*this) || closing_) return;
    playSound("button.mp3");
    const std::string& link = webStrMoregameURL[static_cast<std::size_t>(tag)];
    if (store_links::open(link)) debugLog("Request to: %s", link.c_str());
}

void RingAlert_MoreGame::onwebClose() {
    if (closing_) return;
    closing_ = true;
    playSound("button.mp3");
    TouchStatus(false);
    // Settles at full size for 0.3 s, then shrinks for 0.3 s; the globals are released only after
    // that.
    listPanel->run(sequence(scaleTo(0.3f, layoutScale), scaleTo(0.3f, 0), [this] { onwebCloseDelay(); }));
}

void RingAlert_MoreGame::onwebCloseDelay() {
    RingIndex = kPopupClosed;
    if (isWebPosterLoaded != kPosterShowing) isWebPosterLoaded = kPosterClosed;
    unscheduleAll();
    AlertIndex_MoreGame = 0;
    // Comes last, because the tree may hold the final reference and no member may be touched after
    // it is gone.
    removeFromParent(true);
}

}  // namespace gleamplate
