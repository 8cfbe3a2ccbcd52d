#include "popups/ring_alert.h"

#include <algorithm>
#include <cstdio>

#include "app/admob_helper.h"
#include "app/game_state.h"
#include "app/sound.h"
#include "engine/actions/action.h"
#include "engine/core/director.h"
#include "engine/platform/log.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "engine/storage/files.h"
#include "engine/storage/settings.h"
#include "engine/widgets/button.h"
#include "popups/popup_gate.h"
#include "popups/store_links.h"
#include "popups/web_document.h"

namespace gleamplate {

using namespace engine;

namespace {

constexpr int kFirstSlot = 1;
constexpr int kLastSlot = 5;
constexpr int kBackdropOpacity = 145;
// Five slots of a few links each fit in a few kilobytes.
constexpr std::size_t kBannerDocumentBytes = 64 * 1024;

struct Layout {
    const char* placeholder;
    Vec2 start;
    Vec2 high;
    Vec2 low;
    Vec2 centre;
    Vec2 close;
};

Layout layoutFor(int orientation) {
    if (orientation == kLandscape)
        return {"web_poster1.png", {512, -1500}, {512, 414}, {512, 354}, {512, 384}, {885, 655}};
    return {"web_posterPortrait.png", {384, -1500}, {384, 552}, {384, 472}, {384, 512}, {655, 885}};
}

std::string posterFile(int slot) { return files().writableDir() + "webPoster" + std::to_string(slot) + ".png"; }

}  // namespace

std::shared_ptr<RingAlert> RingAlert::create() {
    auto alert = std::make_shared<RingAlert>();
    return alert->init() ? alert : nullptr;
}

RingAlert::~RingAlert() {
    // A poster taken away while it showed (the title scene's play tap) must not leave the next title visit
    // believing that one is up.
    if (mode_ == kTitlePoster && isShown() && !closing_ && isWebPosterLoaded == kPosterShowing)
        isWebPosterLoaded = kPosterSeen;
}

void RingAlert::TouchStatus(bool on) {
    if (touchListener) touchListener->setEnabled(on);
}

bool RingAlert::isShown() const { return posterSprite && isVisible() && posterSprite->isVisible(); }

std::shared_ptr<Texture> RingAlert::savedPoster(int slot) {
    // A poster may still be on its way to the disk.
    RenderTexture::finishBackgroundSaves();
    Renderer* renderer = Director::instance().renderer();
    // The saved poster is our own still, as large as the screen showed it: on a big tablet larger than a poster
    // fetched from the service may be.
    return renderer ? Texture::load(*renderer, posterFile(slot), kAssetPictureBounds) : nullptr;
}

bool RingAlert::init() {
    mode_ = AlertIndex;
    const Size visible = Director::instance().visibleSize();
    // Landscape positions are written for a 1024 x 768 canvas, so the factors count from that canvas there.
    const bool landscape = deviceOrientation == kLandscape;
    layoutScaleX = visible.width / (landscape ? 1024.0f : 768.0f);
    layoutScaleY = visible.height / (landscape ? 768.0f : 1024.0f);
    layoutScale = std::min(layoutScaleX, layoutScaleY);
    Director::instance().textures().purgeUnused();

    if (mode_ == kTitlePoster) {
        // Until its poster arrives the pop-up is invisible, so it neither shows nor holds the title's input.
        setVisible(false);
        if (!AdmobHelper::isInternetConnected()) return true;
        slot_ = settings().getInt(keys::kPosterTurnIndex);
        buildPoster();
        web_document::Request request;
        request.path = "/webservice/api/banner/6";
        request.fileName = "bannerFile.json";
        request.tag = "GET test1";
        request.arrayName = slot_ >= kFirstSlot && slot_ <= kLastSlot ? "banner" + std::to_string(slot_) : "";
        request.members = {deviceOrientation == kLandscape ? "bannerlandscape" : "bannerportrait", "ituneslink"};
        request.maxBodyBytes = kBannerDocumentBytes;
        std::weak_ptr<Node> self = weak_from_this();
        web_document::fetch(request, weak_from_this(), [this, self](const web_document::Result& result) {
            // A replaced scene lingers until the end of its last frame; its answers are dropped as if it were gone.
            if (self.expired() || !isRunning() || !parent() || AlertIndex != kTitlePoster) return;
            documentPath = result.documentPath;
            if (result.outcome != web_document::Outcome::Read) {
                removeSelf();
                return;
            }
            // The last element wins; an empty array keeps what the globals held.
            for (const auto& row : result.rows) {
                webPosterURL = row[0];
                webPosterGameLink = row[1];
            }
            if (!result.rows.empty()) store_links::keepWebLinks({&webPosterGameLink, 1}, "poster");
            decideCache();
        });
        return true;
    }
    if (mode_ == kCachedPoster) {
        slot_ = settings().getInt(keys::kLastPosterWas);
        auto texture = savedPoster(slot_);
        if (!texture) {
            log("saved poster %d is missing or does not decode", slot_);
            return false;
        }
        buildPoster();
        showPoster(std::move(texture), false);
        return true;
    }
    return false;
}

void RingAlert::buildPoster() {
    const Layout l = layoutFor(deviceOrientation);
    auto poster = Sprite::create(l.placeholder);
    poster->setPosition({l.start.x * layoutScaleX, l.start.y * layoutScaleY});
    poster->setScale(layoutScale);
    poster->setVisible(false);
    posterSprite = poster.get();
    addChild(poster, 0);

    auto close = Button::create("web_close.png");
    close->setZoomScale(0.01f);
    close->setPosition(l.close);
    close->setOnClick([this](Button&) { onwebClose(); });
    closeButton = close.get();
    posterSprite->addChild(close);

    touchListener = &addTouchListener();
    touchListener->onBegan = [this](const Touch& t) { touchBegan(t); };
    touchListener->onMoved = [this](const Touch& t) {
        const Vec2 p = t.location;
        debugLog("Move: X= %f  and  Y=%f", static_cast<double>(p.x), static_cast<double>(p.y));
    };
    touchListener->onEnded = [](const Touch&) {};
}

void RingAlert::removeSelf() {
    AlertIndex = 0;
    RingIndex = kPopupClosed;
    removeFromParent(true);
}

void RingAlert::decideCache() {
    const std::string old = settings().getString(keys::posterGameLink(slot_));
    settings().setString(keys::posterGameLink(slot_), webPosterGameLink);
    if (old != webPosterGameLink) {
        // A new game for this slot: the saved picture shows the old one.
        settings().setBool(keys::posterCached(slot_), false);
        getProfilePictureFromServer(webPosterURL);
        return;
    }
    if (settings().getBool(keys::posterCached(slot_))) {
        if (auto texture = savedPoster(slot_)) {
            isWebPosterLoaded = kPosterShowing;
            showPoster(std::move(texture), false);
            return;
        }
        log("saved poster %d is missing or does not decode; fetching it again", slot_);
    }
    getProfilePictureFromServer(webPosterURL);
}

void RingAlert::getProfilePictureFromServer(const std::string& url) {
    std::weak_ptr<Node> self = weak_from_this();
    web_document::fetchPicture(
        url, web_document::PictureUse::Poster, weak_from_this(), [this, self](std::shared_ptr<Texture> texture) {
            if (self.expired() || !isRunning() || !parent() || !texture || AlertIndex != kTitlePoster || !isSplash)
                return;
            isWebPosterLoaded = kPosterShowing;
            showPoster(std::move(texture), true);
        });
}

void RingAlert::showPoster(std::shared_ptr<Texture> texture, bool save) {
    const Layout l = layoutFor(deviceOrientation);
    auto at = [this](Vec2 p) { return Vec2{p.x * layoutScaleX, p.y * layoutScaleY}; };
    posterSprite->setTexture(std::move(texture));
    posterSprite->setVisible(true);
    setVisible(true);

    auto dim = Sprite::create("black_screen.png");
    dim->setPosition(at(l.centre));
    // The dimmer is a picture of the portrait canvas: stretched to the whole visible area in either orientation.
    const Size screen = Director::instance().visibleSize();
    dim->setScale(screen.width / dim->contentSize().width, screen.height / dim->contentSize().height);
    dim->setOpacity(0);
    dim->run(fadeTo(1, kBackdropOpacity));
    dimBackdrop = dim.get();
    addChild(dim, -1);

    posterSprite->run(sequence(moveTo(0.4f, at(l.high)), moveTo(0.2f, at(l.low)), moveTo(0.2f, at(l.centre))));
    // Kept apart from the slide, so that a close during the slide-in still saves the poster.
    if (save) scheduleOnce("generatePosterImage", 0.8f, [this] { generatePosterImage(); });
}

void RingAlert::generatePosterImage() {
    const Size size = posterSprite->contentSize();
    auto copy = Sprite::create(posterSprite->texture());
    copy->setContentSize(size);
    copy->setPosition({size.width * layoutScale / 2, size.height * layoutScale / 2});
    copy->setScale(layoutScale);
    Sprite* shown = copy.get();
    addChild(copy);
    const int w = static_cast<int>(size.width * layoutScale);
    const int h = static_cast<int>(size.height * layoutScale);
    if (auto target = RenderTexture::create(w, h)) {
        target->begin();
        target->drawNode(*shown);
        target->end();
        // Encoding a poster takes longer than a frame; nothing reads the file before the poster is closed.
        target->saveToFileInBackground(posterFile(slot_), ImageFormat::Png);
    }
    shown->setVisible(false);
}

void RingAlert::touchBegan(const Touch& touch) {
    if (!PopupGate::isTop(*this) || mode_ != kTitlePoster || closing_) return;
    const Vec2 p = touch.location;
    if (closeButton && closeButton->boundingBox().contains(posterSprite->convertToNodeSpace(p))) return;
    if (posterSprite->isVisible() && posterSprite->boundingBox().contains(p)) {
        playSound("button.mp3");
        webPosterGameLink = settings().getString(keys::posterGameLink(slot_));
        if (store_links::open(webPosterGameLink)) debugLog("Request to: %s", webPosterGameLink.c_str());
    }
}

void RingAlert::onwebClose() {
    if (closing_) return;
    closing_ = true;
    playSound("button.mp3");
    TouchStatus(false);
    closeButton->setEnabled(false);
    if (mode_ == kTitlePoster) {
        const Layout l = layoutFor(deviceOrientation);
        auto at = [this](Vec2 p) { return Vec2{p.x * layoutScaleX, p.y * layoutScaleY}; };
        settings().setBool(keys::posterCached(slot_), true);
        settings().setInt(keys::kLastPosterWas, slot_);
        const int next = slot_ + 1;
        settings().setInt(keys::kPosterTurnIndex, next > kLastSlot ? kFirstSlot : next);
        posterSprite->stopAllActions();
        posterSprite->run(sequence(moveTo(0.3f, at(l.high)), moveTo(0.3f, at(l.low)), moveTo(0.4f, at(l.start)),
                                   [this] { onwebCloseDelay(); }));
    } else {
        posterSprite->run(sequence(scaleTo(0.3f, layoutScale), scaleTo(0.3f, 0), [this] { onwebCloseDelay(); }));
    }
}

void RingAlert::onwebCloseDelay() {
    RingIndex = kPopupClosed;
    if (AlertIndex != kCachedPoster) isWebPosterLoaded = kPosterClosed;
    unscheduleAll();
    AlertIndex = 0;
    removeFromParent(true);
}

}  // namespace gleamplate
