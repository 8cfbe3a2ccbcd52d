#pragma once

#include <memory>

namespace engine {
class Scene;
}

namespace gleamplate {

// The one way into the title scene, the recipe choice, every cooking step and the final picture.
class ScreenManager {
public:
    ScreenManager() = delete;

    static void onSplash();
    static void onLevelSelect();
    static void onHotChocolate_1();
    static void onHotChocolate_2();
    static void onHotChocolate_3();
    static void onHotChocolate_4();
    static void onHotChocolate_5();
    static void onHotChocolate_6();
    static void onToast_Level1();
    static void onToast_Level2();
    static void onToast_Level3();
    static void onToast_Level4();
    static void onToast_Level6();
    static void onToast_Level7();
    static void onToast_Level8();
    static void onToast_Level9();
    // The final picture, faded in over `fadeSeconds` from the step that took the picture.
    static void onLastScreen(float fadeSeconds);
    // The way into every cooking step: `indexScene` becomes 1 and the pictures of the last one go, then `build`
    // makes the step's scene, which fades in over half a second.
    static void enterStep(std::shared_ptr<engine::Scene> (*build)());
    // Purges unused pictures and shows `scene` at once (or first, at the launch).
    static void goToScene(std::shared_ptr<engine::Scene> scene);
};

}  // namespace gleamplate
