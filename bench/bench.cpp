// Plays both recipes through the player with every frame drawn and finished, and prints frame times, scene
// build times, the bare renderer's floor, launch time, peak memory and live nodes and textures against targets.

#include <SDL.h>
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/game_state.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/network/http_client.h"
#include "engine/platform/application.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "engine/storage/files.h"
#include "popups/web_document.h"
#include "screens/last_screen.h"
#include "support/game/game_fixture.h"
#include "support/game/hot_chocolate_1_player.h"
#include "support/game/menu_players.h"
#include "support/game/player.h"
#include "support/game/toast_level9_player.h"
#include "support/hostile_pictures.h"
#include "support/https_server.h"

namespace {

using Clock = std::chrono::steady_clock;

const Clock::time_point processStart = Clock::now();
int rounds = 2;
// Rounds after these are played without drawing: they only count what is left alive.
int drawRounds = 1 << 30;
// When set, every measured frame goes to this file as a line of comma-separated values.
std::FILE* frameLog = nullptr;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

std::string demangle(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    std::string s = status == 0 && name ? name.get() : type.name();
    const std::string prefix = "gleamplate::";
    if (s.starts_with(prefix)) s.erase(0, prefix.size());
    return s;
}

// The name of a scene: its first child of the game's own kind.
std::string sceneName(engine::Scene& scene) {
    for (const auto& c : scene.children()) {
        if (!c) continue;
        const std::string n = demangle(typeid(*c));
        if (n.find("engine::") != 0) return n;
    }
    return demangle(typeid(scene));
}

long peakMemoryKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
    return 0;
}

// Waits until the renderer has really finished the frame, by reading one pixel back.
void finishDrawing(engine::Renderer& r) {
    r.flush();
    SDL_RenderFlush(r.handle());
    std::uint32_t pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r.handle(), &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
}

struct SceneStats {
    std::vector<double> whole;
    std::vector<double> work;
    std::vector<double> calls;
    double build = 0;
};

// Draws each frame at the start of the next one, from a task the director runs first thing every frame. The
// game's own work of a frame is the time between two of these tasks; the drawing is timed inside the task.
class Meter {
public:
    explicit Meter(engine::Renderer& renderer) : renderer_(renderer) {}

    void start() { schedule(); }
    // Draws no more frames (and measures none) from now on.
    void stopDrawing() { drawing_ = false; }
    // Forgets the previous frame, so that the time spent between rounds is not counted.
    void pause() { active_ = false; }
    void resume() {
        // A restart resets the director, which drops the task posted for the next frame.
        schedule();
        active_ = true;
        havePrevious_ = false;
        previousRunning_ = nullptr;
        previousInTransition_ = false;
        current_.clear();
    }
    // Milliseconds from the start of the process to the end of the first drawn frame.
    double launchMs() const { return launchMs_; }
    std::map<std::string, SceneStats>& scenes() { return scenes_; }
    std::vector<std::string>& order() { return order_; }

private:
    void schedule() {
        engine::Director::instance().post([this] { onFrameStart(); });
    }

    void onFrameStart() {
        auto& d = engine::Director::instance();
        // One task a frame: a second one, posted while the first survived, ends here.
        if (d.frameCount() == lastFrame_) return;
        lastFrame_ = d.frameCount();
        const double work = havePrevious_ ? msSince(previousEnd_) : 0;
        engine::Scene* running = d.runningScene();
        const bool inTransition = d.isInTransition();
        // A switch starts a transition, or replaces the scene at once.
        const bool switched =
            (inTransition && !previousInTransition_) || (!previousInTransition_ && running != previousRunning_);
        if (switched || current_.empty()) {
            current_ = "?";
            pendingName_ = true;
        }
        if (pendingName_ && running && !inTransition) {
            current_ = sceneName(*running);
            pendingName_ = false;
            for (auto& s : unnamed_) record(current_, s);
            unnamed_.clear();
        }

        if (!drawing_) {
            schedule();
            return;
        }
        const auto drawStart = Clock::now();
        renderer_.beginFrame();
        d.drawScene();
        finishDrawing(renderer_);
        const int calls = renderer_.drawCalls();
        renderer_.endFrame();
        const double draw = msSince(drawStart);
        if (launchMs_ == 0) launchMs_ = msSince(processStart);

        if (active_ && havePrevious_) {
            const Sample s{work + draw, work, static_cast<double>(calls), switched};
            if (frameLog)
                std::fprintf(frameLog, "%llu,%s,%.3f,%.3f,%d,%d,%d\n", static_cast<unsigned long long>(d.frameCount()),
                             running ? sceneName(*running).c_str() : "", work + draw, work, calls, inTransition ? 1 : 0,
                             switched ? 1 : 0);
            if (pendingName_)
                unnamed_.push_back(s);
            else
                record(current_, s);
        }
        previousRunning_ = running;
        previousInTransition_ = inTransition;
        havePrevious_ = active_;
        previousEnd_ = Clock::now();
        schedule();
    }

    struct Sample {
        double whole, work, calls;
        bool switched;
    };
    void record(const std::string& name, const Sample& s) {
        if (!scenes_.contains(name)) order_.push_back(name);
        auto& st = scenes_[name];
        st.whole.push_back(s.whole);
        st.work.push_back(s.work);
        st.calls.push_back(s.calls);
        if (s.switched) st.build = std::max(st.build, s.whole);
    }

    engine::Renderer& renderer_;
    bool active_ = true;
    bool drawing_ = true;
    bool havePrevious_ = false;
    Clock::time_point previousEnd_;
    engine::Scene* previousRunning_ = nullptr;
    bool previousInTransition_ = false;
    bool pendingName_ = false;
    std::string current_;
    std::vector<Sample> unnamed_;
    std::map<std::string, SceneStats> scenes_;
    std::vector<std::string> order_;
    double launchMs_ = 0;
    std::uint64_t lastFrame_ = 0;
};

bool finalSceneRuns() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene || engine::Director::instance().isInTransition()) return false;
    for (const auto& c : scene->children())
        if (dynamic_cast<gleamplate::LastScreen*>(c.get())) return true;
    return false;
}

class Bench : public testing_support::GameTest {
protected:
    void teach() {
        testing_support::teachWholeGame();
        testing_support::teachToastLevel9Player();
        testing_support::HotMilkPlayer::wantedColour = 2;
    }

    // Plays one recipe from the launch to the final picture. False, with a printed line, if the player got stuck.
    bool play(int recipe, Meter& meter) {
        teach();
        testing_support::RecipeChoicePlayer::wantedRecipe = recipe;
        meter.resume();
        launch();
        testing_support::Player player(*this);
        std::string stuckOn;
        float idle = 0;
        const bool done = player.playUntil(
            [&] {
                if (finalSceneRuns()) return true;
                auto& d = engine::Director::instance();
                // A step scene that no player knows: the recipe cannot be played to its end.
                if (!player.currentLayer() && d.runningScene() && !d.isInTransition()) {
                    idle += 1.0f / 60;
                    if (idle > 30) {
                        stuckOn = sceneName(*d.runningScene());
                        return true;
                    }
                } else {
                    idle = 0;
                }
                return false;
            },
            900);
        meter.pause();
        if (!stuckOn.empty() || !done) {
            std::printf("%s run skipped: no player for step %s\n",
                        recipe == gleamplate::kToast ? "toast" : "hot chocolate",
                        stuckOn.empty() ? "(timed out)" : stuckOn.c_str());
            return false;
        }
        return true;
    }

    // Restarts the game as a fresh launch would, leaving the window open.
    void restart() {
        TearDown();
        SetUp();
    }

    // The bare renderer: two full-screen layers and ten 300x300 sprites, finished every frame.
    double floorMs() {
        auto& r = app().renderer();
        const engine::Size screen = r.visibleSize();
        engine::RenderTarget layer(r, static_cast<int>(screen.width), static_cast<int>(screen.height));
        engine::RenderTarget sprite(r, 300, 300);
        for (auto* t : {&layer, &sprite}) {
            r.pushTarget(*t);
            r.clear({200, 150, 100, 255});
            r.popTarget();
        }
        auto quad = [&](const engine::Texture& t, engine::Rect box, std::uint8_t alpha) {
            const engine::Color c{255, 255, 255, alpha};
            const engine::Vertex q[4] = {{{box.minX(), box.minY()}, c, {0, 1}},
                                         {{box.maxX(), box.minY()}, c, {1, 1}},
                                         {{box.minX(), box.maxY()}, c, {0, 0}},
                                         {{box.maxX(), box.maxY()}, c, {1, 0}}};
            r.drawQuad(&t, engine::kBlendNormal, q);
        };
        std::vector<double> times;
        for (int f = 0; f < 300; ++f) {
            const auto start = Clock::now();
            r.beginFrame();
            quad(*layer.texture(), {{0, 0}, screen}, 255);
            quad(*layer.texture(), {{0, 0}, screen}, 128);
            for (int i = 0; i < 10; ++i)
                quad(*sprite.texture(), {{static_cast<float>(i * 45), static_cast<float>(i * 70)}, {300, 300}}, 200);
            finishDrawing(r);
            r.endFrame();
            times.push_back(msSince(start));
        }
        return percentile(times, 0.5);
    }
};

struct Counts {
    std::size_t nodes = 0, cached = 0, textures = 0;
};

// What is alive while the final picture of the round shows.
Counts runningCounts() {
    return {engine::Node::liveCount(), engine::Director::instance().textures().size(), engine::Texture::liveCount()};
}

Counts liveCounts() {
    // What is left once the scenes are gone and nobody holds a picture: anything here piles up round by round.
    engine::Director::instance().reset();
    engine::Director::instance().textures().purgeUnused();
    return {engine::Node::liveCount(), engine::Director::instance().textures().size(), engine::Texture::liveCount()};
}

const char* verdict(bool ok) { return ok ? "ok" : "MISSED"; }

TEST_F(Bench, BothRecipes) {
    Meter meter(app().renderer());
    meter.start();
    // The first frame after the launch ends the launch time.
    teach();
    launch();
    runFrames(1);
    const double launchMs = meter.launchMs();

    double floor = floorMs();
    std::printf("floor (bare renderer, 2 full-screen layers + 10 sprites of 300x300): %.2f ms median\n", floor);

    Counts first, last, firstShown, lastShown;
    bool toastPlayed = true;
    for (int round = 1; round <= rounds; ++round) {
        if (round > drawRounds) meter.stopDrawing();
        restart();
        play(gleamplate::kHotChocolate, meter);
        restart();
        toastPlayed = play(gleamplate::kToast, meter) && toastPlayed;
        const Counts shown = runningCounts();
        const Counts c = liveCounts();
        if (round == 1) {
            first = c;
            firstShown = shown;
        }
        last = c;
        lastShown = shown;
        std::printf(
            "round %d: at the final picture nodes %zu, cached textures %zu, live textures %zu; "
            "after reset nodes %zu, cached %zu, live textures %zu\n",
            round, shown.nodes, shown.cached, shown.textures, c.nodes, c.cached, c.textures);
        std::fflush(stdout);
    }

    // Other work on the machine slows the software rasteriser; the quieter of two floor measurements counts.
    const double floorAgain = floorMs();
    std::printf("floor again after the rounds: %.2f ms median\n", floorAgain);
    floor = std::min(floor, floorAgain);

    std::printf("\n%-28s %7s %8s %8s %8s %9s %9s %6s\n", "scene", "frames", "med ms", "p99 ms", "max ms", "work p99",
                "build ms", "calls");
    double worstMedianRatio = 0, worstP99 = 0, worstWork = 0, worstMax = 0, worstBuild = 0;
    for (const auto& name : meter.order()) {
        auto& s = meter.scenes()[name];
        const double med = percentile(s.whole, 0.5), p99 = percentile(s.whole, 0.99);
        // The longest frame apart from the one that built the scene, which has its own target.
        std::vector<double> steady = s.whole;
        if (s.build > 0) {
            const auto it = std::find(steady.begin(), steady.end(), s.build);
            if (it != steady.end()) steady.erase(it);
        }
        const double mx = steady.empty() ? 0 : *std::max_element(steady.begin(), steady.end());
        const double work = percentile(s.work, 0.99);
        std::printf("%-28s %7zu %8.2f %8.2f %8.2f %9.3f %9.1f %6.0f\n", name.c_str(), s.whole.size(), med, p99, mx,
                    work, s.build, percentile(s.calls, 0.5));
        worstMedianRatio = std::max(worstMedianRatio, med / floor);
        worstP99 = std::max(worstP99, p99);
        worstWork = std::max(worstWork, work);
        worstMax = std::max(worstMax, mx);
        worstBuild = std::max(worstBuild, s.build);
    }
    const long peakMb = peakMemoryKb() / 1024;
    const bool leakFree = last.nodes == first.nodes && last.textures == first.textures && last.cached == first.cached &&
                          lastShown.nodes == firstShown.nodes && lastShown.textures == firstShown.textures;

    std::printf("\n%-44s %-22s %-16s %s\n", "target", "measured", "goal", "");
    std::printf("%-44s %-22s %-16s %s\n", "whole frame median vs floor (worst scene)",
                (std::to_string(worstMedianRatio).substr(0, 4) + "x").c_str(), "<= 1.5x",
                verdict(worstMedianRatio <= 1.5));
    std::printf("%-44s %-22.2f %-16s %s\n", "whole frame p99 ms (worst scene)", worstP99, "< 16.7",
                verdict(worstP99 < 16.7));
    std::printf("%-44s %-22.3f %-16s %s\n", "work p99 ms (worst scene)", worstWork, "<= 0.5",
                verdict(worstWork <= 0.5));
    std::printf("%-44s %-22.1f %-16s %s\n", "longest frame within a scene ms", worstMax, "<= 50",
                verdict(worstMax <= 50));
    std::printf("%-44s %-22.1f %-16s %s\n", "scene build ms (worst)", worstBuild, "<= 100", verdict(worstBuild <= 100));
    std::printf("%-44s %-22.1f %-16s %s\n", "launch to first frame ms", launchMs, "<= 500", verdict(launchMs <= 500));
    std::printf("%-44s %-22ld %-16s %s\n", "peak memory MB (VmHWM)", peakMb, "<= 200", verdict(peakMb <= 200));
    char counts[96];
    std::snprintf(counts, sizeof counts, "%zu/%zu -> %zu/%zu (after reset %zu/%zu -> %zu/%zu)", firstShown.nodes,
                  firstShown.textures, lastShown.nodes, lastShown.textures, first.nodes, first.textures, last.nodes,
                  last.textures);
    std::printf("%-44s %-22s %-16s %s\n", ("live nodes/textures, round 1 -> " + std::to_string(rounds)).c_str(), counts,
                "unchanged", verdict(leakFree));
    if (!toastPlayed) std::printf("toast was not played to its end; its steps are missing from the table\n");
}

// Lets VmHWM count from now on, so that a row's peak is its own.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The title scene while the service answers with a poster, sixteen icons and a new game's badge of the given
// sides: the frames drawn from the launch until every picture has been handled, and the peak memory meanwhile.
struct WebRow {
    const char* name;
    int posterSide;
    int iconSide;
};

class WebBench : public Bench {
protected:
    void measure(const WebRow& row) {
        namespace ts = testing_support;
        // Past what any use takes, a palette keeps the files small enough to be fetched and reach the decoder.
        const auto picture = [](int side, bool seeThrough) {
            return toText(side > 2048 ? ts::makePalettePng(side, side) : ts::makePng(side, side, seeThrough));
        };
        const std::string poster = picture(row.posterSide, false);
        const std::string icon = picture(row.iconSide, true);
        restart();
        java->online = true;
        ts::HttpsServer pictures;
        pictures.serve("/poster.png", ts::HttpsReply::page(poster));
        for (int i = 0; i < 17; ++i) pictures.serve("/icon" + std::to_string(i) + ".png", ts::HttpsReply::page(icon));
        pictures.start();
        std::string list;
        for (int i = 0; i < 16; ++i)
            list += std::string(i ? "," : "") + R"({"icon":")" + pictures.url("/icon" + std::to_string(i) + ".png") +
                    R"(","ituneslink":"https://example.com/store/)" + std::to_string(i) + R"(","appname":"Game"})";
        ts::HttpsServer service;
        service.serve("/webservice/api/banner/6",
                      ts::HttpsReply::page(R"({"banner1":[{"bannerlandscape":")" + pictures.url("/poster.png") +
                                           R"(","bannerportrait":")" + pictures.url("/poster.png") +
                                           R"(","ituneslink":"https://example.com/store/poster"}]})"));
        service.serve("/webservice/api/moregames/6", ts::HttpsReply::page(R"({"moregame":[)" + list + "]}"));
        service.serve("/webservice/api/singlegame/6",
                      ts::HttpsReply::page(R"({"singlegame":[{"icon":")" + pictures.url("/icon16.png") +
                                           R"(","ituneslink":"https://example.com/store/new"}]})"));
        service.start();
        gleamplate::web_document::setHostOverride("127.0.0.1:" + std::to_string(service.port()));
        const std::string bundle = engine::files().writableDir() + "bench-ca.pem";
        {
            std::ofstream out(bundle);
            for (const auto* s : {&pictures, &service}) out << std::ifstream(s->certPath()).rdbuf() << "\n";
        }
        engine::http().setCaBundle(bundle);

        resetPeakMemory();
        launch();
        auto& r = app().renderer();
        std::vector<double> frames;
        int pictureHits = 0, after = 0;
        // Every picture asked for, and two seconds more for the last ones to be decoded and shown.
        while (after < 120 && frames.size() < 60 * 60) {
            const auto start = Clock::now();
            runFrames(1, 1.0f / 60, true);
            finishDrawing(r);
            frames.push_back(msSince(start));
            pictureHits = pictures.hits("/poster.png");
            for (int i = 0; i < 17; ++i) pictureHits += pictures.hits("/icon" + std::to_string(i) + ".png");
            if (pictureHits >= (row.iconSide <= 512 ? 18 : 3) && engine::http().readyCount() == 0) ++after;
        }
        // The first frame builds the title scene, which the scene rows count as its build.
        const double build = frames.front();
        const double longest = *std::max_element(frames.begin() + 1, frames.end());
        const long peakMb = peakMemoryKb() / 1024;
        std::printf("%-34s %7zu %8.2f %8.2f %8.2f  pictures asked %2d  poster %s  icons %s  peak %ld MB\n", row.name,
                    frames.size(), percentile(frames, 0.5), percentile(frames, 0.99), longest, pictureHits,
                    gleamplate::isWebPosterLoaded == gleamplate::kPosterShowing ? "shown" : "not shown",
                    gleamplate::isLoadedAllImageFromServer == 1 ? "all held" : "not held", peakMb);
        std::printf("%-44s %-22.1f %-16s %s\n", "  longest frame ms", longest, "<= 50", verdict(longest <= 50));
        std::printf("%-44s %-22.1f %-16s %s\n", "  scene build ms", build, "<= 100", verdict(build <= 100));
        std::printf("%-44s %-22ld %-16s %s\n", "  peak memory MB (VmHWM)", peakMb, "< 200", verdict(peakMb < 200));
        gleamplate::web_document::setHostOverride("");
        engine::http().setCaBundle("");
        java->online = false;
    }
    static std::string toText(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }
};

// After the recipes, so that their launch and peak are their own; each row counts its peak from its start.
TEST_F(WebBench, TitleWhileTheServiceAnswers) {
    std::printf("\n%-34s %7s %8s %8s %8s\n", "title while the service answers", "frames", "med ms", "p99 ms", "max ms");
    std::printf(
        "(each peak counts from the row's start, on top of what the process already holds; run these rows "
        "alone with --gtest_filter='WebBench.*' for the title's own)\n");
    // The largest pictures each use takes, then pictures far past them, which are refused from their headers.
    measure({"largest taken (2048 poster, 512 icons)", 2048, 512});
    measure({"8192 x 8192 poster and icons", 8192, 8192});
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        if (std::strcmp(argv[i], "--draw-rounds") == 0 && i + 1 < argc) {
            drawRounds = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frameLog = std::fopen(argv[++i], "w");
            continue;
        }
        args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    ::testing::InitGoogleTest(&count, args.data());
    const int result = RUN_ALL_TESTS();
    if (frameLog) std::fclose(frameLog);
    return result;
}
