#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/core/director.h"

namespace engine {

// Runs `job` on the engine's one background thread, after the jobs handed over before it. For work that may wait
// on the disk or take long on bytes from outside, which a frame must not wait for.
void runInBackground(std::function<void()> job);
// Waits until every job handed over so far has finished.
void finishBackgroundWork();

// Runs `work` in the background, then `done` with its result on the engine's thread at the start of a frame.
template <class Result>
void inBackground(std::function<Result()> work, std::function<void(Result&)> done) {
    runInBackground([work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<Result>(work());
        Director::instance().post([done = std::move(done), result] { done(*result); });
    });
}

}  // namespace engine
